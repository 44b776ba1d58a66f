#ifndef ZUNT_PLATFORM_ERROR_BOX_H
#define ZUNT_PLATFORM_ERROR_BOX_H

#include <string>

namespace platform {

// Reports a fatal or serious error to the user. First writes out what standard output holds;
// always writes "caption: text" and a line end to standard error. Then, when an X display can be
// opened and SDL_VIDEODRIVER is not "dummy", shows a modal box with the text lines and an Ok
// button and returns once it is dismissed (Ok, Return, Escape or closing the window); otherwise
// returns at once. Texts are windows-1252.
void showErrorBox(const std::string& text, const std::string& caption);

}  // namespace platform

#endif
