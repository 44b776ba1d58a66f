/*
 * Finds fonts by name in one shared list and forwards drawing, measuring and colouring to their
 * callbacks. A font is added first, then given its functions and parameter through the returned
 * entry. Rendering tries the callbacks in a fixed order; those without a size argument are served
 * by scaling the GL matrix and dividing the coordinates, or by multiplying the measured width.
 */
#include "toolkit/tovel_font_registry.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "toolkit/tovel_gl_backend.h"
#include "toolkit/tovel_global_state.h"

namespace {

// A local static is built on first use, so fonts can be registered even from another file's static
// initialiser.
std::vector<std::unique_ptr<tovelFontEntry>>& registry()
{
    static std::vector<std::unique_ptr<tovelFontEntry>> fonts;
    return fonts;
}

void glMatrixModeModelView()
{
    const tovelGLBackend* gl = tovelGetGLBackend();
    if (gl && gl->matrixModeModelView)
        gl->matrixModeModelView();
}

void glScale(float factor)
{
    const tovelGLBackend* gl = tovelGetGLBackend();
    if (gl && gl->scalef)
        gl->scalef(factor, factor, factor);
}

}  // namespace

tovelFontEntry* tovelAddFont(const std::string& name)
{
    if (tovelLookupFont(name))
        return nullptr;
    // The vector holds pointers, so an entry keeps its address while the list grows; the pointer
    // returned here stays valid until tovelRemoveFont erases the entry.
    registry().push_back(std::make_unique<tovelFontEntry>(name));
    return registry().back().get();
}

bool tovelRemoveFont(const std::string& name)
{
    auto& fonts = registry();
    for (auto it = fonts.begin(); it != fonts.end(); ++it) {
        if ((*it)->m_name == name) {
            fonts.erase(it);
            return true;
        }
    }
    return false;
}

tovelFontEntry* tovelLookupFont(const std::string& name)
{
    for (auto& entry : registry()) {
        if (entry->m_name == name)
            return entry.get();
    }
    return nullptr;
}

bool tovelFontRender(const std::string& text, const std::string& font, float size, float x, float y)
{
    // Selected before any callback runs, so that the scaling below acts on the model-view matrix.
    if (tovelGlobalState::m_glColors)
        glMatrixModeModelView();
    tovelFontEntry* entry = tovelLookupFont(font);
    if (!entry) {
        std::printf("*** tovelFontRender: Font %s not loaded\n", font.c_str());
        return false;
    }
    const char* str = text.c_str();
    if (entry->m_renderBool)
        return entry->m_renderBool(str, entry->m_param, size, x, y);
    if (entry->m_renderUnitBool) {
        // Dividing cancels the scale: at size 20, x = 100 is passed as 5 and lands at 100. Nothing
        // is pushed, so the inverse scale, 0.05, brings the matrix back; size must not be 0.
        if (tovelGlobalState::m_glColors)
            glScale(size);
        bool drawn = entry->m_renderUnitBool(str, entry->m_param, x / size, y / size);
        if (tovelGlobalState::m_glColors)
            glScale(1 / size);
        return drawn;
    }
    if (entry->m_render) {
        entry->m_render(str, entry->m_param, size, x, y);
        // A void callback reports nothing, so the draw counts as successful.
        return true;
    }
    if (entry->m_renderUnit) {
        if (tovelGlobalState::m_glColors)
            glScale(size);
        entry->m_renderUnit(str, entry->m_param, x / size, y / size);
        if (tovelGlobalState::m_glColors)
            glScale(1 / size);
        return true;
    }
    std::printf("*** tovelFontRender: Font %s not renderable\n", font.c_str());
    return false;
}

bool tovelFontRender(const std::string& text, const std::string& font, float x, float y)
{
    return tovelFontRender(text, font, 10, x, y);
}

float tovelFontSize(const std::string& text, const std::string& font, float size)
{
    tovelFontEntry* entry = tovelLookupFont(font);
    if (!entry) {
        std::printf("*** tovelFontSize: Font %s not found\n", font.c_str());
        return 0;
    }
    if (entry->m_sizeFunc)
        return entry->m_sizeFunc(text.c_str(), entry->m_param, size);
    if (entry->m_sizeFuncUnit)
        return entry->m_sizeFuncUnit(text.c_str(), entry->m_param) * size;
    return 0;
}

float tovelFontSize(const std::string& text, const std::string& font)
{
    return tovelFontSize(text, font, 10);
}

tovelColor tovelFontColor(const std::string& font)
{
    tovelFontEntry* entry = tovelLookupFont(font);
    if (!entry) {
        std::printf("*** tovelFontColor: Font %s not found\n", font.c_str());
        return tovelColor(1, 1, 1, 1);
    }
    return entry->m_color;
}

void tovelFontColor(const std::string& font, tovelColor* colour)
{
    tovelFontEntry* entry = tovelLookupFont(font);
    if (!entry) {
        std::printf("*** tovelFontColor: Font %s not found\n", font.c_str());
        return;
    }
    // Stored first, so the getter reports it even for a font without a colour function; colour
    // must not be null.
    entry->m_color = *colour;
    if (entry->m_colorFunc)
        entry->m_colorFunc(entry->m_param, colour);
}

// Empty text counts as one line, and a trailing line feed adds one more.
int tovelCountLines(const std::string& text)
{
    int lines = 1;
    for (char c : text) {
        if (c == '\n')
            ++lines;
    }
    return lines;
}
