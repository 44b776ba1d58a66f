#ifndef ZUNT_RENDER_SPRITE_GL_H
#define ZUNT_RENDER_SPRITE_GL_H

#include <cstdint>

#include "render/sprite.h"

// A sprite drawn as a textured quad by the OpenGL engine. The texture is built lazily: at
// construction once the main loop runs, otherwise by the first draw, and again by the first draw
// after every video-mode set (the engine's stamp).
class SpriteGL : public Sprite {
public:
    // The texture name of a sprite without texture.
    static constexpr uint32_t NO_TEXTURE = 1281;

    SpriteGL(const std::string& fileName, int index);
    // A blank image; its texture is built by its first draw.
    SpriteGL(int width, int height, float red, float green, float blue, float alpha);
    ~SpriteGL() override;

    void blit(float dx, float dy, float sx, float sy, float w, float h) override;
    void stretchBlit(float dx, float dy, float sx, float sy, float sw, float sh, float dw, float dh) override;
    // Stores the factors as they are; the draw modulates the texture by them.
    void setColor(float red, float green, float blue) override;
    void rebuildTexture() override;
    // Without texture until the image is set and drawn (or rebuildTexture).
    Sprite* newEmpty() const override;

    // Uploads the zoom cache or the image into a new power-of-two texture; prints one "." a build.
    void buildTexture();
    void deleteTexture();

    uint32_t texture() const { return m_texture; }
    uint32_t stamp() const { return m_stamp; }

    // The texture side for an image side: the smallest power of two at least that size, from 2
    // up to 1024 (anything wider than 512 gets 1024).
    static int textureSize(int size);

protected:
    uint32_t m_texture = NO_TEXTURE;
    uint32_t m_stamp = 0;

private:
    SpriteGL() = default;
};

#endif
