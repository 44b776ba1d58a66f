/*
 * Turns engine and sprite operations into RecordedCall entries appended to one vector, so a test
 * can read drawing, sprite creation and sprite deletion back in the order they happened. The
 * engine's methods append to their own `calls`; the sprites they create hold a pointer to the
 * engine and append to that same vector, so the engine must outlive them. The sprite's constructor
 * and destructor also keep liveSprites in step. Fields an operation does not use keep the defaults
 * from RecordedCall.
 */
#include "tests/support/recording_engine.h"

#include <cstring>

RecordingEngine::RecordingEngine() {}

// The deletes belong in this body because ~RecordingSprite writes to `calls` and liveSprites,
// which are destroyed before the base's destructor runs.
RecordingEngine::~RecordingEngine()
{
    // Its sprites record into it, so none may outlive it in the base's destructor.
    delete m_uiSheet;
    // Nulled so the base's destructor, which runs later, does not see a pointer to a freed sprite.
    m_uiSheet = nullptr;
    delete m_lightSprite;
    m_lightSprite = nullptr;
}

void RecordingEngine::drawRectangle(float x, float y, float width, float height, float red, float green,
                                    float blue, float alpha)
{
    RecordedCall c;
    // `kind` is the one plain field without a default, so it must be set before the entry is
    // stored.
    c.kind = RecordedCall::DRAW_RECTANGLE;
    c.x = x;
    c.y = y;
    c.w = width;
    c.h = height;
    c.r = red;
    c.g = green;
    c.b = blue;
    c.a = alpha;
    calls.push_back(c);
}

void RecordingEngine::drawRectangleOutline(float x, float y, float width, float height, float red,
                                           float green, float blue, float alpha, float thickness)
{
    RecordedCall c;
    c.kind = RecordedCall::DRAW_OUTLINE;
    c.x = x;
    c.y = y;
    c.w = width;
    c.h = height;
    c.r = red;
    c.g = green;
    c.b = blue;
    c.a = alpha;
    c.thickness = thickness;
    calls.push_back(c);
}

void RecordingEngine::drawTextClamped(const char* text, const char* font, int x, int y, float red,
                                      float green, float blue)
{
    RecordedCall c;
    c.kind = RecordedCall::DRAW_TEXT_CLAMPED;
    // Null becomes an empty string, since a std::string must not be built from a null pointer.
    c.file = font ? font : "";
    c.x = float(x);
    c.y = float(y);
    c.r = red;
    c.g = green;
    c.b = blue;
    c.text = text ? text : "";
    calls.push_back(c);
}

void RecordingEngine::drawText(const char* text, const char* font, int x, int y, uint8_t colour)
{
    RecordedCall c;
    c.kind = RecordedCall::DRAW_TEXT;
    c.file = font ? font : "";
    // The colour byte goes into index, and r, g, b stay 0.
    c.index = colour;
    c.x = float(x);
    c.y = float(y);
    c.text = text ? text : "";
    calls.push_back(c);
}

void RecordingEngine::drawTextCentered(const char* text, const char* font, int x, int y, uint8_t colour)
{
    RecordedCall c;
    c.kind = RecordedCall::DRAW_TEXT_CENTERED;
    c.file = font ? font : "";
    c.index = colour;
    c.x = float(x);
    c.y = float(y);
    c.text = text ? text : "";
    calls.push_back(c);
}

void RecordingEngine::drawTextCenteredRGB(const char* text, const char* font, int x, int y, float red,
                                          float green, float blue)
{
    RecordedCall c;
    // Shares its kind with drawTextCentered, so countOf counts both; here the colour is in r, g, b
    // and index stays 0.
    c.kind = RecordedCall::DRAW_TEXT_CENTERED;
    c.file = font ? font : "";
    c.x = float(x);
    c.y = float(y);
    c.r = red;
    c.g = green;
    c.b = blue;
    c.text = text ? text : "";
    calls.push_back(c);
}

