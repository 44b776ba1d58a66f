#include "modes/gm_main_menu.h"

#include "app/globals.h"
#include "app/logger.h"
#include "render/engine.h"
#include "render/engine_gl.h"
#include "render/sprite.h"
#include "render/zunt_font.h"
#include "toolkit/tovel_font_registry.h"
#include "toolkit/tovel_gl_backend.h"
#include "toolkit/tovel_global_state.h"

namespace {

// The main-menu panel and its buttons, in panel coordinates.
constexpr float PANEL_WIDTH = 118;
constexpr float PANEL_HEIGHT = 170;
constexpr float PANEL_LEFT = 60;
constexpr float PANEL_BOTTOM_GAP = 240;
constexpr tovelColor PANEL_COLOUR{0.4f, 0.4f, 0.4f, 1};

constexpr float BUTTON_WIDTH = 84;
constexpr float BUTTON_HEIGHT = 20;
constexpr tovelColor BUTTON_COLOUR{0.8f, 0.8f, 0.8f, 1};
const char* const BUTTON_FONT = "minifont";
constexpr float BUTTON_FONT_SIZE = 8;

struct ButtonLook {
    const char* caption;
    float x, y;
};

const ButtonLook BUTTONS[] = {
    {"Enter Game", 16, 16}, {"Network Options", 16, 46}, {"Options", 16, 76},
    {"Info", 16, 106},      {"Exit Game", 16, 136},
};

ZUNTFont* fontObject(const char* name)
{
    tovelFontEntry* entry = tovelLookupFont(name);
    return entry ? static_cast<ZUNTFont*>(entry->m_param) : nullptr;
}

// Drawing is limited to a widget's own rectangle, as the toolkit clips a widget: through the clip
// hook, or with the OpenGL scissor box.
void clipTo(float x, float y, float width, float height)
{
    if (tovelGlobalState::m_clipHook) {
        tovelGlobalState::m_clipHook(x, x + width, y, y + height);
        return;
    }
    // The scissor box: truncated edges, the origin at the window's bottom-left corner.
    const tovelGLBackend* gl = tovelGetGLBackend();
    if (tovelGlobalState::m_clipMode != 1 || !gl || !gl->scissor)
        return;
    int left = static_cast<int>(x);
    int right = static_cast<int>(x + width);
    int top = static_cast<int>(y);
    int bottom = static_cast<int>(y + height);
    gl->scissor(left, static_cast<int>(tovelGlobalState::m_screenHeight) - bottom, right - left,
                bottom - top);
}

void fillRect(float x, float y, float width, float height, const tovelColor& colour)
{
    currentEngine->drawRectangle(x, y, width, height, colour.r * 255, colour.g * 255, colour.b * 255,
                                 colour.a * 255);
}

// A flat button with its caption centred in the button's own (white) text colour; a caption wider
// than the button is cut at its edges.
void paintButton(const ButtonLook& button, float panelX, float panelY)
{
    float x = panelX + button.x;
    float y = panelY + button.y;
    clipTo(x, y, BUTTON_WIDTH, BUTTON_HEIGHT);
    fillRect(x, y, BUTTON_WIDTH, BUTTON_HEIGHT, BUTTON_COLOUR);

    tovelColor previous = tovelFontColor(BUTTON_FONT);
    tovelColor textColour;
    tovelFontColor(BUTTON_FONT, &textColour);
    float tx = x + BUTTON_WIDTH / 2 - tovelFontSize(button.caption, BUTTON_FONT, BUTTON_FONT_SIZE) / 2;
    float ty = y + BUTTON_HEIGHT / 2 - tovelCountLines(button.caption) * BUTTON_FONT_SIZE / 2;
    tovelFontRender(button.caption, BUTTON_FONT, BUTTON_FONT_SIZE, tx, ty);
    tovelFontColor(BUTTON_FONT, &previous);
}

}  // namespace

GM_MainMenu::GM_MainMenu()
{
    logPrintf(0, LOG_INFO, "Starting main menu...\n");

    if (currentEngine && currentEngine->m_arrowCursor)
        SDL_SetCursor(currentEngine->m_arrowCursor);

    if (ZUNTFont* mini = fontObject("minifont"))
        mini->resetColor();
    if (ZUNTFont* system = fontObject("system"))
        system->setColor(0.75f, 0.75f, 0.75f);

    if (currentEngine) {
        m_background = currentEngine->createSprite("Lumeth.pic", 0);
        if (m_background && !m_background->hasImage()) {
            delete m_background;
            m_background = nullptr;
        }
        if (m_background) {
            m_backgroundWidth = m_background->getWidth();
            m_backgroundHeight = m_background->getHeight();
        }
    }

    onResize(tovelGlobalState::m_screenWidth, tovelGlobalState::m_screenHeight);
    redrawScene();
}

// The sprite holds only its own surfaces, so it may outlive the engine (which main deletes first).
GM_MainMenu::~GM_MainMenu()
{
    delete m_background;
}

void GM_MainMenu::renderScene()
{
    if (currentEngine && currentEngine->isOpenGL())
        redrawScene();
}

void GM_MainMenu::redrawScene()
{
    if (!currentEngine)
        return;
    currentEngine->resetClipping();
    if (m_background)
        m_background->stretchBlit(0, 0, 0, 0, m_backgroundWidth, m_backgroundHeight,
                                  tovelGlobalState::m_screenWidth, tovelGlobalState::m_screenHeight);
    paintDesktop();
}

void GM_MainMenu::paintDesktop()
{
    if (!currentEngine)
        return;
    // With OpenGL the scissor test is on while the desktop paints.
    EngineGL* gl = currentEngine->isOpenGL() ? static_cast<EngineGL*>(currentEngine) : nullptr;
    if (gl)
        gl->setScissorTest(true);
    clipTo(0, 0, tovelGlobalState::m_screenWidth, tovelGlobalState::m_screenHeight);
    clipTo(m_panelX, m_panelY, PANEL_WIDTH, PANEL_HEIGHT);
    fillRect(m_panelX, m_panelY, PANEL_WIDTH, PANEL_HEIGHT, PANEL_COLOUR);
    for (const ButtonLook& button : BUTTONS)
        paintButton(button, m_panelX, m_panelY);
    if (gl)
        gl->setScissorTest(false);
}

void GM_MainMenu::mouseEvent(const SDL_Event& event)
{
    (void)event;
    if (currentEngine)
        currentEngine->resetClipping();
    if (currentGameMode == this)
        redrawScene();
}

void GM_MainMenu::keyPress(int key)
{
    if (key == 0)
        return;
    paintDesktop();
}

void GM_MainMenu::onResize(float width, float height)
{
    (void)width;
    (void)height;
    m_panelX = PANEL_LEFT;
    m_panelY = tovelGlobalState::m_screenHeight - PANEL_BOTTOM_GAP;
    redrawScene();
}

void GM_MainMenu::onQuitRequest()
{
    programRunning = false;
}

void GM_MainMenu::onExitClick(tovelPoint* position, tovelContainer* sender)
{
    (void)position;
    (void)sender;
    programRunning = false;
}
