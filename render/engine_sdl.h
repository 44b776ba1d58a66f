/*
 * Declares the engine that replaces the base's sizing, rectangles, clipping and window placement
 * with SDL surface versions, while lightmaps and text stay with the base class.
 */
#ifndef ZUNT_RENDER_ENGINE_SDL_H
#define ZUNT_RENDER_ENGINE_SDL_H

#include "render/engine.h"

// The engine that draws into SDL software surfaces.
class EngineSDL : public Engine {
public:
    EngineSDL();
    ~EngineSDL() override;

    bool isSupported() override;
    // Exits the program with an error box when the mode cannot be set, so callers never see a
    // failure.
    void resize(int& width, int& height) override;
    void drawRectangle(float x, float y, float width, float height, float red, float green, float blue,
                       float alpha) override;
    void drawRectangleOutline(float x, float y, float width, float height, float red, float green, float blue,
                              float alpha, float thickness) override;
    Sprite* createSprite(const std::string& file, int index) override;
    Sprite* createBlankSprite(int width, int height, float red, float green, float blue,
                              float alpha) override;
    void flip() override;
    void resetClipping() override;
    // Replaces the previous clip rectangle instead of intersecting with it.
    void setClipping(int x, int y, int width, int height) override;
    const char* getName() override;
    void placeWindowTopLeft() override;
};

// Toolkit clip hook: the clip rectangle of currentEngine's window surface.
void enginesdl_set_clip(float left, float right, float top, float bottom);

#endif
