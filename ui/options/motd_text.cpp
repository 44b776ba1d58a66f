/*
 * Translates the standard phrases inside a received message, one replacement pass per phrase.
 */
#include "ui/options/motd_text.h"

#include <libintl.h>

#include "app/file_utils.h"

namespace {

// Order matters: were "Welcome to" replaced first, "Welcome to Lumeth!" would no longer be found
// whole. Each pass works on the result of the one before.
const char* const MOTD_PHRASES[] = {
    "Welcome to Lumeth!",
    "Due to a technical problem we had to reset\nthe game world",
    "to the state of",
    "We are sorry for any inconvenience. Of course we\nwork hard to prevent such problems in the future.",
    "For more information about Lumeth visit our\nwebsite at",
    "Have fun in Lumeth!",
    "Welcome to",
    "Have fun in",
    "Important Reminder",
};

}  // namespace

std::string translate_motd(const std::string& text)
{
    std::string shown = text;
    for (const char* phrase : MOTD_PHRASES)
        shown = replace_all(phrase, gettext(phrase), shown);
    return shown;
}
