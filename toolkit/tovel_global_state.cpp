/*
 * Turns the toolkit's basic drawing requests into engine hooks or GL table calls, according to
 * static settings. A paint hook replaces the GL path entirely, and with neither hook nor table the
 * request is dropped. The one global object seeds std::rand in its constructor.
 */
#include "toolkit/tovel_global_state.h"

#include <cstdlib>
#include <ctime>

#include "toolkit/tovel_gl_backend.h"

tovelGlobalState tovelGlobalStateObject;

tovelGlobalState::tovelGlobalState()
{
    // Widget identity numbers come from this generator.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

tovelGlobalState::~tovelGlobalState() {}

void tovelGlobalState::PaintRect(float left, float right, float top, float bottom, tovelColor* colour)
{
    if (m_paintRectHook) {
        m_paintRectHook(left, right, top, bottom, colour);
        return;
    }
    const tovelGLBackend* gl = tovelGetGLBackend();
    if (!gl)
        return;
    // A null colour or a negative alpha leaves the current GL colour in force; the overload
    // without a colour passes alpha -1 for this.
    if (colour && colour->a >= 0 && gl->color4f)
        gl->color4f(colour->r, colour->g, colour->b, colour->a);
    if (gl->quad)
        gl->quad(left, right, top, bottom);
}

void tovelGlobalState::PaintRect(tovelRect* rect, tovelColor* colour)
{
    PaintRect(rect->left, rect->right, rect->top, rect->bottom, colour);
}

void tovelGlobalState::PaintRect(float left, float right, float top, float bottom)
{
    tovelColor keep(-1, -1, -1, -1);
    PaintRect(left, right, top, bottom, &keep);
}

void tovelGlobalState::PaintFrame(float left, float right, float top, float bottom, tovelColor* colour)
{
    if (m_paintFrameHook)
        m_paintFrameHook(left, right, top, bottom, colour);
}

void tovelGlobalState::SetColor(float r, float g, float b, float a)
{
    if (!m_glColors)
        return;
    const tovelGLBackend* gl = tovelGetGLBackend();
    if (gl && gl->color4f)
        gl->color4f(r, g, b, a);
}

void tovelGlobalState::Translate(float x, float y, float z)
{
    if (m_useTranslate) {
        const tovelGLBackend* gl = tovelGetGLBackend();
        if (gl && gl->translatef)
            gl->translatef(x, y, z);
        return;
    }
    // Without matrix translation the offsets add up here and z is dropped: moving by 5 and then by
    // -5 returns to the start.
    m_translation.x += x;
    m_translation.y += y;
}
