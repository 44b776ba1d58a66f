#ifndef ZUNT_APP_CLIPBOARD_H
#define ZUNT_APP_CLIPBOARD_H

#include <string>

// The system's text clipboard. Texts are windows-1252.
class Clipboard {
public:
    Clipboard() {}
    ~Clipboard() {}

    // Puts the text, up to its first NUL character, on the clipboard. Failures are ignored.
    void copy(const std::string& text);
    // The clipboard's text up to its first NUL character, or an empty text.
    std::string paste();
};

extern Clipboard clipboard;

#endif
