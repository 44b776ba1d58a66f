#ifndef ZUNT_UI_GAME_WINDOW_LAYOUT_H
#define ZUNT_UI_GAME_WINDOW_LAYOUT_H

#include <string>

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_container.h"
#include "toolkit/tovel_panel.h"

class tovelSkinRect;

// The few steps the windows repeat when they build their widgets.
namespace windowLayout {

void place(tovelContainer& widget, float x, float y, float width, float height);
// A caption without background in the font.
void label(tovelPanel& panel, const std::string& caption, float x, float y, float width, float height,
           const std::string& font = "system", int size = 10);
// A push button whose OnClick gets the user data through the sender.
void button(tovelButton& button, const std::string& caption, float x, float y, float width, float height,
            const std::string& font, int size, tovelMouseCallback onClick, void* userData);
// A 2-pixel line painted with the skin.
void separator(tovelPanel& panel, float x, float y, float width, tovelSkinRect* skin);

}  // namespace windowLayout

#endif
