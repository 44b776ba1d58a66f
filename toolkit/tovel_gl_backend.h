#ifndef ZUNT_TOOLKIT_TOVEL_GL_BACKEND_H
#define ZUNT_TOOLKIT_TOVEL_GL_BACKEND_H

#include <cstdint>

// The OpenGL calls the toolkit makes where no engine hook takes their place. The OpenGL engine
// installs a filled-in table with tovelSetGLBackend; until then (and for any null entry) the
// toolkit makes no call at all, so it runs without a GL context and never links GL itself.
struct tovelGLBackend {
    void (*color4f)(float r, float g, float b, float a) = nullptr;  // glColor4f
    void (*translatef)(float x, float y, float z) = nullptr;  // glTranslatef
    void (*scalef)(float x, float y, float z) = nullptr;  // glScalef
    void (*matrixModeModelView)() = nullptr;  // glMatrixMode(GL_MODELVIEW)
    // One quad (left, top) (left, bottom) (right, bottom) (right, top) with texture coordinates
    // (0, 0) (0, 1) (1, 1) (1, 0).
    void (*quad)(float left, float right, float top, float bottom) = nullptr;
    void (*scissor)(int x, int y, int width, int height) = nullptr;  // glScissor
    // Stencil clip, first half: clear the stencil buffer, stencil function GL_ALWAYS 1/1, operation
    // GL_REPLACE for all three cases, colour and depth writes off, model-view mode, push the matrix
    // and load the given column-major matrix. The toolkit then fills the clip rectangle.
    void (*stencilClipBegin)(const float* modelView) = nullptr;
    // Second half: pop the matrix, colour and depth writes on, stencil function GL_EQUAL 1/1,
    // operation GL_KEEP for all three cases.
    void (*stencilClipEnd)() = nullptr;
    void (*bindTexture2D)(uint32_t textureName) = nullptr;  // glBindTexture(GL_TEXTURE_2D, n)
    void (*enableTexture2D)(bool enable) = nullptr;  // glEnable/glDisable(GL_TEXTURE_2D)
};

// Installs the table (not copied; it must outlive its use). Null removes it.
void tovelSetGLBackend(const tovelGLBackend* backend);
// The installed table, or null.
const tovelGLBackend* tovelGetGLBackend();

#endif