void RecordingEngine::drawLightmap(const LightVertex* grid, int mode, int columns, int rows, int scale)
{
    RecordedCall c;
    c.kind = RecordedCall::DRAW_LIGHTMAP;
    c.index = mode;
    c.x = float(columns);
    c.y = float(rows);
    c.w = float(scale);
    // Both sizes are tested, not their product: -2 by -3 would give 6 and read from the grid. A
    // rejected grid is still recorded, with light empty.
    if (grid && columns > 0 && rows > 0)
        c.light.assign(grid, grid + columns * rows);
    calls.push_back(c);
}

void RecordingEngine::setClipping(int x, int y, int width, int height)
{
    RecordedCall c;
    c.kind = RecordedCall::SET_CLIPPING;
    c.x = float(x);
    c.y = float(y);
    c.w = float(width);
    c.h = float(height);
    calls.push_back(c);
}

void RecordingEngine::resetClipping()
{
    RecordedCall c;
    c.kind = RecordedCall::RESET_CLIPPING;
    calls.push_back(c);
}

float RecordingEngine::measureText(const char* text, const char*)
{
    // Counts bytes, whatever the font: "abc" at the default 7 gives 21. Measuring adds no entry to
    // `calls`.
    return text ? charWidth * float(std::strlen(text)) : 0.0f;
}

Sprite* RecordingEngine::createSprite(const std::string& file, int index)
{
    RecordedCall c;
    c.kind = RecordedCall::CREATE_SPRITE;
    c.file = file;
    c.index = index;
    calls.push_back(c);
    return new RecordingSprite(this, file, index);
}

Sprite* RecordingEngine::createBlankSprite(int width, int height, float, float, float, float)
{
    RecordedCall c;
    c.kind = RecordedCall::CREATE_BLANK;
    c.w = float(width);
    c.h = float(height);
    calls.push_back(c);
    // The colour is dropped and the size stays only in the CREATE_BLANK entry; later blits and the
    // deletion show an empty file and index 0.
    return new RecordingSprite(this, "", 0);
}

std::vector<RecordedCall> RecordingEngine::callsOf(RecordedCall::Kind kind) const
{
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : calls)
        if (c.kind == kind)
            out.push_back(c);
    return out;
}

int RecordingEngine::countOf(RecordedCall::Kind kind) const
{
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const RecordedCall& c : calls)
        n += c.kind == kind;
    return n;
}

namespace {

// Kept in the sprite's own name, after the file, so a copy carries it; the kind after the last
// "." is then one no loader knows, so nothing is read.
const std::string RECORDED_MARK = "|recorded";

}  // namespace

RecordingSprite::RecordingSprite(RecordingEngine* engine, const std::string& file, int index)
    : Sprite(file + RECORDED_MARK, index), m_engine(engine)
{
    ++m_engine->liveSprites;
}

std::string RecordingSprite::sourceFile() const
{
    // "a.png|recorded" gives back "a.png". Searching from the end cuts only the last mark, and a
    // name without one is returned whole.
    const std::string& name = getFileName();
    size_t mark = name.rfind(RECORDED_MARK);
    return mark == std::string::npos ? name : name.substr(0, mark);
}

RecordingSprite::~RecordingSprite()
{
    // Runs before the base's destructor, so the name and index can still be read for the entry.
    --m_engine->liveSprites;
    RecordedCall c;
    c.kind = RecordedCall::DELETE_SPRITE;
    c.file = sourceFile();
    c.index = sourceIndex();
    m_engine->calls.push_back(c);
}

void RecordingSprite::blit(float dx, float dy, float sx, float sy, float w, float h)
{
    RecordedCall c;
    c.kind = RecordedCall::BLIT;
    c.file = sourceFile();
    c.index = sourceIndex();
    c.x = dx;
    c.y = dy;
    c.sx = sx;
    c.sy = sy;
    c.w = w;
    c.h = h;
    m_engine->calls.push_back(c);
}

void RecordingSprite::stretchBlit(float dx, float dy, float sx, float sy, float, float, float dw, float dh)
{
    RecordedCall c;
    c.kind = RecordedCall::STRETCH_BLIT;
    c.file = sourceFile();
    c.index = sourceIndex();
    c.x = dx;
    c.y = dy;
    c.sx = sx;
    c.sy = sy;
    // w and h hold the destination size; the source size is not recorded.
    c.w = dw;
    c.h = dh;
    m_engine->calls.push_back(c);
}
