/*
 * Builds the display text of a console entry and measures its height without wrapping.
 */
#include "ui/game/console_entry.h"

#include <cstdio>

#include "app/options.h"
#include "toolkit/tovel_font_registry.h"

std::string ConsoleEntry::toString() const
{
    std::string out;
    if (options.timestamps) {
        struct tm local;
        const time_t t = m_time;
        // localtime_r returns null when the time cannot be converted; the line then goes without a
        // stamp.
        if (localtime_r(&t, &local)) {
            char stamp[16];
            snprintf(stamp, sizeof stamp, "%02d:%02d ", local.tm_hour, local.tm_min);
            out += stamp;
        }
    }
    if (!m_speaker.empty()) {
        out += m_speaker;
        if (options.levels && m_level >= 1)
            out += " [" + std::to_string(m_level) + "]";
        out += ": ";
    }
    return out + m_text;
}

int ConsoleEntry::getHeight() const
{
    return 12 * tovelCountLines(m_text);
}
