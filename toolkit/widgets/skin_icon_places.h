#ifndef ZUNT_TOOLKIT_WIDGETS_SKIN_ICON_PLACES_H
#define ZUNT_TOOLKIT_WIDGETS_SKIN_ICON_PLACES_H

// Where the picture buttons' centre parts lie on the UI sheet: the normal picture and, of the same
// size, the pressed one. The skin cuts them out; the sample-data tool draws them.
struct SkinIconPlace {
    int x, y, w, h;
    int pressedX, pressedY;

    // Entries that no widget uses show one picture in both states.
    constexpr bool hasPressedPicture() const { return pressedX != x || pressedY != y; }
};

constexpr int SKIN_ICON_PLACE_COUNT = 33;

inline constexpr SkinIconPlace SKIN_ICON_PLACES[SKIN_ICON_PLACE_COUNT] = {
    {2, 98, 20, 20, 2, 118},      {22, 98, 20, 20, 22, 118},    {42, 98, 20, 20, 42, 118},
    {62, 98, 20, 20, 62, 118},    {82, 98, 20, 20, 82, 118},    {102, 98, 20, 20, 102, 118},
    {122, 98, 20, 20, 122, 118},  {142, 98, 20, 20, 142, 118},  {162, 98, 20, 20, 162, 118},
    {182, 98, 20, 20, 182, 118},  {202, 98, 20, 20, 202, 118},  {312, 128, 20, 20, 332, 128},
    {240, 232, 20, 20, 280, 232}, {260, 232, 20, 20, 300, 232}, {208, 146, 16, 16, 208, 162},
    {224, 146, 16, 16, 224, 162}, {240, 146, 16, 16, 240, 162}, {256, 146, 16, 16, 256, 162},
    {272, 146, 16, 16, 272, 162}, {288, 146, 16, 16, 288, 162}, {258, 114, 16, 16, 258, 130},
    {274, 114, 16, 16, 274, 130}, {290, 114, 16, 16, 290, 130}, {222, 98, 12, 12, 222, 110},
    {234, 98, 12, 12, 234, 110},  {246, 98, 12, 12, 246, 110},  {308, 158, 12, 12, 308, 170},
    {306, 200, 18, 16, 306, 200}, {324, 200, 18, 16, 324, 200}, {96, 254, 18, 16, 96, 254},
    {114, 254, 18, 16, 114, 254}, {132, 254, 18, 16, 132, 254}, {150, 254, 18, 16, 150, 254},
};

#endif
