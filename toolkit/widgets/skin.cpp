/*
 * Turns two tables of sheet rectangles into the looks the widgets paint with. load walks PARTS for
 * the single skins and SKIN_ICON_PLACES for the picture buttons, makes one image for each distinct
 * rectangle and plugs it into the matching part of the matching skin. It then points the toolkit's
 * global state at the skins the toolkit draws with. m_images owns the images, while the skins and
 * the toolkit are handed plain pointers, so unload must clear those pointers as well as free the
 * images. Both load and the destructor go through unload.
 */
#include "toolkit/widgets/skin.h"

#include <array>
#include <map>

#include "toolkit/tovel_global_state.h"
#include "toolkit/widgets/skin_icon_places.h"
#include "toolkit/widgets/skin_image.h"

// Other code may keep the addresses of its skins, because load and unload assign to the members in
// place and never replace the object.
Skin skin;

namespace {

// Names a skin by its position in the class instead of by address. That lets the table below be
// constant data, applied through this->* to the object that runs load.
typedef tovelSkinRect Skin::*SkinMember;

// Short names that keep the table readable. The values are the toolkit's own constants, so the two
// sets cannot drift apart.
enum Part {
    TL = tovelSkinRect::TOP_LEFT,
    T = tovelSkinRect::TOP,
    TR = tovelSkinRect::TOP_RIGHT,
    L = tovelSkinRect::LEFT,
    C = tovelSkinRect::CENTER,
    R = tovelSkinRect::RIGHT,
    BL = tovelSkinRect::BOTTOM_LEFT,
    B = tovelSkinRect::BOTTOM,
    BR = tovelSkinRect::BOTTOM_RIGHT
};

// One row puts one sheet rectangle into one part of one skin. The nine m_button rows, for example,
// tile a 34 x 20 area at (174, 138): columns of 1, 32 and 1 pixels and rows of 1, 18 and 1. The
// m_buttonPressed rows repeat that pattern 20 pixels lower, from y = 158.
struct PartRect {
    SkinMember skin;
    Part part;
    float x, y, w, h;
};

// Every part of the single skins, in the order of the skins (x, y, w, h in pixels of the sheet).
const PartRect PARTS[] = {
    {&Skin::m_window, TL, 106, 183, 4, 17},
    {&Skin::m_window, T, 114, 183, 96, 17},
    {&Skin::m_window, TR, 110, 183, 4, 17},
    {&Skin::m_window, L, 256, 0, 4, 96},
    {&Skin::m_window, C, 0, 0, 96, 96},
    {&Skin::m_window, R, 260, 0, 4, 96},
    {&Skin::m_window, BL, 98, 193, 4, 4},
    {&Skin::m_window, B, 2, 193, 96, 4},
    {&Skin::m_window, BR, 102, 193, 4, 4},
    {&Skin::m_button, TL, 174, 138, 1, 1},
    {&Skin::m_button, T, 175, 138, 32, 1},
    {&Skin::m_button, TR, 207, 138, 1, 1},
    {&Skin::m_button, L, 174, 139, 1, 18},
    {&Skin::m_button, C, 175, 139, 32, 18},
    {&Skin::m_button, R, 207, 139, 1, 18},
    {&Skin::m_button, BL, 174, 157, 1, 1},
    {&Skin::m_button, B, 175, 157, 32, 1},
    {&Skin::m_button, BR, 207, 157, 1, 1},
    {&Skin::m_buttonPressed, TL, 174, 158, 1, 1},
    {&Skin::m_buttonPressed, T, 175, 158, 32, 1},
    {&Skin::m_buttonPressed, TR, 207, 158, 1, 1},
    {&Skin::m_buttonPressed, L, 174, 159, 1, 18},
    {&Skin::m_buttonPressed, C, 175, 159, 32, 18},
    {&Skin::m_buttonPressed, R, 207, 159, 1, 18},
    {&Skin::m_buttonPressed, BL, 174, 177, 1, 1},
    {&Skin::m_buttonPressed, B, 175, 177, 32, 1},
    {&Skin::m_buttonPressed, BR, 207, 177, 1, 1},
    {&Skin::m_scrollUp, C, 232, 64, 12, 12},
    {&Skin::m_scrollUpPressed, C, 234, 122, 12, 12},
    {&Skin::m_scrollDown, C, 244, 64, 12, 12},
    {&Skin::m_scrollDownPressed, C, 246, 122, 12, 12},
    {&Skin::m_scrollLeft, C, 232, 76, 12, 12},
    {&Skin::m_scrollLeftPressed, C, 234, 134, 12, 12},
    {&Skin::m_scrollRight, C, 244, 76, 12, 12},
    {&Skin::m_scrollRightPressed, C, 246, 134, 12, 12},
    {&Skin::m_scrollThumb, C, 220, 64, 12, 12},
    {&Skin::m_scrollTrack, L, 264, 0, 1, 96},
    {&Skin::m_scrollTrack, C, 265, 0, 10, 96},
    {&Skin::m_scrollTrack, R, 275, 0, 1, 96},
    {&Skin::m_popup, TL, 98, 201, 3, 3},
    {&Skin::m_popup, T, 2, 211, 96, 3},
    {&Skin::m_popup, TR, 101, 201, 3, 3},
    {&Skin::m_popup, L, 260, 0, 3, 96},
    {&Skin::m_popup, C, 0, 0, 96, 96},
    {&Skin::m_popup, R, 260, 0, 3, 96},
    {&Skin::m_popup, BL, 98, 204, 3, 3},
    {&Skin::m_popup, B, 2, 211, 96, 3},
    {&Skin::m_popup, BR, 101, 204, 3, 3},
    {&Skin::m_framePanel, TL, 114, 200, 2, 2},
    {&Skin::m_framePanel, T, 116, 200, 92, 2},
    {&Skin::m_framePanel, TR, 208, 200, 2, 2},
    {&Skin::m_framePanel, L, 114, 202, 2, 14},
    {&Skin::m_framePanel, C, 0, 0, 96, 96},
    {&Skin::m_framePanel, R, 0, 98, 2, 96},
    {&Skin::m_framePanel, BL, 98, 195, 2, 2},
    {&Skin::m_framePanel, B, 0, 96, 96, 2},
    {&Skin::m_framePanel, BR, 104, 195, 2, 2},
    {&Skin::m_checkedBox, TL, 308, 108, 1, 1},
    {&Skin::m_checkedBox, T, 309, 108, 10, 1},
    {&Skin::m_checkedBox, TR, 319, 108, 1, 1},
    {&Skin::m_checkedBox, L, 308, 109, 1, 10},
    {&Skin::m_checkedBox, C, 309, 109, 10, 10},
    {&Skin::m_checkedBox, R, 319, 109, 1, 10},
    {&Skin::m_checkedBox, BL, 308, 119, 1, 1},
    {&Skin::m_checkedBox, B, 309, 119, 10, 1},
    {&Skin::m_checkedBox, BR, 319, 119, 1, 1},
    {&Skin::m_mainMenuPanel, TL, 44, 226, 5, 5},
    {&Skin::m_mainMenuPanel, T, 43, 214, 32, 5},
    {&Skin::m_mainMenuPanel, TR, 49, 226, 5, 5},
    {&Skin::m_mainMenuPanel, L, 0, 214, 5, 32},
    {&Skin::m_mainMenuPanel, C, 11, 214, 32, 32},
    {&Skin::m_mainMenuPanel, R, 6, 214, 5, 32},
    {&Skin::m_mainMenuPanel, BL, 44, 231, 5, 5},
    {&Skin::m_mainMenuPanel, B, 43, 219, 32, 5},
    {&Skin::m_mainMenuPanel, BR, 49, 231, 5, 5},
    {&Skin::m_itemSlot, TL, 186, 64, 1, 1},
    {&Skin::m_itemSlot, T, 187, 64, 31, 1},
    {&Skin::m_itemSlot, TR, 219, 64, 1, 1},
    {&Skin::m_itemSlot, L, 186, 65, 1, 31},
    {&Skin::m_itemSlot, C, 187, 65, 31, 31},
    {&Skin::m_itemSlot, R, 219, 65, 1, 31},
    {&Skin::m_itemSlot, BL, 186, 97, 1, 1},
    {&Skin::m_itemSlot, B, 187, 97, 31, 1},
    {&Skin::m_itemSlot, BR, 219, 97, 1, 1},
    {&Skin::m_tabBar, TL, 210, 182, 2, 2},
    {&Skin::m_tabBar, T, 212, 182, 96, 2},
    {&Skin::m_tabBar, TR, 308, 182, 2, 2},
    {&Skin::m_tabBar, L, 210, 184, 2, 14},
    {&Skin::m_tabBar, C, 212, 184, 96, 14},
    {&Skin::m_tabBar, R, 308, 184, 2, 14},
    {&Skin::m_tabBar, BL, 210, 198, 2, 2},
    {&Skin::m_tabBar, B, 212, 198, 96, 2},
    {&Skin::m_tabBar, BR, 308, 198, 2, 2},
    {&Skin::m_tabActive, TL, 114, 200, 2, 2},
    {&Skin::m_tabActive, T, 116, 200, 92, 2},
    {&Skin::m_tabActive, TR, 208, 200, 2, 2},
    {&Skin::m_tabActive, L, 114, 202, 2, 14},
    {&Skin::m_tabActive, C, 116, 202, 92, 14},
    {&Skin::m_tabActive, R, 208, 202, 2, 14},
    {&Skin::m_tabActive, BL, 114, 216, 2, 2},
    {&Skin::m_tabActive, B, 116, 216, 92, 2},
    {&Skin::m_tabActive, BR, 208, 216, 2, 2},
    {&Skin::m_tabInactive, TL, 210, 200, 2, 2},
    {&Skin::m_tabInactive, T, 212, 200, 92, 2},
    {&Skin::m_tabInactive, TR, 304, 200, 2, 2},
    {&Skin::m_tabInactive, L, 210, 202, 2, 14},
    {&Skin::m_tabInactive, C, 212, 202, 92, 14},
    {&Skin::m_tabInactive, R, 304, 202, 2, 14},
    {&Skin::m_tabInactive, BL, 210, 216, 2, 2},
    {&Skin::m_tabInactive, B, 212, 216, 92, 2},
    {&Skin::m_tabInactive, BR, 304, 216, 2, 2},
    {&Skin::m_minimapPicture, C, 131, 138, 43, 43},
    {&Skin::m_background, C, 0, 0, 96, 96},
    {&Skin::m_textbox, TL, 308, 96, 1, 1},
    {&Skin::m_textbox, T, 309, 96, 10, 1},
    {&Skin::m_textbox, TR, 319, 96, 1, 1},
    {&Skin::m_textbox, L, 308, 97, 1, 10},
    {&Skin::m_textbox, C, 309, 97, 10, 10},
    {&Skin::m_textbox, R, 319, 97, 1, 10},
    {&Skin::m_textbox, BL, 308, 107, 1, 1},
    {&Skin::m_textbox, B, 309, 107, 10, 1},
    {&Skin::m_textbox, BR, 319, 107, 1, 1},
};

// The toolkit has a separate setter for each part, so the part stored in a table row is turned
// into a call here.
void setPart(tovelSkinRect& skin, Part part, tovelImage* image)
{
    // All nine values of Part have a case. A value without one would leave the skin unchanged and
    // report nothing.
    switch (part) {
    case TL: skin.SetTopLeft(image); break;
    case T: skin.SetTop(image); break;
    case TR: skin.SetTopRight(image); break;
    case L: skin.SetLeft(image); break;
    case C: skin.SetCenter(image); break;
    case R: skin.SetRight(image); break;
    case BL: skin.SetBottomLeft(image); break;
    case B: skin.SetBottom(image); break;
    case BR: skin.SetBottomRight(image); break;
    }
}

}  // namespace

