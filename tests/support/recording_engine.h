#ifndef ZUNT_TESTS_SUPPORT_RECORDING_ENGINE_H
#define ZUNT_TESTS_SUPPORT_RECORDING_ENGINE_H

// An engine that draws nothing and records every sprite it makes, every sprite it deletes and
// every draw call, so tests can check drawing and sprite lifetimes without pixels.

#include <string>
#include <vector>

#include "render/engine.h"
#include "render/sprite.h"

struct RecordedCall {
    enum Kind {
        CREATE_SPRITE,
        CREATE_BLANK,
        DELETE_SPRITE,
        BLIT,
        STRETCH_BLIT,
        DRAW_TEXT,
        DRAW_RECTANGLE,
        DRAW_OUTLINE,
        DRAW_TEXT_CLAMPED,
        DRAW_TEXT_CENTERED,
        DRAW_LIGHTMAP,
        SET_CLIPPING,
        RESET_CLIPPING
    };
    Kind kind;
    std::string file;  // sprite's file, or the font of a text
    int index = 0;  // sprite's index in its file, the colour byte of a text, or a light map's mode
    float x = 0, y = 0, w = 0, h = 0;
    float sx = 0, sy = 0;  // source corner of a blit
    float r = 0, g = 0, b = 0, a = 0;  // colour of a rectangle, an outline or a clamped text
    float thickness = 0;  // of an outline
    std::string text;
    std::vector<LightVertex> light;  // a light map's grid; x, y its columns and rows, w its scale
};

class RecordingEngine : public Engine {
public:
    RecordingEngine();
    ~RecordingEngine() override;

    bool isSupported() override { return true; }
    void drawRectangle(float x, float y, float width, float height, float red, float green, float blue,
                       float alpha) override;
    void drawRectangleOutline(float x, float y, float width, float height, float red, float green, float blue,
                              float alpha, float thickness) override;
    void drawText(const char* text, const char* font, int x, int y, uint8_t colour) override;
    void drawTextClamped(const char* text, const char* font, int x, int y, float red, float green,
                         float blue) override;
    // Every character is `charWidth` pixels wide.
    // Recorded as given, before any clamping.
    void drawTextCentered(const char* text, const char* font, int x, int y, uint8_t colour) override;
    // Recorded as a centred text with its components.
    void drawTextCenteredRGB(const char* text, const char* font, int x, int y, float red, float green,
                             float blue) override;
    float measureText(const char* text, const char* font) override;
    // Recorded with a copy of the grid; nothing is drawn.
    void drawLightmap(const LightVertex* grid, int mode, int columns, int rows, int scale) override;
    void setClipping(int x, int y, int width, int height) override;
    void resetClipping() override;
    Sprite* createSprite(const std::string& file, int index) override;
    Sprite* createBlankSprite(int width, int height, float red, float green, float blue,
                              float alpha) override;
    void flip() override {}

    // Calls of one kind, in order.
    std::vector<RecordedCall> callsOf(RecordedCall::Kind kind) const;
    int countOf(RecordedCall::Kind kind) const;
    void clearCalls() { calls.clear(); }

    std::vector<RecordedCall> calls;
    int liveSprites = 0;
    float charWidth = 7.0f;
};

// The sprites the recording engine makes: no image (nothing needs a video mode); records its draws
// under the file and index it was made from, or those of the sprite it copied (copyImageFrom).
class RecordingSprite : public Sprite {
public:
    RecordingSprite(RecordingEngine* engine, const std::string& file, int index);
    ~RecordingSprite() override;

    void blit(float dx, float dy, float sx, float sy, float w, float h) override;
    void stretchBlit(float dx, float dy, float sx, float sy, float sw, float sh, float dw, float dh) override;

    // The file and index it was made from, or those of the sprite it copied.
    std::string sourceFile() const;
    int sourceIndex() const { return getIndex(); }

private:
    RecordingEngine* m_engine;
};

#endif
