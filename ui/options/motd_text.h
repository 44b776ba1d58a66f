#ifndef ZUNT_UI_OPTIONS_MOTD_TEXT_H
#define ZUNT_UI_OPTIONS_MOTD_TEXT_H

#include <string>

// The message of the day as it is shown: each of the nine standard phrases replaced by its
// translation, in order, every whole sentence before the shorter phrase it begins with. The rest
// of the text stays as received.
std::string translate_motd(const std::string& text);

#endif
