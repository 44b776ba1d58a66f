#ifndef ZUNT_TOOLKIT_TOVEL_MESSAGE_BOX_H
#define ZUNT_TOOLKIT_TOVEL_MESSAGE_BOX_H

#include <string>

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_int_point.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_window.h"

// A window with a text and an Ok button. Ok takes the box out of its parent (at the parent's next
// paint) and then calls OnClosed, which may delete the box once the removal has been applied.
class tovelMessageBox : public tovelWindow {
public:
    tovelMessageBox();
    ~tovelMessageBox() override;

    void Paint() override;
    void SetHeight(float height) override;
    void SetWidth(float width) override;
    // Its size also places its parts: never left alone.
    bool IsPlacedAt(float x, float y, bool setsHeight, float height, float width) override;
    // Null focuses the Ok button, not the box.
    void TakeFocus(tovelContainer* child) override;

    void SetText(const std::string& text);
    void SetOnClosed(tovelMouseCallback callback) { m_onClosed = callback; }
    // Moves the text panel inside the body; its size stays the body's.
    void SetTextMargin(int x, int y);
    // A disabled box has no Ok and ignores clicks (a waiting message the program removes itself).
    void SetEnabled(bool enabled);
    void SetBackgroundColor(float r, float g, float b, float a);

    // The Ok button's OnClick.
    static void OnOkClick(tovelPoint* point, tovelContainer* button);

    tovelButton m_okButton;
    tovelPanel m_textPanel;
    std::string m_text;
    tovelIntPoint m_textMargin;
    tovelMouseCallback m_onClosed;

private:
    void PlaceParts();
};

#endif
