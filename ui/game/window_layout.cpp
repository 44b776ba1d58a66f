/*
 * Shared steps for setting up window widgets: label, button and separator each pass their geometry
 * through place() and then add what sets them apart. Attaching the widget to a window is left to
 * the caller.
 */
#include "ui/game/window_layout.h"

namespace windowLayout {

void place(tovelContainer& widget, float x, float y, float width, float height)
{
    widget.SetPosition(x, y);
    widget.SetWidth(width);
    widget.SetHeight(height);
}

void label(tovelPanel& panel, const std::string& caption, float x, float y, float width, float height,
           const std::string& font, int size)
{
    place(panel, x, y, width, height);
    panel.SetCaption(caption);
    panel.SetFont(font, size);
    panel.SetBackgroundEnabled(false);
}

// One handler can serve several buttons, telling them apart by the user data each carries.
void button(tovelButton& button, const std::string& caption, float x, float y, float width, float height,
            const std::string& font, int size, tovelMouseCallback onClick, void* userData)
{
    place(button, x, y, width, height);
    button.SetCaption(caption);
    button.SetFont(font, size);
    button.SetOnClick(onClick);
    button.SetUserData(userData);
}

void separator(tovelPanel& panel, float x, float y, float width, tovelSkinRect* skin)
{
    place(panel, x, y, width, 2);
    panel.SetSkin(skin);
}

}  // namespace windowLayout
