#ifndef ZUNT_TOOLKIT_TOVEL_BUTTON_H
#define ZUNT_TOOLKIT_TOVEL_BUTTON_H

#include "toolkit/tovel_color.h"
#include "toolkit/tovel_container.h"

class tovelSkinRect;

// A push button with a centred caption. It looks down while the mouse button is held on it (pressed)
// and while the program holds it (held); every mouse event inside it (edges included) is consumed.
class tovelButton : public tovelContainer {
public:
    tovelButton();
    ~tovelButton() override;

    void Paint() override;
    bool HandleEvent(int type, void* data, void* caller, void* extra) override;

    void SetBackgroundColor(float r, float g, float b, float a);
    void SetHeld(bool held) { m_held = held; }

    tovelColor m_backgroundColor;
    bool m_pressed;
    bool m_held;
    tovelSkinRect* m_skin;  // own normal look instead of the global one; not owned
    tovelSkinRect* m_highlightSkin;  // own down look; not owned
};

#endif
