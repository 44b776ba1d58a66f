#ifndef ZUNT_TOOLKIT_TOVEL_WINDOW_H
#define ZUNT_TOOLKIT_TOVEL_WINDOW_H

#include "toolkit/tovel_color.h"
#include "toolkit/tovel_container.h"
#include "toolkit/tovel_panel.h"

// A movable window: a body of the given client size, the window skin's frame around it and a title
// strip along the top that carries the centred caption, a title panel for title-bar widgets and the
// drag handle. Without the skin the strip is 12 pixels high and the frame is missing.
class tovelWindow : public tovelContainer {
public:
    tovelWindow();
    ~tovelWindow() override;

    void Paint() override;
    bool HandleEvent(int type, void* data, void* caller, void* extra) override;
    void SetHeight(float height) override;
    void SetWidth(float width) override;
    void SetPosition(float x, float y) override;
    using tovelContainer::SetPosition;
    void UpdateInsets() override;
    // The title panel too: every placement of the window places it.
    bool IsPlacedAt(float x, float y, bool setsHeight, float height, float width) override;
    // The skin's top and bottom edge heights, 0 without the skin.
    float GetTopInset() override;
    float GetBottomInset() override;

    void SetBackgroundColor(float r, float g, float b, float a);
    void AddTitlebarChild(tovelContainer* child);
    void RemoveTitlebarChild(tovelContainer* child);

    tovelColor m_backgroundColor;
    tovelPanel m_titlePanel;

protected:
    void PlaceTitlePanel();
};

#endif
