#ifndef ZUNT_TOOLKIT_WIDGETS_SKIN_H
#define ZUNT_TOOLKIT_WIDGETS_SKIN_H

#include <memory>
#include <vector>

#include "toolkit/tovel_skin_rect.h"

class skinImage;

// The looks of every widget, cut from the engine's UI sheet: one process-wide object (skin). load
// fills every skin with images of the sheet's rectangles and hands fourteen of them to the toolkit;
// the program's widgets take the others by address, which is valid before load and after unload
// (an empty skin paints nothing).
class Skin {
public:
    static constexpr int ICON_BUTTONS = 33;

    Skin();
    ~Skin();

    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    // Builds every image and skin and sets the toolkit's skin pointers. Reads nothing of the sheet.
    void load();
    // Releases every image once, leaves every part of every skin absent and nulls the toolkit's
    // skin pointers.
    void unload();

    tovelSkinRect m_window;
    tovelSkinRect m_button;
    tovelSkinRect m_buttonPressed;
    tovelSkinRect m_scrollUp;
    tovelSkinRect m_scrollUpPressed;
    tovelSkinRect m_scrollDown;
    tovelSkinRect m_scrollDownPressed;
    tovelSkinRect m_scrollLeft;
    tovelSkinRect m_scrollLeftPressed;
    tovelSkinRect m_scrollRight;
    tovelSkinRect m_scrollRightPressed;
    tovelSkinRect m_scrollThumb;
    tovelSkinRect m_scrollTrack;
    tovelSkinRect m_popup;
    tovelSkinRect m_framePanel;
    tovelSkinRect m_checkedBox;
    tovelSkinRect m_mainMenuPanel;
    tovelSkinRect m_itemSlot;
    tovelSkinRect m_tabBar;
    tovelSkinRect m_tabActive;
    tovelSkinRect m_tabInactive;
    tovelSkinRect m_minimapPicture;
    tovelSkinRect m_background;
    // Picture buttons: entry i is the normal and the pressed look of one button.
    tovelSkinRect m_iconButtons[ICON_BUTTONS];
    tovelSkinRect m_iconButtonsPressed[ICON_BUTTONS];
    tovelSkinRect m_textbox;

private:
    // Every image made by load, each once; parts with equal rectangles share one.
    std::vector<std::unique_ptr<skinImage>> m_images;
};

extern Skin skin;

#endif
