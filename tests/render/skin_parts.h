/*
 * Supplies expected values for the skin tests as plain data, plus one lookup that ties it to a
 * live Skin. A test walks SKIN_PARTS, turns each row's skin name into a tovelSkinRect through
 * skinNamed, paints that skin and compares the recorded blits with the row. Picture buttons skip
 * the name lookup: the position of a row in ICON_BUTTONS is the index into the Skin's own button
 * arrays. The tables are constant and hold no pointers into a Skin, so they can be read before
 * load and after unload.
 */
#ifndef ZUNT_TESTS_RENDER_SKIN_PARTS_H
#define ZUNT_TESTS_RENDER_SKIN_PARTS_H

// The skin's design: every rectangle of the UI sheet that a skin part is cut from, and the picture
// buttons' rectangles. Written down apart from the skin's own tables, so a slip in either shows.

#include <string>

#include "toolkit/tovel_skin_rect.h"
#include "toolkit/widgets/skin.h"

namespace skin_test {

// Runs left to right, top to bottom, from 0 for TL to 8 for BR. The tests use the value as a map
// key and print it in failure traces, so "m_button part 4" means the centre piece.
enum Part { TL, T, TR, L, C, R, BL, B, BR };

// One piece of one skin. Rows are filled by position, so swapping two of the four numbers still
// compiles and shows up only as a failing test.
struct PartRow {
    // Must match a name in skinNamed exactly, since an unmatched one yields null there. Rows with
    // equal names together describe one skin.
    const char* skin;
    Part part;
    // Whole pixels on the sheet, with x and y the top-left corner. The width is that of the
    // picture, not always of the drawn piece: expectedPiece adds one for TL and takes one off for
    // BR, so the 4-wide m_window corners are expected 5 and 3 wide.
    int x, y, w, h;
};

// A part a skin lacks has no row, and expectedPiece counts it as 0 x 0; m_scrollTrack has no T, so
// its C is expected at y 0. Adding or removing a row changes the 188 the part test asserts: 122
// rows here plus 33 picture buttons in two states. Repeated rectangles are deliberate, because
// parts with equal x, y, w and h must share one image. Fifteen of the 188 repeat an earlier one,
// which gives the 173 images the load test expects. Popup R and window R start at the same pixel
// but differ in width, so they count as two.
const PartRow SKIN_PARTS[] = {
    {"m_window", TL, 106, 183, 4, 17},
    {"m_window", T, 114, 183, 96, 17},
    {"m_window", TR, 110, 183, 4, 17},
    {"m_window", L, 256, 0, 4, 96},
    {"m_window", C, 0, 0, 96, 96},
    {"m_window", R, 260, 0, 4, 96},
    {"m_window", BL, 98, 193, 4, 4},
    {"m_window", B, 2, 193, 96, 4},
    {"m_window", BR, 102, 193, 4, 4},
    {"m_button", TL, 174, 138, 1, 1},
    {"m_button", T, 175, 138, 32, 1},
    {"m_button", TR, 207, 138, 1, 1},
    {"m_button", L, 174, 139, 1, 18},
    {"m_button", C, 175, 139, 32, 18},
    {"m_button", R, 207, 139, 1, 18},
    {"m_button", BL, 174, 157, 1, 1},
    {"m_button", B, 175, 157, 32, 1},
    {"m_button", BR, 207, 157, 1, 1},
    {"m_buttonPressed", TL, 174, 158, 1, 1},
    {"m_buttonPressed", T, 175, 158, 32, 1},
    {"m_buttonPressed", TR, 207, 158, 1, 1},
    {"m_buttonPressed", L, 174, 159, 1, 18},
    {"m_buttonPressed", C, 175, 159, 32, 18},
    {"m_buttonPressed", R, 207, 159, 1, 18},
    {"m_buttonPressed", BL, 174, 177, 1, 1},
    {"m_buttonPressed", B, 175, 177, 32, 1},
    {"m_buttonPressed", BR, 207, 177, 1, 1},
    {"m_scrollUp", C, 232, 64, 12, 12},
    {"m_scrollUpPressed", C, 234, 122, 12, 12},
    {"m_scrollDown", C, 244, 64, 12, 12},
    {"m_scrollDownPressed", C, 246, 122, 12, 12},
    {"m_scrollLeft", C, 232, 76, 12, 12},
    {"m_scrollLeftPressed", C, 234, 134, 12, 12},
    {"m_scrollRight", C, 244, 76, 12, 12},
    {"m_scrollRightPressed", C, 246, 134, 12, 12},
    {"m_scrollThumb", C, 220, 64, 12, 12},
    {"m_scrollTrack", L, 264, 0, 1, 96},
    {"m_scrollTrack", C, 265, 0, 10, 96},
    {"m_scrollTrack", R, 275, 0, 1, 96},
    {"m_popup", TL, 98, 201, 3, 3},
    {"m_popup", T, 2, 211, 96, 3},
    {"m_popup", TR, 101, 201, 3, 3},
    {"m_popup", L, 260, 0, 3, 96},
    {"m_popup", C, 0, 0, 96, 96},
    {"m_popup", R, 260, 0, 3, 96},
    {"m_popup", BL, 98, 204, 3, 3},
    {"m_popup", B, 2, 211, 96, 3},
    {"m_popup", BR, 101, 204, 3, 3},
    {"m_framePanel", TL, 114, 200, 2, 2},
    {"m_framePanel", T, 116, 200, 92, 2},
    {"m_framePanel", TR, 208, 200, 2, 2},
    {"m_framePanel", L, 114, 202, 2, 14},
    {"m_framePanel", C, 0, 0, 96, 96},
    {"m_framePanel", R, 0, 98, 2, 96},
    {"m_framePanel", BL, 98, 195, 2, 2},
    {"m_framePanel", B, 0, 96, 96, 2},
    {"m_framePanel", BR, 104, 195, 2, 2},
    {"m_checkedBox", TL, 308, 108, 1, 1},
    {"m_checkedBox", T, 309, 108, 10, 1},
    {"m_checkedBox", TR, 319, 108, 1, 1},
    {"m_checkedBox", L, 308, 109, 1, 10},
    {"m_checkedBox", C, 309, 109, 10, 10},
    {"m_checkedBox", R, 319, 109, 1, 10},
    {"m_checkedBox", BL, 308, 119, 1, 1},
    {"m_checkedBox", B, 309, 119, 10, 1},
    {"m_checkedBox", BR, 319, 119, 1, 1},
    {"m_mainMenuPanel", TL, 44, 226, 5, 5},
    {"m_mainMenuPanel", T, 43, 214, 32, 5},
    {"m_mainMenuPanel", TR, 49, 226, 5, 5},
    {"m_mainMenuPanel", L, 0, 214, 5, 32},
    {"m_mainMenuPanel", C, 11, 214, 32, 32},
    {"m_mainMenuPanel", R, 6, 214, 5, 32},
    {"m_mainMenuPanel", BL, 44, 231, 5, 5},
    {"m_mainMenuPanel", B, 43, 219, 32, 5},
    {"m_mainMenuPanel", BR, 49, 231, 5, 5},
    {"m_itemSlot", TL, 186, 64, 1, 1},
    {"m_itemSlot", T, 187, 64, 31, 1},
    {"m_itemSlot", TR, 219, 64, 1, 1},
    {"m_itemSlot", L, 186, 65, 1, 31},
    {"m_itemSlot", C, 187, 65, 31, 31},
    {"m_itemSlot", R, 219, 65, 1, 31},
    {"m_itemSlot", BL, 186, 97, 1, 1},
    {"m_itemSlot", B, 187, 97, 31, 1},
    {"m_itemSlot", BR, 219, 97, 1, 1},
    {"m_tabBar", TL, 210, 182, 2, 2},
    {"m_tabBar", T, 212, 182, 96, 2},
    {"m_tabBar", TR, 308, 182, 2, 2},
    {"m_tabBar", L, 210, 184, 2, 14},
    {"m_tabBar", C, 212, 184, 96, 14},
    {"m_tabBar", R, 308, 184, 2, 14},
    {"m_tabBar", BL, 210, 198, 2, 2},
    {"m_tabBar", B, 212, 198, 96, 2},
    {"m_tabBar", BR, 308, 198, 2, 2},
    {"m_tabActive", TL, 114, 200, 2, 2},
    {"m_tabActive", T, 116, 200, 92, 2},
    {"m_tabActive", TR, 208, 200, 2, 2},
    {"m_tabActive", L, 114, 202, 2, 14},
    {"m_tabActive", C, 116, 202, 92, 14},
    {"m_tabActive", R, 208, 202, 2, 14},
    {"m_tabActive", BL, 114, 216, 2, 2},
    {"m_tabActive", B, 116, 216, 92, 2},
    {"m_tabActive", BR, 208, 216, 2, 2},
    {"m_tabInactive", TL, 210, 200, 2, 2},
    {"m_tabInactive", T, 212, 200, 92, 2},
    {"m_tabInactive", TR, 304, 200, 2, 2},
    {"m_tabInactive", L, 210, 202, 2, 14},
    {"m_tabInactive", C, 212, 202, 92, 14},
    {"m_tabInactive", R, 304, 202, 2, 14},
    {"m_tabInactive", BL, 210, 216, 2, 2},
    {"m_tabInactive", B, 212, 216, 92, 2},
    {"m_tabInactive", BR, 304, 216, 2, 2},
    {"m_minimapPicture", C, 131, 138, 43, 43},
    {"m_background", C, 0, 0, 96, 96},
    {"m_textbox", TL, 308, 96, 1, 1},
    {"m_textbox", T, 309, 96, 10, 1},
    {"m_textbox", TR, 319, 96, 1, 1},
    {"m_textbox", L, 308, 97, 1, 10},
    {"m_textbox", C, 309, 97, 10, 10},
    {"m_textbox", R, 319, 97, 1, 10},
    {"m_textbox", BL, 308, 107, 1, 1},
    {"m_textbox", B, 309, 107, 10, 1},
    {"m_textbox", BR, 319, 107, 1, 1},
};

struct Rect {
    int x, y, w, h;
};

// Both states are always given. Where a button looks the same held down, the two rectangles are
// equal and the skin is expected to hold a single image for them.
struct IconRow {
    Rect normal, pressed;
    // The part test checks both rectangles of a row whatever this says.
    bool used;  // some widget shows it
};

// The order is fixed, because row i is compared with m_iconButtons[i] and m_iconButtonsPressed[i].
// The bound comes from Skin: a surplus row fails to compile, while a missing one would leave an
// all-zero row at the end. Pressed pictures have no common offset from the normal ones: row 0 goes
// 20 down, row 11 goes 20 right and row 12 goes 40 right.
const IconRow ICON_BUTTONS[Skin::ICON_BUTTONS] = {
    {{2, 98, 20, 20}, {2, 118, 20, 20}, true},  // 0
    {{22, 98, 20, 20}, {22, 118, 20, 20}, true},  // 1
    {{42, 98, 20, 20}, {42, 118, 20, 20}, true},  // 2
    {{62, 98, 20, 20}, {62, 118, 20, 20}, true},  // 3
    {{82, 98, 20, 20}, {82, 118, 20, 20}, true},  // 4
    {{102, 98, 20, 20}, {102, 118, 20, 20}, true},  // 5
    {{122, 98, 20, 20}, {122, 118, 20, 20}, true},  // 6
    {{142, 98, 20, 20}, {142, 118, 20, 20}, true},  // 7
    {{162, 98, 20, 20}, {162, 118, 20, 20}, true},  // 8
    {{182, 98, 20, 20}, {182, 118, 20, 20}, true},  // 9
    {{202, 98, 20, 20}, {202, 118, 20, 20}, true},  // 10
    {{312, 128, 20, 20}, {332, 128, 20, 20}, true},  // 11
    {{240, 232, 20, 20}, {280, 232, 20, 20}, true},  // 12
    {{260, 232, 20, 20}, {300, 232, 20, 20}, true},  // 13
    {{208, 146, 16, 16}, {208, 162, 16, 16}, true},  // 14
    {{224, 146, 16, 16}, {224, 162, 16, 16}, true},  // 15
    {{240, 146, 16, 16}, {240, 162, 16, 16}, false},  // 16
    {{256, 146, 16, 16}, {256, 162, 16, 16}, true},  // 17
    {{272, 146, 16, 16}, {272, 162, 16, 16}, false},  // 18
    {{288, 146, 16, 16}, {288, 162, 16, 16}, true},  // 19
    {{258, 114, 16, 16}, {258, 130, 16, 16}, true},  // 20
    {{274, 114, 16, 16}, {274, 130, 16, 16}, true},  // 21
    {{290, 114, 16, 16}, {290, 130, 16, 16}, true},  // 22
    {{222, 98, 12, 12}, {222, 110, 12, 12}, true},  // 23
    {{234, 98, 12, 12}, {234, 110, 12, 12}, true},  // 24
    {{246, 98, 12, 12}, {246, 110, 12, 12}, false},  // 25
    {{308, 158, 12, 12}, {308, 170, 12, 12}, true},  // 26
    {{306, 200, 18, 16}, {306, 200, 18, 16}, false},  // 27
    {{324, 200, 18, 16}, {324, 200, 18, 16}, false},  // 28
    {{96, 254, 18, 16}, {96, 254, 18, 16}, false},  // 29
    {{114, 254, 18, 16}, {114, 254, 18, 16}, false},  // 30
    {{132, 254, 18, 16}, {132, 254, 18, 16}, false},  // 31
    {{150, 254, 18, 16}, {150, 254, 18, 16}, false},  // 32
};

// The skins of Skin by member name.
inline tovelSkinRect* skinNamed(Skin& s, const std::string& name)
{
    // Built afresh on each call because the addresses belong to the Skin passed in. A skin newly
    // named in SKIN_PARTS needs an entry here too.
    struct Named {
        const char* name;
        tovelSkinRect* skin;
    } all[] = {{"m_window", &s.m_window},
               {"m_button", &s.m_button},
               {"m_buttonPressed", &s.m_buttonPressed},
               {"m_scrollUp", &s.m_scrollUp},
               {"m_scrollUpPressed", &s.m_scrollUpPressed},
               {"m_scrollDown", &s.m_scrollDown},
               {"m_scrollDownPressed", &s.m_scrollDownPressed},
               {"m_scrollLeft", &s.m_scrollLeft},
               {"m_scrollLeftPressed", &s.m_scrollLeftPressed},
               {"m_scrollRight", &s.m_scrollRight},
               {"m_scrollRightPressed", &s.m_scrollRightPressed},
               {"m_scrollThumb", &s.m_scrollThumb},
               {"m_scrollTrack", &s.m_scrollTrack},
               {"m_popup", &s.m_popup},
               {"m_framePanel", &s.m_framePanel},
               {"m_checkedBox", &s.m_checkedBox},
               {"m_mainMenuPanel", &s.m_mainMenuPanel},
               {"m_itemSlot", &s.m_itemSlot},
               {"m_tabBar", &s.m_tabBar},
               {"m_tabActive", &s.m_tabActive},
               {"m_tabInactive", &s.m_tabInactive},
               {"m_minimapPicture", &s.m_minimapPicture},
               {"m_background", &s.m_background},
               {"m_textbox", &s.m_textbox}};
    // Compares text, not pointers, as name is a std::string. What is returned points into s, not
    // into this local array, so it stays valid as long as s does.
    for (const Named& n : all)
        if (name == n.name)
            return n.skin;
    // An unknown name ends here, which the part test asserts against before it paints, so a
    // misspelt row is reported under its own name.
    return nullptr;
}

}  // namespace skin_test

#endif
