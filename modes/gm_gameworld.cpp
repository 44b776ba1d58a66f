#include "modes/gm_gameworld.h"

#include <SDL/SDL.h>
#include <cstdio>
#include <ctime>

#include "app/clipboard.h"
#include "app/globals.h"
#include "app/options.h"
#include "net/connection.h"
#include "net/protocol_game.h"
#include "render/engine.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/tovel_point.h"
#include "toolkit/widgets/popup.h"
#include "ui/game/console.h"
#include "ui/game/console_entry.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/thing.h"

int lastMouseButton = 1;

namespace {

// The game screen's right-hand column.
constexpr int SIDEBAR_WIDTH = 176;

GM_Gameworld* currentWorld()
{
    return dynamic_cast<GM_Gameworld*>(currentGameMode);
}

// A client line in the active console: no speaker, white, now, no level.
void tellActiveConsole(GM_Gameworld* world, const char* text)
{
    if (!world->m_activeConsole)
        return;
    ConsoleEntry entry;
    entry.m_text = text;
    entry.m_color = 215;
    entry.m_time = time(nullptr);
    entry.m_level = -1;
    world->m_activeConsole->insertEntry(entry);
}

void hideUserDataWindow(tovelContainer* button)
{
    if (tovelContainer* window = button ? static_cast<tovelContainer*>(button->GetUserData()) : nullptr)
        window->SetVisible(false);
}

}  // namespace

GM_Gameworld::GM_Gameworld()
{
    if (currentConnection)
        m_protocol = dynamic_cast<ProtocolGame*>(currentConnection->getProtocol());
    m_activeConsole = createConsole(0, "");
}

GM_Gameworld::~GM_Gameworld()
{
    if (m_popup) {
        m_desktop.RemoveChildLater(&m_popup->m_panel);
        m_desktop.ApplyPendingRemovals();
        delete m_popup;
        m_popup = nullptr;
    }
    for (Console* console : m_consoles)
        delete console;
}

void GM_Gameworld::renderScene()
{
    m_mapUI.renderScene();
    if (m_popup && m_popup->m_done) {
        printf("Removing popup\n");
        m_desktop.RemoveChildLater(&m_popup->m_panel);
        m_desktop.ApplyPendingRemovals();
        delete m_popup;
        m_popup = nullptr;
    }
    m_desktop.Paint();
    if (currentEngine)
        currentEngine->resetClipping();
}

void GM_Gameworld::onResize(float width, float height)
{
    GameModeOptions::onResize(width, height);
    m_mapUI.m_width = static_cast<int>(width) - SIDEBAR_WIDTH;
    m_mapUI.m_height = static_cast<int>(height) - options.consoleh;
}

void GM_Gameworld::openPopup(PopupFiller filler, void* data, void* extra)
{
    if (m_popup) {
        m_popup->m_done = true;
        return;
    }
    if (!filler)
        return;
    if (!m_popupAllowed) {
        m_popupAllowed = true;
        return;
    }
    m_popup = new Popup();
    m_popup->m_subject = data;
    m_desktop.AddChild(&m_popup->m_panel);
    filler(m_popup, data, extra);
    m_popup->applyWidth();

    // Right of and below the pointer, flipped left or up at the window's edges.
    float x = static_cast<float>(pointerX);
    float y = static_cast<float>(pointerY);
    const float w = m_popup->m_panel.GetWidth();
    const float h = m_popup->m_panel.GetHeight();
    if (x + w > tovelGlobalState::m_screenWidth)
        x -= w;
    if (y + h > tovelGlobalState::m_screenHeight)
        y -= h;
    m_popup->m_panel.SetPosition(x, y);
}

void GM_Gameworld::beginUseWith(Thing* item, int stackPos, const Position& pos)
{
    if (!item)
        return;
    m_useWithItemId = static_cast<uint16_t>(item->getId());
    m_useWithPos = pos;
    m_useWithStackPos = stackPos;
    if (currentEngine && currentEngine->m_crosshairCursor)
        SDL_SetCursor(currentEngine->m_crosshairCursor);
}

Console* GM_Gameworld::createConsole(int channelId, const std::string& name)
{
    Console* console = channelId != 0  ? new Console(channelId)
                       : !name.empty() ? new Console(name)
                                       : new Console();
    m_consoles.push_back(console);
    return console;
}

Console* GM_Gameworld::findConsole(const std::string& name, bool create)
{
    for (Console* console : m_consoles)
        if (console->m_name == name)
            return console;
    if (!create)
        return m_consoles.front();
    printf("Creating console for speaker\n");
    return createConsole(0, name);
}

void GM_Gameworld::setActiveConsole(Console* console)
{
    m_activeConsole = console;
}

void GM_Gameworld::onPopupSetOutfit(PopupItem*)
{
    GM_Gameworld* world = currentWorld();
    if (world && world->m_protocol)
        world->m_protocol->sendRequestOutfit();
}

void GM_Gameworld::onPopupCopyName(PopupItem* item)
{
    const uint32_t id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item->m_data));
    if (Creature* creature = Creatures::getInstance()->getCreature(id))
        clipboard.copy(creature->name);
}

void GM_Gameworld::onDeathOk(tovelPoint*, tovelContainer* button)
{
    hideUserDataWindow(button);
    GM_Gameworld* world = currentWorld();
    if (world && world->m_protocol)
        world->m_protocol->sendLogout();
}

void GM_Gameworld::onExitWarningLogout(tovelPoint*, tovelContainer* button)
{
    hideUserDataWindow(button);
    GM_Gameworld* world = currentWorld();
    if (!world)
        return;
    tellActiveConsole(world, "ZUNT: Logging out...");
    if (world->m_protocol)
        world->m_protocol->sendLogout();
}

void GM_Gameworld::onExitWarningExit(tovelPoint*, tovelContainer*)
{
    GM_Gameworld* world = currentWorld();
    if (!world)
        return;
    tellActiveConsole(world, "ZUNT: Forcing quit...");
    if (world->m_protocol)
        world->m_protocol->sendLogout();
    programRunning = false;
}
