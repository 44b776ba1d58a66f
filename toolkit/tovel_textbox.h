#ifndef ZUNT_TOOLKIT_TOVEL_TEXTBOX_H
#define ZUNT_TOOLKIT_TOVEL_TEXTBOX_H

#include <string>

#include "toolkit/tovel_color.h"
#include "toolkit/tovel_container.h"

// A one-line text entry; the text is the caption. Typing appends at the end and Backspace removes
// the last character; control characters are not text. Keys are reported unconsumed. While focused
// it shows a "_" caret after the text. It holds no clipboard: copy and paste belong to the modes.
class tovelTextbox : public tovelContainer {
public:
    tovelTextbox();
    ~tovelTextbox() override;

    void Paint() override;
    bool HandleEvent(int type, void* data, void* caller, void* extra) override;

    void SetBackgroundColor(float r, float g, float b, float a);
    // When not 0, every character is shown as this one.
    void SetPasswordChar(char c) { m_passwordChar = c; }
    // The characters typing may add; empty accepts every one.
    void SetCharFilter(const std::string& allowed) { m_allowedChars = allowed; }

    tovelColor m_backgroundColor;
    char m_passwordChar;
    std::string m_allowedChars;
};

#endif
