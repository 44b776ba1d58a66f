#ifndef ZUNT_RENDER_ENGINE_GL_H
#define ZUNT_RENDER_ENGINE_GL_H

#include <string>

#include "render/engine.h"

// The engine that draws with OpenGL 1.1 in an SDL OpenGL window: sprites are SpriteGL textures,
// one unit is one pixel with y growing downwards, and every draw is alpha-blended. Without a
// window it holds nothing but the base's font records and isSupported answers false.
// While it has a window it is the only part of the program that calls OpenGL: the toolkit's
// calls go through the table it installs, the game modes' through the members below.
class EngineGL : public Engine {
public:
    EngineGL();
    ~EngineGL() override;

    bool isSupported() override;
    // LIGHT_BEST as smooth-shaded triangle strips; the other modes are the base's.
    void drawLightmap(const LightVertex* grid, int mode, int columns, int rows, int scale) override;
    // A failed mode set prints its line on standard error and leaves m_screen null.
    void resize(int& width, int& height) override;
    void drawRectangle(float x, float y, float width, float height, float red, float green, float blue,
                       float alpha) override;
    // One-pixel lines whatever the thickness.
    void drawRectangleOutline(float x, float y, float width, float height, float red, float green, float blue,
                              float alpha, float thickness) override;
    Sprite* createSprite(const std::string& file, int index) override;
    Sprite* createBlankSprite(int width, int height, float red, float green, float blue,
                              float alpha) override;
    void flip() override;
    const char* getName() override;

    // Switches the scissor test, which limits drawing to the toolkit's scissor box.
    void setScissorTest(bool enabled);
    // The driver's vendor and version strings joined by one space.
    std::string getVendorAndVersion();

private:
    // Viewport and projection for the window size: one unit a pixel, y downwards.
    void setProjection();
};

// The OpenGL state set once the window is made: black clear colour, smooth shading, the depth
// function (its test stays off), nicest perspective correction, and alpha blending.
void gl_init_state();

#endif