// Makes no images and leaves the toolkit's pointers alone; that work waits for load.
Skin::Skin() {}

Skin::~Skin()
{
    // Members are destroyed in reverse order, so m_images would go before the skins. Unloading
    // first means that no skin still refers to an image by then, and that the toolkit's globals do
    // not keep addresses inside a dead object.
    unload();
}

// Fills the single skins first, then the picture buttons, and sets the toolkit's pointers last,
// when the skins behind them are complete.
void Skin::load()
{
    // Without this a second load would append a whole new set of images to m_images and keep the
    // old set alive beside it.
    unload();
    // Needed only during this call, to find rectangles that were already cut. The key is x, y, w,
    // h. The row {0, 0, 96, 96} occurs as the centre of m_window, m_popup, m_framePanel and
    // m_background, and all four get the same image.
    std::map<std::array<float, 4>, skinImage*> made;
    auto image = [&](float x, float y, float w, float h) {
        // Looking up a new key inserts a null pointer. Taking it by reference lets the assignment
        // below fill the map entry itself.
        skinImage*& shared = made[{x, y, w, h}];
        if (!shared) {
            // The vector may move its unique_ptrs when it grows, but the images they own stay
            // where they are, so pointers already handed out remain valid.
            m_images.push_back(std::make_unique<skinImage>(x, y, w, h));
            shared = m_images.back().get();
        }
        return shared;
    };
    // Parts the tables do not name stay absent, as unload left them.
    for (const PartRect& p : PARTS)
        setPart(this->*p.skin, p.part, image(p.x, p.y, p.w, p.h));
    // The loop below uses one index for the place table and for both member arrays, so a
    // difference in their lengths would run past the end of one of them.
    static_assert(ICON_BUTTONS == SKIN_ICON_PLACE_COUNT, "one place per picture button");
    for (int i = 0; i < ICON_BUTTONS; ++i) {
        const SkinIconPlace& r = SKIN_ICON_PLACES[i];
        const float w = static_cast<float>(r.w), h = static_cast<float>(r.h);
        // Only the centre is set, so a picture button's skin has no border parts.
        m_iconButtons[i].SetCenter(image(static_cast<float>(r.x), static_cast<float>(r.y), w, h));
        // The pressed picture takes its size from the normal one. Entries 27 to 32 give the same
        // corner for both states, so both lookups return the same image.
        m_iconButtonsPressed[i].SetCenter(
            image(static_cast<float>(r.pressedX), static_cast<float>(r.pressedY), w, h));
    }

    // These are addresses of members, not copies, so the toolkit sees later changes to the skins
    // at once.
    tovelGlobalState::m_windowSkin = &m_window;
    tovelGlobalState::m_buttonSkin = &m_button;
    tovelGlobalState::m_buttonPressedSkin = &m_buttonPressed;
    tovelGlobalState::m_textboxSkin = &m_textbox;
    // The position in this list is the slot number in the toolkit's array. The track is slot 8 and
    // the thumb slot 9, the reverse of their order in the class, so the list must not be sorted to
    // match the declarations.
    tovelSkinRect* scrollbar[10] = {&m_scrollUp,          &m_scrollUpPressed,    &m_scrollDown,
                                    &m_scrollDownPressed, &m_scrollLeft,         &m_scrollLeftPressed,
                                    &m_scrollRight,       &m_scrollRightPressed, &m_scrollTrack,
                                    &m_scrollThumb};
    for (int i = 0; i < 10; ++i)
        tovelGlobalState::m_scrollbarSkins[i] = scrollbar[i];
}

