/*
 * Holds what the engines share: window size, fonts, sheets, cursors, frame counter, text layout
 * and the light map. The constructor installs the toolkit hooks and registers font entries without
 * pictures; loadFontsAndSheets then supplies glyphs, sheet and cursors through createSprite. Text
 * is drawn by first setting the colour on the shared font and then rendering, so the two steps
 * belong together. Some drawing methods here do nothing and leave the work to an engine that
 * overrides them.
 */
#include "render/engine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/globals.h"
#include "app/logger.h"
#include "app/options.h"
#include "render/default_cursor.h"
#include "render/object_type_sprites.h"
#include "render/skin_sheet.h"
#include "render/sprite.h"
#include "render/zunt_font.h"
#include "toolkit/tovel_font_registry.h"
#include "toolkit/tovel_global_state.h"

#include "app/error_box.h"

namespace {

// The same names as given to initFont; the destructor unregisters the fonts by them.
const char* const FONT_NAMES[4] = {"system", "minifont", "aafont", "gamefont"};
const int MIN_WINDOW_WIDTH = 656;

// Picks the font's colour from a colour-cube byte; 215 is white and selects the plain glyphs.
void selectColourByte(const char* font, uint8_t colour)
{
    tovelFontEntry* entry = tovelLookupFont(font ? font : "");
    // An entry has no font object before loadFontsAndSheets or after deleteFonts; the colour is
    // then left alone.
    if (!entry || !entry->m_param)
        return;
    ZUNTFont* f = static_cast<ZUNTFont*>(entry->m_param);
    if (colour == 215) {
        f->resetColor();
        return;
    }
    // Splits the byte into three parts from 0 to 5 and scales them to 0..1: 180 becomes 1, 0, 0.
    f->setColor((colour / 36) / 5.0f, ((colour / 6) % 6) / 5.0f, (colour % 6) / 5.0f);
}

void selectColourRGB(const char* font, float red, float green, float blue)
{
    tovelFontEntry* entry = tovelLookupFont(font ? font : "");
    if (!entry || !entry->m_param)
        return;
    ZUNTFont* f = static_cast<ZUNTFont*>(entry->m_param);
    // The components are on the 0..255 scale, but exactly 1, 1, 1 selects the plain glyphs.
    if (red == 1 && green == 1 && blue == 1)
        f->resetColor();
    else
        f->setColor(red / 255, green / 255, blue / 255);
}

}  // namespace

// The toolkit passes edges and colour parts up to 1, the engine wants a corner, a size and parts
// up to 255: left 10 and right 30 become a width of 20.
void engine_paint_rect(float left, float right, float top, float bottom, tovelColor* colour)
{
    if (!currentEngine || !colour)
        return;
    currentEngine->drawRectangle(static_cast<int>(left), static_cast<int>(top),
                                 static_cast<int>(right - left), static_cast<int>(bottom - top),
                                 colour->r * 255, colour->g * 255, colour->b * 255, colour->a * 255);
}

void engine_paint_rect_lines(float left, float right, float top, float bottom, tovelColor* colour)
{
    if (!currentEngine || !colour)
        return;
    currentEngine->drawRectangleOutline(static_cast<int>(left), static_cast<int>(top),
                                        static_cast<int>(right - left), static_cast<int>(bottom - top),
                                        colour->r * 255, colour->g * 255, colour->b * 255, colour->a * 255,
                                        1);
}

Engine::Engine() : Engine(false) {}

Engine::Engine(bool openGL) : m_openGL(openGL)
{
    installObjectTypeSprites();
    installSkinSheetHooks();
    // The hooks are global and not tied to this object; they look up currentEngine at each call
    // and do nothing while it is null.
    tovelGlobalState::m_paintRectHook = engine_paint_rect;
    tovelGlobalState::m_paintFrameHook = engine_paint_rect_lines;
    tovelGlobalState::m_windowTitleColor.r = 0.6f;
    tovelGlobalState::m_windowTitleColor.g = 0.6f;
    tovelGlobalState::m_windowTitleColor.b = 0.6f;
    tovelGlobalState::m_useTranslate = false;
    // Copies, because resize changes its arguments to the clamped size; it also writes that size
    // back to the options.
    int width = options.width;
    int height = options.height;
    Engine::resize(width, height);
    m_screen = nullptr;
    m_bpp = options.bpp;
    initFont(m_fontSystem, "system");
    initFont(m_fontMini, "minifont");
    initFont(m_fontAA, "aafont");
    initFont(m_fontGame, "gamefont");
    // The destructor deletes or frees these, so they must be null in case loadFontsAndSheets never
    // runs.
    m_uiSheet = nullptr;
    m_lightSprite = nullptr;
    m_arrowCursor = nullptr;
    m_crosshairCursor = nullptr;
    m_fps = 0;
    // The first engine makes the default cursor known; a later one puts it back in place of its
    // predecessor's.
    restoreDefaultCursor();
    frameCount = 0;
    m_fpsLastTick = SDL_GetTicks();
}

