/*
 * Draws sprites as textured quads through fixed-function OpenGL. A build copies the zoom cache, or
 * else the image, into a power-of-two RGBA buffer and uploads it; a draw turns pixel positions
 * into fractions of that texture's sides. The stamp ties the two together: a draw that finds it
 * different from the engine's video-mode stamp builds again first. Each sprite owns at most one
 * texture name, released before a new build and on destruction.
 */
#include "render/sprite_gl.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/globals.h"
#include "app/logger.h"
#include "render/engine.h"

namespace {

constexpr uint32_t GL_BGR_FORMAT = 0x80E0;

}  // namespace

int SpriteGL::textureSize(int size)
{
    // 33 gives 64 and 0 gives 2; the second condition stops the doubling at 1024, so 2000 gives
    // 1024.
    int side = 2;
    while (side < size && side < 1024)
        side *= 2;
    return side;
}

SpriteGL::SpriteGL(const std::string& fileName, int index) : Sprite(fileName, index)
{
    buildTexture();
}

SpriteGL::SpriteGL(int width, int height, float red, float green, float blue, float alpha)
    : Sprite(width, height, red, green, blue, alpha)
{
}

Sprite* SpriteGL::newEmpty() const
{
    return new SpriteGL();
}

SpriteGL::~SpriteGL()
{
    deleteTexture();
}

void SpriteGL::deleteTexture()
{
    if (m_texture == NO_TEXTURE)
        return;
    GLuint name = m_texture;
    glDeleteTextures(1, &name);
    m_texture = NO_TEXTURE;
}

void SpriteGL::buildTexture()
{
    // The same preference as in getWidth and getHeight, on which stretchBlit bases its texture
    // coordinates.
    SDL_Surface* source = m_zoomed ? m_zoomed : m_image.get();
    if (!source)
        return;
    deleteTexture();
    // Stays 0 when the build stops early below, so a draw under any other engine stamp tries
    // again.
    m_stamp = 0;
    // Sprites made during start-up get their texture at their first draw.
    if (!programRunning)
        return;
    printf(".");

    const int width = textureSize(source->w);
    const int height = textureSize(source->h);
    // Colour and alpha as R, G, B, A bytes in the top-left corner; the rest stays transparent.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
    // A side above 1024 is cropped, not scaled: of a source 1500 pixels wide the left 1024 columns
    // are uploaded.
    const int copyWidth = std::min(source->w, width);
    const int copyHeight = std::min(source->h, height);
    SurfaceLock lock(source);
    if (!lock)
        return;
    for (int y = 0; y < copyHeight; ++y) {
        uint8_t* row = &pixels[static_cast<size_t>(y) * width * 4];
        for (int x = 0; x < copyWidth; ++x) {
            uint8_t* p = row + x * 4;
            SDL_GetRGBA(getPixel(x, y, source), source->format, &p[0], &p[1], &p[2], &p[3]);
        }
    }

    glEnable(GL_TEXTURE_2D);
    GLuint name = 0;
    glGenTextures(1, &name);
    // A real texture never carries the no-texture mark: that name stays allocated and unused.
    if (name == NO_TEXTURE)
        glGenTextures(1, &name);
    m_texture = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);

    GLenum format = m_pixelFormat;
    if (format == 0) {
        logPrintf(0, LOG_WARNING, "[SpriteGL::SpriteGL] Invalid pixelformat\n");
        format = GL_BGRA;
    } else if (format == GL_BGR_FORMAT) {
        // The copy holds four bytes a pixel, whatever the loaded file held.
        format = GL_RGBA;
    }
    GLint result =
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, format, GL_UNSIGNED_BYTE, pixels.data());
    if (result != 0)
        logPrintf(0, LOG_ERROR, "Error [SpriteGL::SpriteGL] Cant build 2DMipmaps: %s\n",
                  reinterpret_cast<const char*>(gluErrorString(static_cast<GLenum>(result))));
    glDisable(GL_TEXTURE_2D);
    // Recorded after a failed upload too, so the build is not repeated at every draw in the same
    // video mode.
    m_stamp = currentEngine ? currentEngine->m_videoModeStamp : 0;
}

void SpriteGL::rebuildTexture()
{
    // Without an image buildTexture returns before its own delete, so the old texture has to be
    // dropped here.
    deleteTexture();
    buildTexture();
}

void SpriteGL::setColor(float red, float green, float blue)
{
    // Needs neither a tinted copy nor a new upload; the next draw uses the new factors.
    m_red = red;
    m_green = green;
    m_blue = blue;
}

void SpriteGL::blit(float dx, float dy, float sx, float sy, float w, float h)
{
    stretchBlit(dx, dy, sx, sy, w, h, w, h);
}

void SpriteGL::stretchBlit(float dx, float dy, float sx, float sy, float sw, float sh, float dw, float dh)
{
    if (!m_zoomed && !m_image)
        return;
    if (!currentEngine)
        return;
    if (m_stamp != currentEngine->m_videoModeStamp)
        buildTexture();
    // Without a texture (before the main loop runs) there is nothing to bind: the mark may be
    // another sprite's texture name.
    if (m_texture == NO_TEXTURE)
        return;

    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    // Divide by the texture's side, not the image's, because the image fills only the top-left
    // corner. This holds while the texture was built from a surface of the current size.
    const float width = static_cast<float>(textureSize(static_cast<int>(getWidth())));
    const float height = static_cast<float>(textureSize(static_cast<int>(getHeight())));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // With GL_MODULATE these factors multiply the texels; alpha 1 leaves the texture's own alpha
    // to the blending.
    glColor4f(m_red, m_green, m_blue, 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // For an image 40 pixels wide the side is 64: sx 8 and sw 32 give u0 = 0.125 and u1 = 0.625.
    const float u0 = sx / width;
    const float v0 = sy / height;
    const float u1 = (sx + sw) / width;
    const float v1 = (sy + sh) / height;
    glBegin(GL_QUADS);
    glTexCoord2f(u0, v0);
    glVertex2f(dx, dy);
    glTexCoord2f(u0, v1);
    glVertex2f(dx, dy + dh);
    glTexCoord2f(u1, v1);
    glVertex2f(dx + dw, dy + dh);
    glTexCoord2f(u1, v0);
    glVertex2f(dx + dw, dy);
    glEnd();
    // The current colour is global OpenGL state; back at white, it does not tint what is drawn
    // next.
    glColor4f(1, 1, 1, 1);
}
