#ifndef ZUNT_PLATFORM_CLIPBOARD_H
#define ZUNT_PLATFORM_CLIPBOARD_H

#include <string>

// The desktop's text clipboard (the X11 CLIPBOARD selection). Texts on this side are
// windows-1252; other programs see and give UTF-8 (or Latin-1 through STRING).
namespace platform {

// Makes the text the clipboard's content. A small background process owns the selection
// and serves it until another program takes the clipboard over, so the text stays
// available without the caller pumping events, also after the program exits.
// Returns false when there is no display or the selection could not be taken.
bool copyToClipboard(const std::string& text);

// The clipboard's text, asked for as UTF-8 and then as Latin-1, waiting at most about one
// second for the owner to answer; an empty text when there is none.
std::string pasteFromClipboard();

}  // namespace platform

#endif