Engine::~Engine()
{
    for (const char* name : FONT_NAMES)
        tovelRemoveFont(name);
    delete m_uiSheet;
    delete m_lightSprite;
    // SDL makes the default cursor current again when a current cursor is freed.
    if (m_arrowCursor)
        SDL_FreeCursor(m_arrowCursor);
    if (m_crosshairCursor)
        SDL_FreeCursor(m_crosshairCursor);
}

void Engine::initFont(tovelFontEntry*& field, const char* name)
{
    field = tovelAddFont(name);
    // After a failure the field stays null and construction goes on, which is why later code tests
    // each entry.
    if (!field) {
        std::string text = std::string("Cannot load font '") + name + "'.";
        show_error_box(text, "Error loading font");
        return;
    }
    field->SetRenderFunc(zuntfont_render);
    field->SetSizeFunc(zuntfont_size);
    field->SetColorFunc(zuntfont_color);
}

void Engine::loadFontsAndSheets()
{
    struct {
        tovelFontEntry* entry;
        int picture;
    } fonts[4] = {{m_fontSystem, 2}, {m_fontMini, 5}, {m_fontAA, 7}, {m_fontGame, 4}};
    for (auto& f : fonts) {
        ZUNTFont* font = new ZUNTFont("Lumeth.pic", f.picture, createSprite("Lumeth.pic", f.picture));
        // The entry carries the font until deleteFonts; with no entry to carry it, the font is
        // deleted at once.
        if (f.entry)
            f.entry->SetFontParam(font);
        else
            delete font;
    }
    // The plain glyphs of these two fonts are toned down to three quarters.
    for (tovelFontEntry* entry : {m_fontSystem, m_fontAA}) {
        ZUNTFont* font = entry ? static_cast<ZUNTFont*>(entry->m_param) : nullptr;
        if (font && font->m_plainSprite)
            font->m_plainSprite->setColor(0.75f, 0.75f, 0.75f);
    }
    m_uiSheet = createSprite("Lumeth.pic", 3);
    m_lightSprite = createSprite("Lumeth.pic", 6);
    // Both cursors are cut from the sheet, so without it they stay null.
    if (m_uiSheet) {
        // Skin parts and icons are small pieces of the sheet.
        m_uiSheet->useAsSheet();
        m_arrowCursor = m_uiSheet->createCursor(290, 12, 11, 19, 1, 1);
        m_crosshairCursor = m_uiSheet->createCursor(310, 12, 19, 19, 9, 9);
    }
}

void Engine::deleteFonts()
{
    for (tovelFontEntry* entry : {m_fontSystem, m_fontMini, m_fontAA, m_fontGame}) {
        if (!entry)
            continue;
        delete static_cast<ZUNTFont*>(entry->m_param);
        // Clearing the pointer lets the colour functions skip the font, and makes a second call
        // harmless.
        entry->SetFontParam(nullptr);
    }
}

// Only raises the size, never lowers it, and changes the caller's variables.
void Engine::clampWindowSize(int& width, int& height)
{
    if (width < MIN_WINDOW_WIDTH)
        width = MIN_WINDOW_WIDTH;
    // The game screen lays the console out at least 168 high, so a lower console height still
    // asks for that much; in 64 bits, so that no console height overflows.
    const int64_t console = std::max(options.consoleh, Options::MIN_CONSOLE_HEIGHT);
    // Capped at the largest int, so the cast below keeps its value.
    const int64_t least = std::min<int64_t>(console + Options::CONSOLE_EXTRA_HEIGHT, INT32_MAX);
    if (height < least)
        height = static_cast<int>(least);
}

// Engine, toolkit and options must agree on the size, so all three are set here together.
void Engine::clampAndStoreSize(int& width, int& height)
{
    clampWindowSize(width, height);
    m_width = width;
    m_height = height;
    tovelGlobalState::m_screenWidth = static_cast<float>(width);
    tovelGlobalState::m_screenHeight = static_cast<float>(height);
    options.width = width;
    options.height = height;
}

void Engine::resize(int& width, int& height)
{
    clampAndStoreSize(width, height);
}

void Engine::updateFPS()
{
    uint32_t now = SDL_GetTicks();
    // Until a full second has passed the frames just go on counting.
    if (now < m_fpsLastTick + 1000)
        return;
    m_fpsLastTick = now;
    // The figure is the number of frames counted since the last update.
    m_fps = frameCount * 1000.0f / 1000.0f;
    frameCount = 0;
    char caption[64];
    snprintf(caption, sizeof caption, "ZUNT v0.3.2 - fps: %g", m_fps);
    SDL_WM_SetCaption(caption, "ZUNT v0.3.2");
}

