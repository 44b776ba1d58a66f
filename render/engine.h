#ifndef ZUNT_RENDER_ENGINE_H
#define ZUNT_RENDER_ENGINE_H

#include <SDL/SDL.h>
#include <cstdint>
#include <string>

#include "render/light_vertex.h"

class Sprite;
class tovelFontEntry;
struct tovelColor;

// The drawing interface and the base of the SDL and OpenGL engines. One engine exists at a time
// (currentEngine); it registers the toolkit fonts "system", "minifont", "aafont" and "gamefont"
// and installs the toolkit's rectangle hooks.
class Engine {
public:
    Engine();
    virtual ~Engine();

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    virtual bool isSupported() = 0;
    virtual void drawLightmap(const LightVertex* grid, int mode, int columns, int rows, int scale);
    // Clamps to at least 656 x (consoleh + 352) and writes the size back.
    virtual void resize(int& width, int& height);
    // Components 0..255; alpha 255 is opaque.
    virtual void drawRectangle(float x, float y, float width, float height, float red, float green,
                               float blue, float alpha) = 0;
    virtual void drawRectangleOutline(float x, float y, float width, float height, float red, float green,
                                      float blue, float alpha, float thickness);
    virtual void drawText(const char* text, const char* font, int x, int y, uint8_t colour);
    virtual void drawTextCenteredRGB(const char* text, const char* font, int x, int y, float red, float green,
                                     float blue);
    virtual void drawTextCentered(const char* text, const char* font, int x, int y, uint8_t colour);
    virtual void drawTextClamped(const char* text, const char* font, int x, int y, float red, float green,
                                 float blue);
    virtual float measureText(const char* text, const char* font);
    // New sprite of this engine's class; the caller owns it.
    virtual Sprite* createSprite(const std::string& file, int index) = 0;
    // New blank sprite of this engine's class (components 0..255); the caller owns it.
    virtual Sprite* createBlankSprite(int width, int height, float red, float green, float blue,
                                      float alpha) = 0;
    virtual void flip() = 0;
    virtual void resetClipping();
    virtual void setClipping(int x, int y, int width, int height);
    virtual const char* getName();
    // Asked at every tile update: a read of what the engine was built as.
    bool isOpenGL() const { return m_openGL; }
    virtual void reloadSkin();
    // Moves the window to the top-left corner of the desktop at the engine's size, where the
    // engine keeps its window; the base does nothing. A video-mode set may let SDL move the window
    // (SDL_VIDEO_CENTERED), so the start-up calls it again after its own.
    virtual void placeWindowTopLeft();

    // Once per main-loop iteration: the frame rate in the caption once a second.
    void updateFPS();

    // Raises a window size to at least 656 x (option consoleh + 352), the least the game screen
    // needs, and never below 656 x 520, the game screen's own least.
    static void clampWindowSize(int& width, int& height);

    uint32_t m_videoModeStamp = 0;
    SDL_Cursor* m_arrowCursor = nullptr;
    SDL_Cursor* m_crosshairCursor = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_bpp = 0;
    float m_fps = 0;
    tovelFontEntry* m_fontSystem = nullptr;
    tovelFontEntry* m_fontMini = nullptr;
    tovelFontEntry* m_fontAA = nullptr;
    tovelFontEntry* m_fontGame = nullptr;
    SDL_Surface* m_screen = nullptr;
    uint32_t m_videoFlags = 0;
    uint32_t m_fpsLastTick = 0;
    Sprite* m_uiSheet = nullptr;
    Sprite* m_lightSprite = nullptr;

protected:
    // openGL: the engine draws with OpenGL (EngineGL).
    explicit Engine(bool openGL);

    void initFont(tovelFontEntry*& field, const char* name);
    // The base part of resize, shared by both engines.
    void clampAndStoreSize(int& width, int& height);
    // Loads the four glyph sheets, the UI sheet, the light frames and the cursors through
    // createSprite, once the window exists.
    void loadFontsAndSheets();
    // Deletes the four ZUNTFont objects held by the font records.
    void deleteFonts();

private:
    const bool m_openGL;
};

// Toolkit hooks drawing through currentEngine.
void engine_paint_rect(float left, float right, float top, float bottom, tovelColor* colour);
void engine_paint_rect_lines(float left, float right, float top, float bottom, tovelColor* colour);

#endif