// Works from the users down to the owner: the skins drop their image pointers, then the images are
// freed, then the toolkit's pointers are nulled. It can run before any load and several times in a
// row.
void Skin::unload()
{
    // Every part absent again, with no size left behind.
    tovelSkinRect* singles[] = {&m_window,
                                &m_button,
                                &m_buttonPressed,
                                &m_scrollUp,
                                &m_scrollUpPressed,
                                &m_scrollDown,
                                &m_scrollDownPressed,
                                &m_scrollLeft,
                                &m_scrollLeftPressed,
                                &m_scrollRight,
                                &m_scrollRightPressed,
                                &m_scrollThumb,
                                &m_scrollTrack,
                                &m_popup,
                                &m_framePanel,
                                &m_checkedBox,
                                &m_mainMenuPanel,
                                &m_itemSlot,
                                &m_tabBar,
                                &m_tabActive,
                                &m_tabInactive,
                                &m_minimapPicture,
                                &m_background,
                                &m_textbox};
    // Assigning a fresh object resets the whole skin, not just its image pointers. A skin added to
    // the class has to be added to this list too, or it would keep pointers to freed images.
    for (tovelSkinRect* s : singles)
        *s = tovelSkinRect();
    for (int i = 0; i < ICON_BUTTONS; ++i) {
        m_iconButtons[i] = tovelSkinRect();
        m_iconButtonsPressed[i] = tovelSkinRect();
    }
    // Comes after the loops above, so that no skin points at an image while it is being destroyed.
    m_images.clear();

    tovelGlobalState::m_windowSkin = nullptr;
    tovelGlobalState::m_buttonSkin = nullptr;
    tovelGlobalState::m_buttonPressedSkin = nullptr;
    tovelGlobalState::m_textboxSkin = nullptr;
    // The reference to the pointer matters: a plain copy would be nulled and leave the array entry
    // as it was.
    for (tovelSkinRect*& s : tovelGlobalState::m_scrollbarSkins)
        s = nullptr;
}
