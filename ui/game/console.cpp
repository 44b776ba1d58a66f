#include "ui/game/console.h"

#include <cstdio>
#include <memory>

#include "app/globals.h"
#include "render/engine.h"
#include "toolkit/tovel_font_registry.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/tovel_panel.h"

namespace {

const char* const FONT = "aafont";
const int LINE_HEIGHT = 12;

int widthOf(Engine* engine, const std::string& text)
{
    return static_cast<int>(engine->measureText(text.c_str(), FONT));
}

// The length of the longest prefix of the text no wider than limit. A prefix is never narrower
// than a shorter one, so the prefix is found by doubling and then halving the length instead of
// taking one character off at a time: a server's text of thousands of characters would otherwise
// cost millions of measurements a frame.
size_t fittingLength(Engine* engine, const std::string& text, int limit)
{
    size_t fits = 0;
    size_t tooLong = text.size() + 1;
    for (size_t n = 1; n <= text.size(); n *= 2) {
        if (widthOf(engine, text.substr(0, n)) > limit) {
            tooLong = n;
            break;
        }
        fits = n;
    }
    if (tooLong > text.size()) {
        if (fits == text.size())
            return fits;
        if (widthOf(engine, text) <= limit)
            return text.size();
        tooLong = text.size();
    }
    while (tooLong - fits > 1) {
        const size_t mid = fits + (tooLong - fits) / 2;
        if (widthOf(engine, text.substr(0, mid)) <= limit)
            fits = mid;
        else
            tooLong = mid;
    }
    return fits;
}

uint32_t nextSerial()
{
    static uint32_t counter = 0;
    return counter++;
}

struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};

}  // namespace

Console::Console(const std::string& name) : m_name(name), m_channelId(0), m_serial(nextSerial()) {}

Console::Console(int channelId) : m_channelId(channelId), m_serial(nextSerial()) {}

Console::Console() : m_channelId(0), m_serial(nextSerial()) {}

Console::~Console() {}

void Console::insertEntry(const ConsoleEntry& entry)
{
    m_entries.push_back(entry);
}

void Console::clear()
{
    m_entries.clear();
}

int Console::wrapWidth()
{
    return static_cast<int>(tovelGlobalState::m_screenWidth - 172 - 4 - 20);
}

const ConsoleEntry* Console::getEntryAtHeight(float y) const
{
    float a = 0;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        const float height = static_cast<float>(it->getHeight());
        if (a < y && y < a + height)
            return &*it;
        a += height;
    }
    return nullptr;
}

int Console::paintEntry(const ConsoleEntry& entry, float x, float baseline)
{
    Engine* engine = currentEngine;
    if (!engine)
        return 0;
    const int limit = wrapWidth();
    std::string s = entry.toString();
    int pieces = 1;
    size_t fits = fittingLength(engine, s, limit);
    if (fits < s.size()) {
        std::string line = s;
        std::string out;
        // Each round takes at least one character, so a text ends even where not one fits.
        while (!line.empty() && fits < line.size()) {
            const std::string rest = line.substr(0, fits > 0 ? fits : 1);
            size_t p = rest.rfind(' ');
            if (p == std::string::npos || p == 0)
                p = rest.size();  // the word is cut at the width
            if (pieces > 1)
                out += "  ";
            out += rest.substr(0, p);
            out += "\n";
            ++pieces;
            line = line.substr(p);  // a piece broken at a space keeps it in front
            fits = fittingLength(engine, line, limit);
        }
        out += "   ";
        out += line;
        s = out;
    }
    engine->drawText(s.c_str(), FONT, static_cast<int>(x),
                     static_cast<int>(baseline - static_cast<float>(LINE_HEIGHT * tovelCountLines(s))),
                     static_cast<uint8_t>(entry.m_color & 0xFF));
    return LINE_HEIGHT * tovelCountLines(entry.m_text) * pieces;
}

void Console::paint(float left, float top, float right, float bottom)
{
    Engine* engine = currentEngine;
    if (!engine)
        return;
    engine->setClipping(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                        static_cast<int>(bottom - top));
    float y = bottom;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        y -= static_cast<float>(paintEntry(*it, left, y));
        if (y < top)
            break;
    }
    engine->resetClipping();
}

std::string Console::logFileName(const std::string& caption)
{
    std::string name = caption;
    for (char& c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 32 || u == 127)
            c = '_';
    }
    return name + ".txt";
}

void Console::saveToFile()
{
    if (!m_tab)
        return;
    std::unique_ptr<FILE, FileCloser> file(fopen(logFileName(m_tab->GetCaption()).c_str(), "a"));
    if (!file)
        return;
    for (const ConsoleEntry& entry : m_entries) {
        const std::string line = entry.toString() + "\n";
        fwrite(line.data(), 1, line.size(), file.get());
    }
}
