#include "tests/support/recording_engine.h"

#include <cstring>

RecordingEngine::RecordingEngine() {}

RecordingEngine::~RecordingEngine() {}

void RecordingEngine::drawRectangle(float x, float y, float width, float height, float, float, float, float)
{
    RecordedCall c;
    c.kind = RecordedCall::DRAW_RECTANGLE;
    c.x = x;
    c.y = y;
    c.w = width;
    c.h = height;
    calls.push_back(c);
}

void RecordingEngine::drawText(const char* text, const char* font, int x, int y, uint8_t colour)
{
    RecordedCall c;
    c.kind = RecordedCall::DRAW_TEXT;
    c.file = font ? font : "";
    c.index = colour;
    c.x = float(x);
    c.y = float(y);
    c.text = text ? text : "";
    calls.push_back(c);
}

float RecordingEngine::measureText(const char* text, const char*)
{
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
    for (const RecordedCall& c : calls)
        n += c.kind == kind;
    return n;
}

RecordingSprite::RecordingSprite(RecordingEngine* engine, const std::string& file, int index)
    : Sprite("recorded", index), m_engine(engine), m_sourceFile(file), m_sourceIndex(index)
{
    ++m_engine->liveSprites;
}

RecordingSprite::~RecordingSprite()
{
    --m_engine->liveSprites;
    RecordedCall c;
    c.kind = RecordedCall::DELETE_SPRITE;
    c.file = m_sourceFile;
    c.index = m_sourceIndex;
    m_engine->calls.push_back(c);
}

void RecordingSprite::blit(float dx, float dy, float sx, float sy, float w, float h)
{
    stretchBlit(dx, dy, sx, sy, w, h, w, h);
}

void RecordingSprite::stretchBlit(float dx, float dy, float, float, float, float, float dw, float dh)
{
    RecordedCall c;
    c.kind = RecordedCall::STRETCH_BLIT;
    c.file = m_sourceFile;
    c.index = m_sourceIndex;
    c.x = dx;
    c.y = dy;
    c.w = dw;
    c.h = dh;
    m_engine->calls.push_back(c);
}
