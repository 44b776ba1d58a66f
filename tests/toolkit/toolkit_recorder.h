/*
 * Drawing hooks, a fake GL table and a fake font turn what the toolkit draws into Call records
 * appended to one shared list, so tests can check output and its order without a window. Nothing
 * is recorded until a test connects these functions, through installEngineHooks or by handing
 * recordingBackend to tovelSetGLBackend. After painting, a test reads the list with calls or
 * callsOf. The list and the toolkit state are both static, so resetToolkitState restores them on
 * either side of a test that uses the fixture.
 */
#ifndef ZUNT_TESTS_TOOLKIT_TOOLKIT_RECORDER_H
#define ZUNT_TESTS_TOOLKIT_TOOLKIT_RECORDER_H

// Recording drawing hooks, a recording GL backend and a fake font for headless toolkit tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/tovel_color.h"
#include "toolkit/tovel_font_registry.h"
#include "toolkit/tovel_gl_backend.h"
#include "toolkit/tovel_global_state.h"

namespace toolkit_test {

// The meaning of a to d depends on kind: left, right, top, bottom for "rect", but size, x, y for
// "text". Arguments a call does not use stay 0.
struct Call {
    std::string kind;  // "rect", "frame", "clip", or a GL call name
    float a = 0, b = 0, c = 0, d = 0;
    tovelColor colour{0, 0, 0, 0};
    std::string text;
};

// Inline with a function-local static, so the translation units of one test program share a single
// list. The reference lets callers clear it.
inline std::vector<Call>& calls()
{
    static std::vector<Call> recorded;
    return recorded;
}

// The colour is copied, so the caller's object may change or die afterwards. A null colour leaves
// 0,0,0,0 in the record.
inline void record(const std::string& kind, float a = 0, float b = 0, float c = 0, float d = 0,
                   const tovelColor* colour = nullptr, const std::string& text = std::string())
{
    Call call;
    call.kind = kind;
    call.a = a;
    call.b = b;
    call.c = c;
    call.d = d;
    if (colour)
        call.colour = *colour;
    call.text = text;
    calls().push_back(call);
}

// Returns copies in recording order, so the result stays valid after calls() is cleared or grows.
inline std::vector<Call> callsOf(const std::string& kind)
{
    std::vector<Call> out;
    for (const Call& c : calls()) {
        if (c.kind == kind)
            out.push_back(c);
    }
    return out;
}

// The order is left, right, top, bottom, not x, y, width, height: a 60 x 20 box at (100, 50)
// arrives as 100, 160, 50, 70.
inline void rectHook(float l, float r, float t, float b, tovelColor* colour)
{
    record("rect", l, r, t, b, colour);
}
inline void frameHook(float l, float r, float t, float b, tovelColor* colour)
{
    record("frame", l, r, t, b, colour);
}
inline void clipHook(float l, float r, float t, float b)
{
    record("clip", l, r, t, b);
}

// Built once, on first use, and kept until the program ends, so its address can be installed as
// the backend.
inline const tovelGLBackend& recordingBackend()
{
    static tovelGLBackend gl = [] {
        tovelGLBackend b;
        b.color4f = [](float r, float g, float bl, float a) {
            tovelColor c(r, g, bl, a);
            record("glColor4f", r, g, bl, a, &c);
        };
        b.translatef = [](float x, float y, float z) { record("glTranslatef", x, y, z); };
        b.scalef = [](float x, float y, float z) { record("glScalef", x, y, z); };
        b.matrixModeModelView = [] { record("glMatrixMode"); };
        b.quad = [](float l, float r, float t, float bt) { record("quad", l, r, t, bt); };
        b.scissor = [](int x, int y, int w, int h) {
            record("glScissor", static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                   static_cast<float>(h));
        };
        // Keeps just the diagonal of the matrix, so m must point to at least 16 floats.
        b.stencilClipBegin = [](const float* m) { record("stencilBegin", m[0], m[5], m[10], m[15]); };
        b.stencilClipEnd = [] { record("stencilEnd"); };
        b.bindTexture2D = [](uint32_t name) { record("glBindTexture", static_cast<float>(name)); };
        // The switch is recorded in the kind, not in an argument, so callsOf can select one
        // direction.
        b.enableTexture2D = [](bool on) { record(on ? "glEnable" : "glDisable"); };
        return b;
    }();
    return gl;
}

// Fake font: records what it draws and measures 6 pixels per byte of the widest line.
inline void fakeRender(const char* text, void* param, float size, float x, float y)
{
    // The font parameter follows the last '@', and readers cut it off there. It must be a C
    // string.
    record("text", size, x, y, 0, nullptr, std::string(text) + "@" + static_cast<const char*>(param));
}
// The size argument has no influence. "ab\ncd" measures 12, since a newline restarts the line and
// adds no width; an empty text measures 0.
inline float fakeSize(const char* text, void*, float)
{
    float widest = 0, line = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            line = 0;
            continue;
        }
        line += 6;
        if (line > widest)
            widest = line;
    }
    return widest;
}
inline void fakeColor(void*, tovelColor* colour)
{
    record("fontColor", 0, 0, 0, 0, colour);
}

// Puts every member of the toolkit state back to its start value and clears the recording.
inline void resetToolkitState()
{
    typedef tovelGlobalState S;
    S::m_windowTitleBarColor = tovelColor(0, 0, 1, 1);
    S::m_windowTitleColor = tovelColor(1, 1, 1, 1);
    S::m_windowSkin = S::m_buttonSkin = S::m_buttonPressedSkin = S::m_textboxSkin = nullptr;
    for (auto& skin : S::m_scrollbarSkins)
        skin = nullptr;
    S::m_buttonTextColor = S::m_buttonHighlightTextColor = S::m_panelTextColor = S::m_textboxTextColor =
        tovelColor(1, 1, 1, 1);
    S::m_screenWidth = S::m_screenHeight = 0;
    S::m_lastMouseDown = tovelPoint(0, 0);
    S::m_clipMode = 0;
    S::m_focusedObject = nullptr;
    S::m_useTranslate = true;
    S::m_translation = tovelPoint(0, 0);
    S::m_drawPartialChildren = true;
    S::m_focusFrame = false;
    S::m_glColors = true;
    S::m_paintRectHook = S::m_paintFrameHook = nullptr;
    S::m_clipHook = nullptr;
    S::m_dragParent = nullptr;
    tovelSetGLBackend(nullptr);
    // Cleared last, so nothing recorded while the state is being restored can survive into a test.
    calls().clear();
}

// Base fixture: clean state before and after, the engine-like setup (hooks, accumulated translation)
// on request.
class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override { resetToolkitState(); }
    void TearDown() override { resetToolkitState(); }

    // Call it after SetUp, because the reset removes the hooks and turns both flags back on.
    void installEngineHooks()
    {
        tovelGlobalState::m_paintRectHook = rectHook;
        tovelGlobalState::m_paintFrameHook = frameHook;
        tovelGlobalState::m_clipHook = clipHook;
        tovelGlobalState::m_useTranslate = false;
        tovelGlobalState::m_glColors = false;
    }
};

}  // namespace toolkit_test

#endif
