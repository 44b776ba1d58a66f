/*
 * Draws through OpenGL in a window made by SDL_SetVideoMode. Construction runs the whole set-up:
 * resize makes the window and its projection, then the toolkit's call table and clip settings go
 * in, the fonts and sheets load and the blend state is set. If no window came, the constructor
 * stops after resize and isSupported reports it through m_screen. Toolkit drawing arrives through
 * the table, game drawing through the members; both share one OpenGL state, so a colour or
 * texturing switch left by one is seen by the other.
 */
#include "render/engine_gl.h"

#include <GL/gl.h>
#include <cstdio>
#include <ctime>

#include "app/logger.h"
#include "app/options.h"
#include "render/kept_sprite_file.h"
#include "render/sprite_gl.h"
#include "toolkit/tovel_gl_backend.h"
#include "toolkit/tovel_global_state.h"

namespace {

constexpr uint32_t WINDOW_FLAGS = 0x40000013u;  // hardware surface, OpenGL, resizable, double buffer
constexpr uint32_t FULLSCREEN_FLAG = 0x80000000u;

// The toolkit's OpenGL calls.
void backendColor(float r, float g, float b, float a)
{
    glColor4f(r, g, b, a);
}

void backendTranslate(float x, float y, float z)
{
    glTranslatef(x, y, z);
}

void backendScale(float x, float y, float z)
{
    glScalef(x, y, z);
}

void backendModelView()
{
    glMatrixMode(GL_MODELVIEW);
}

// The whole texture is stretched over the quad, with texture coordinate (0, 0) at the top left, so
// the first row of uploaded pixels lands at the top.
void backendQuad(float left, float right, float top, float bottom)
{
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(left, top);
    glTexCoord2f(0, 1);
    glVertex2f(left, bottom);
    glTexCoord2f(1, 1);
    glVertex2f(right, bottom);
    glTexCoord2f(1, 0);
    glVertex2f(right, top);
    glEnd();
}

// The box goes to glScissor unconverted, so y counts from the bottom edge of the window, unlike
// the drawing coordinates.
void backendScissor(int x, int y, int width, int height)
{
    glScissor(x, y, width, height);
}

// Starts recording a clip shape: what is drawn until backendStencilEnd writes 1 into the cleared
// stencil buffer, while the colour and depth masks keep it off the screen. The matrix pushed here
// is popped there, so the two calls must come in pairs.
void backendStencilBegin(const float* modelView)
{
    glClear(GL_STENCIL_BUFFER_BIT);
    glStencilFunc(GL_ALWAYS, 1, 1);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(modelView);
}

void backendStencilEnd()
{
    glPopMatrix();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // From here on a pixel passes the stencil test only where the shape left a 1, and GL_KEEP
    // stops later drawing from altering the shape.
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void backendBind(uint32_t textureName)
{
    glBindTexture(GL_TEXTURE_2D, textureName);
}

void backendTexturing(bool enable)
{
    if (enable)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
}

const tovelGLBackend& backend()
{
    // Built on the first call and kept for the whole run, so its address is stable: the destructor
    // compares it to tell whether this table is the installed one.
    static const tovelGLBackend table = [] {
        tovelGLBackend b;
        b.color4f = backendColor;
        b.translatef = backendTranslate;
        b.scalef = backendScale;
        b.matrixModeModelView = backendModelView;
        b.quad = backendQuad;
        b.scissor = backendScissor;
        b.stencilClipBegin = backendStencilBegin;
        b.stencilClipEnd = backendStencilEnd;
        b.bindTexture2D = backendBind;
        b.enableTexture2D = backendTexturing;
        return b;
    }();
    return table;
}

// One vertex of the Best light: the colour sums divided by the count as integers.
void lightVertex(const LightVertex& v)
{
    // A count of 0 becomes 1 to avoid dividing by zero. A red sum of 500 over 3 lights gives 166,
    // then 166 / 255 = 0.65; alpha is not a sum and is only scaled.
    const int count = v.count > 0 ? v.count : 1;
    glColor4f((v.red / count) / 255.0f, (v.green / count) / 255.0f, (v.blue / count) / 255.0f,
              v.alpha / 255.0f);
    glVertex2i(v.x, v.y);
}

}  // namespace

void gl_init_state()
{
    glClearColor(0, 0, 0, 1);
    glShadeModel(GL_SMOOTH);
    glClearDepth(1);
    glDepthFunc(GL_LESS);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

EngineGL::EngineGL() : Engine(true)
{
    logPrintf(0, LOG_INFO, "Starting OpenGL engine\n");
    m_screen = nullptr;
    SDL_ShowCursor(SDL_DISABLE);
    // The fields are passed as their own in-out arguments, so they hold the clamped size
    // afterwards.
    resize(m_width, m_height);
    if (!m_screen)
        return;
    // The toolkit settings change only once a window exists; a failed start leaves them as they
    // were.
    tovelGlobalState::m_drawPartialChildren = true;
    tovelGlobalState::m_clipMode = 1;
    tovelSetGLBackend(&backend());
    loadFontsAndSheets();
    SDL_ShowCursor(SDL_ENABLE);
    if (m_arrowCursor)
        SDL_SetCursor(m_arrowCursor);
    gl_init_state();
}

EngineGL::~EngineGL()
{
    logPrintf(0, LOG_INFO, "Closing OpenGL engine\n");
    // Also after a later mode set failed: the fonts were made while the window existed.
    deleteFonts();
    // Only this engine's own table is removed; one installed by other code stays.
    if (tovelGetGLBackend() == &backend())
        tovelSetGLBackend(nullptr);
    // The pixels kept for sprite reloads were decoded for this display.
    clearDecodedSprites();
}

bool EngineGL::isSupported()
{
    return m_screen != nullptr;
}

void EngineGL::resize(int& width, int& height)
{
    clampAndStoreSize(width, height);
    m_videoFlags = WINDOW_FLAGS | (options.fullscreen ? FULLSCREEN_FLAG : 0);
    m_videoModeStamp = static_cast<uint32_t>(time(nullptr));
    m_screen = SDL_SetVideoMode(m_width, m_height, m_bpp, m_videoFlags);
    // Without a window there may be no OpenGL context, so the projection calls must not be
    // reached.
    if (!m_screen) {
        fprintf(stderr, "Could not set %dx%d video mode: %s\n", m_width, m_height, SDL_GetError());
        return;
    }
    setProjection();
}

void EngineGL::setProjection()
{
    glViewport(0, 0, m_width, m_height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is given as m_height and top as 0, which turns y downwards: in a 656 x 520 window,
    // (0, 0) is the top-left corner and (656, 520) the bottom-right.
    glOrtho(0, m_width, m_height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void EngineGL::drawLightmap(const LightVertex* grid, int mode, int columns, int rows, int scale)
{
    if (mode != LIGHT_BEST) {
        Engine::drawLightmap(grid, mode, columns, rows, scale);
        return;
    }
    if (!grid || columns <= 0)
        return;
    glDisable(GL_TEXTURE_2D);
    // Each strip joins row i to the row below, so n rows give n - 1 strips and fewer than two rows
    // draw nothing. With 3 columns the first strip takes vertices 3, 0, 4, 1, 5, 2.
    for (int i = 0; i + 1 < rows; ++i) {
        glBegin(GL_TRIANGLE_STRIP);
        for (int j = 0; j < columns; ++j) {
            lightVertex(grid[j + (i + 1) * columns]);
            lightVertex(grid[j + i * columns]);
        }
        glEnd();
    }
}

void EngineGL::drawRectangle(float x, float y, float width, float height, float red, float green, float blue,
                             float alpha)
{
    glDisable(GL_TEXTURE_2D);
    glColor4f(red / 255, green / 255, blue / 255, alpha / 255);
    glRectf(x, y, x + width, y + height);
    // Back to white, because under OpenGL's default texture mode the current colour multiplies the
    // textures drawn next.
    glColor4f(1, 1, 1, 1);
}

void EngineGL::drawRectangleOutline(float x, float y, float width, float height, float red, float green,
                                    float blue, float alpha, float thickness)
{
    (void)thickness;
    glDisable(GL_TEXTURE_2D);
    glColor4f(red / 255, green / 255, blue / 255, alpha / 255);
    glBegin(GL_LINE_LOOP);
    glVertex2f(x, y);
    glVertex2f(x + width, y);
    glVertex2f(x + width, y + height);
    glVertex2f(x, y + height);
    glEnd();
    glColor4f(1, 1, 1, 1);
}

Sprite* EngineGL::createSprite(const std::string& file, int index)
{
    return new SpriteGL(file, index);
}

Sprite* EngineGL::createBlankSprite(int width, int height, float red, float green, float blue, float alpha)
{
    return new SpriteGL(width, height, red, green, blue, alpha);
}

void EngineGL::flip()
{
    SDL_GL_SwapBuffers();
}

const char* EngineGL::getName()
{
    return "OpenGL";
}

void EngineGL::setScissorTest(bool enabled)
{
    if (enabled)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
}

std::string EngineGL::getVendorAndVersion()
{
    // glGetString returns null on an error, and building a std::string from null is undefined, so
    // each part falls back to an empty one.
    const GLubyte* vendor = glGetString(GL_VENDOR);
    const GLubyte* version = glGetString(GL_VERSION);
    std::string text = vendor ? reinterpret_cast<const char*>(vendor) : "";
    text += " ";
    text += version ? reinterpret_cast<const char*>(version) : "";
    return text;
}