void Engine::drawLightmap(const LightVertex* grid, int mode, int columns, int rows, int scale)
{
    if (!grid || columns <= 0 || rows <= 0)
        return;
    // Side of one tile in whole pixels.
    const float tile = std::floor(scale * 32.0f);
    if (mode == LIGHT_BETTER) {
        for (int c = 0; c < columns; ++c) {
            for (int r = 0; r < rows; ++r) {
                // The grid is stored row by row, so a step down is columns entries.
                const LightVertex& v = grid[c + r * columns];
                drawRectangle(v.x, v.y, tile, tile, v.red, v.green, v.blue, v.alpha);
            }
        }
    } else if (mode == LIGHT_SIMPLE && m_lightSprite) {
        for (int c = 0; c < columns; ++c) {
            for (int r = 0; r < rows; ++r) {
                const LightVertex& v = grid[c + r * columns];
                // Picks one of eight 32 pixel pictures by alpha: 255 gives 0, 128 gives 3 and so
                // source x 96. Alpha 0 gives 8, past the last picture, and draws nothing.
                int k = static_cast<int>(std::floor(8 - (v.alpha / 255.0f) * 8));
                if (k <= 7)
                    m_lightSprite->stretchBlit(v.x, v.y, 32.0f * k, 0, 32, 32, tile, tile);
            }
        }
    }
}

void Engine::drawRectangleOutline(float, float, float, float, float, float, float, float, float) {}

void Engine::drawText(const char* text, const char* font, int x, int y, uint8_t colour)
{
    // The font keeps its colour between calls, so it has to be set before each rendering.
    selectColourByte(font, colour);
    tovelFontRender(text ? text : "", font ? font : "", static_cast<float>(x), static_cast<float>(y));
}

float Engine::measureText(const char* text, const char* font)
{
    return tovelFontSize(text ? text : "", font ? font : "", 10);
}

namespace {

// Lines cut at their line feeds, each centred on x by its width in "gamefont"; a remainder that
// starts with a line feed is drawn as one block.
void drawCentredLines(const char* text, const char* font, int x, int y)
{
    std::string rest = text ? text : "";
    float row = static_cast<float>(y);
    for (;;) {
        // For "a\n\nb" the first pass draws "a", and the rest, "\nb", goes out in one call that
        // ends the loop.
        if (!rest.empty() && rest[0] == '\n') {
            float w = tovelFontSize(rest, "gamefont", 10);
            tovelFontRender(rest, font ? font : "", x - w / 2, row);
            return;
        }
        size_t feed = rest.find('\n');
        std::string line = feed == std::string::npos ? rest : rest.substr(0, feed);
        float w = tovelFontSize(line, "gamefont", 10);
        tovelFontRender(line, font ? font : "", x - w / 2, row);
        // The last line has no line feed after it; an empty text also ends here.
        if (feed == std::string::npos)
            return;
        rest = rest.substr(feed + 1);
        // Lines are 12 pixels apart.
        row += 12;
    }
}

}  // namespace

void Engine::drawTextCenteredRGB(const char* text, const char* font, int x, int y, float red, float green,
                                 float blue)
{
    // Unlike drawTextCentered, this keeps x and y as given, even outside the window.
    selectColourRGB(font, red, green, blue);
    drawCentredLines(text, font, x, y);
}

void Engine::drawTextCentered(const char* text, const char* font, int x, int y, uint8_t colour)
{
    // The right limit is applied last and wins: in a window 800 wide, a text of 100 gets x 524 at
    // most, and a very wide text may end up left of 1.
    x = std::max(x, 1);
    x = std::min(x, m_width - static_cast<int>(measureText(text, font)) - 176);
    y = std::max(y, 1);
    selectColourByte(font, colour);
    drawCentredLines(text, font, x, y);
}

void Engine::drawTextClamped(const char* text, const char* font, int x, int y, float red, float green,
                             float blue)
{
    // The same limits as in drawTextCentered, but here x is the left edge of the text and line
    // feeds are not split.
    x = std::max(x, 1);
    x = std::min(x, m_width - static_cast<int>(measureText(text, font)) - 176);
    y = std::max(y, 1);
    selectColourRGB(font, red, green, blue);
    tovelFontRender(text ? text : "", font ? font : "", static_cast<float>(x), static_cast<float>(y));
}

void Engine::resetClipping() {}

void Engine::setClipping(int, int, int, int)
{
    // Static, so the warning appears once per run, however many engines are made.
    static bool warned = false;
    if (warned)
        return;
    warned = true;
    printf("warning: engine %s did not redefine %s\n", getName(),
           "virtual void Engine::setClipping(int, int, int, int)");
}

const char* Engine::getName()
{
    return "Unknown";
}

void Engine::placeWindowTopLeft() {}

void Engine::reloadSkin()
{
    // The old sheet is gone after this, so a pointer to it must not be kept across the call. The
    // cursors are not cut again and stay as they were.
    delete m_uiSheet;
    m_uiSheet = createSprite("Lumeth.pic", 3);
    if (m_uiSheet)
        m_uiSheet->useAsSheet();
}
