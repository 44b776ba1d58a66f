#ifndef ZUNT_APP_ERROR_BOX_H
#define ZUNT_APP_ERROR_BOX_H

#include <string>

// Modal native error box with an Ok button; returns when it is dismissed. The text also
// goes to standard error as "caption: text".
void show_error_box(const std::string& text, const std::string& caption);

#endif
