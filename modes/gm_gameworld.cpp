#include "modes/gm_gameworld.h"

#include <SDL/SDL.h>
#include <libintl.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "app/clipboard.h"
#include "app/error_box.h"
#include "app/globals.h"
#include "app/logger.h"
#include "app/options.h"
#include "modes/gm_main_menu.h"
#include "net/connection.h"
#include "net/protocol_game.h"
#include "render/engine.h"
#include "render/sprite.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/widgets/popup.h"
#include "toolkit/widgets/skin.h"
#include "toolkit/widgets/zunt_stack_panel_window.h"
#include "ui/game/console.h"
#include "ui/game/console_entry.h"
#include "ui/game/tutorial_hints.h"
#include "world/container_registry.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/inventory.h"
#include "world/map.h"
#include "world/object_type_registry.h"
#include "world/player_globals.h"
#include "world/thing.h"
#include "world/tile.h"

int lastMouseButton = 1;

namespace {

// The right-hand column.
constexpr int SIDEBAR_WIDTH = 176;
// The smallest screen the game world lays out.
constexpr float MIN_WIDTH = 656;
constexpr float MIN_HEIGHT = 520;
// The background tile of the UI sheet.
constexpr int TILE = 96;
constexpr double TEXT_SECONDS = 3.0;

// Colour-cube bytes.
enum : int {
    GREEN = 30,
    CYAN = 35,
    LIGHT_BLUE = 131,
    RED = 180,
    ORANGE = 198,
    YELLOW = 210,
    WHITE = 215,
};

GM_Gameworld* currentWorld()
{
    return dynamic_cast<GM_Gameworld*>(currentGameMode);
}

ConsoleEntry line(const std::string& text, const std::string& speaker, int colour, int level)
{
    ConsoleEntry entry;
    entry.m_text = text;
    entry.m_speaker = speaker;
    entry.m_color = colour;
    entry.m_time = time(nullptr);
    entry.m_level = level;
    return entry;
}

// A rate in bytes per hour with its unit, three significant digits.
std::string rateText(double rate)
{
    const char* unit = "B/h";
    double shown = rate;
    if (rate >= 1048576) {
        unit = "MiB/h";
        shown = rate * 9.5367431640625e-07;
    } else if (rate >= 1024) {
        unit = "kiB/h";
        shown = rate * 0.0009765625;
    }
    char text[64];
    snprintf(text, sizeof text, "%.3g%s", shown, unit);
    return text;
}

void useArrowCursor()
{
    if (currentEngine && currentEngine->m_arrowCursor)
        SDL_SetCursor(currentEngine->m_arrowCursor);
}

}  // namespace

GM_Gameworld::GM_Gameworld() : m_minimapPanel(&m_minimap)
{
    zuntStackPanelWindow::m_relayoutSidebarHook = relayoutCurrentSidebar;
    logPrintf(0, LOG_INFO, "Starting gameworld...\n");
    if (currentConnection)
        m_protocol = dynamic_cast<ProtocolGame*>(currentConnection->getProtocol());

    m_desktop.AddChild(&m_sidebar);
    m_sidebar.SetWidth(SIDEBAR_WIDTH);
    m_sidebar.SetSkin(&skin.m_background);
    m_sidebar.AddChild(&m_upperFrame);
    m_upperFrame.SetPosition(0, 0);
    m_upperFrame.SetWidth(SIDEBAR_WIDTH);
    m_upperFrame.SetSkin(&skin.m_framePanel);
    m_upperFrame.AddChild(&m_upperStack);
    m_upperStack.SetPosition(2, 2);
    m_upperStack.SetWidth(172);
    m_upperStack.SetBackgroundEnabled(false);

    m_desktop.AddChild(&m_exitWarningWindow.m_window);
    m_exitWarningWindow.m_window.SetVisible(false);
    m_desktop.AddChild(&m_deathWindow.m_window);
    m_deathWindow.m_window.SetVisible(false);

    m_upperStack.AddChild(&m_minimapPanel.m_panel);
    m_upperStack.AddChild(&m_healthMana);
    m_upperStack.AddChild(&m_inventory.m_panel);
    m_upperStack.AddChild(&m_sideButtons);

    m_sidebar.AddChild(&m_lowerStack);
    m_lowerStack.SetWidth(SIDEBAR_WIDTH);
    m_lowerStack.SetBackgroundEnabled(false);
    for (tovelWindow* window :
         {&m_sideButtons.m_skillsWindow.m_window, &m_sideButtons.m_battleWindow.m_window,
          &m_sideButtons.m_vipWindow.m_window, &m_shop.m_window, &m_trade.m_window}) {
        window->SetVisible(false);
        m_lowerStack.AddChild(window);
    }

    m_sidebar.AddChild(&m_sidebarFiller);
    m_sidebarFiller.SetWidth(SIDEBAR_WIDTH);
    m_sidebarFiller.SetSkin(&skin.m_framePanel);

    // The chooser is on the desktop since the options windows were made: it moves above the
    // dialogs of the game world instead of being listed twice.
    m_desktop.RemoveChildLater(&m_optionsWindows.window);
    m_desktop.ApplyPendingRemovals();
    m_desktop.AddChild(&m_optionsWindows.window);
    m_optionsWindows.window.SetVisible(false);
    m_desktop.AddChild(&m_outfitWindow.m_window);
    m_outfitWindow.m_window.SetPosition(200, 200);
    m_outfitWindow.m_window.SetVisible(false);
    m_desktop.AddChild(&m_moveObjectsWindow.m_window);
    m_moveObjectsWindow.m_window.SetVisible(false);
    m_desktop.AddChild(&m_consolePanel);

    m_activeConsole = createConsole(0, "");
    m_consolePanel.activateConsole(m_activeConsole);

    m_startTime = static_cast<uint32_t>(time(nullptr));
    m_popupAllowed = true;

    struct SideWindow {
        zuntStackPanelWindow& window;
        int32_t height;
        tovelButton& button;
    } const saved[] = {
        {m_sideButtons.m_skillsWindow, options.skillsh, m_sideButtons.m_skillsButton},
        {m_sideButtons.m_battleWindow, options.battleh, m_sideButtons.m_battleButton},
        {m_sideButtons.m_vipWindow, options.viph, m_sideButtons.m_vipButton},
    };
    for (const SideWindow& s : saved) {
        if (s.height == -1)
            continue;
        s.window.m_window.SetVisible(true);
        s.button.SetHeld(true);
        if (s.height == 0)
            s.window.minimize();
        else
            s.window.m_window.SetHeight(static_cast<float>(s.height));
    }
    m_desktop.AddChild(&m_sideButtons.m_vipWindow.m_addDialog.m_window);
    m_sideButtons.m_vipWindow.m_addDialog.m_window.SetVisible(false);
    m_desktop.AddChild(&m_sideButtons.m_vipWindow.m_editDialog.m_window);
    m_sideButtons.m_vipWindow.m_editDialog.m_window.SetVisible(false);

    m_trafficLabel.SetWidth(172);
    m_trafficLabel.SetHeight(40);
    m_trafficLabel.SetSkin(&skin.m_itemSlot);
    m_trafficLabel.SetFont("gamefont", 10);
    m_trafficLabel.SetCaption("...");
    m_trafficLabel.m_draggable = true;
    m_trafficLabel.m_focusable = true;

    onResize(std::max(tovelGlobalState::m_screenWidth, MIN_WIDTH),
             std::max(tovelGlobalState::m_screenHeight, MIN_HEIGHT));

    useArrowCursor();

    m_history.clear();
    m_historyPos = m_history.size();

    if (m_protocol)
        m_protocol->sendFightModes(static_cast<uint8_t>(options.battlemode),
                                   static_cast<uint8_t>(options.chasemode),
                                   static_cast<uint8_t>(options.safemode));
}

GM_Gameworld::~GM_Gameworld()
{
    logPrintf(0, LOG_INFO, "Terminating protocol connection from gameworld...\n");
    if (currentConnection)
        dropCurrentConnection();
    m_protocol = nullptr;

    logPrintf(0, LOG_INFO, "Destroying map...\n");
    Map::getInstance()->clear();

    logPrintf(0, LOG_INFO, "Destroying creature cache...\n");
    Creatures::getInstance()->clear();
    Creatures::destroyInstance();

    logPrintf(0, LOG_INFO, "Destroying inventory...\n");
    Inventory::getInstance()->clear();
    // Open containers and trade offers hold items of the types unloaded next.
    ContainerRegistry::getInstance()->clear();

    logPrintf(0, LOG_INFO, "Unloading data...\n");
    ObjectTypeRegistry::getInstance()->unloadDataFile();
    ObjectTypeRegistry::destroyInstance();
    if (!ObjectTypeRegistry::getInstance()->loadDataFile("Lumeth.dat"))
        show_error_box("Lumeth.dat suddenly disappeared during client's runtime.", "What?!");

    for (Console* console : m_consoles)
        m_consolePanel.removeConsole(console);
    m_consoles.clear();
    m_activeConsole = nullptr;
    for (winContainer_t* window : m_containerWindows) {
        m_lowerStack.RemoveChildLater(&window->m_window);
        m_lowerStack.ApplyPendingRemovals();
        delete window;
    }
    m_containerWindows.clear();
    if (m_popup) {
        m_desktop.RemoveChildLater(&m_popup->m_panel);
        m_desktop.ApplyPendingRemovals();
        delete m_popup;
        m_popup = nullptr;
    }
}

void GM_Gameworld::relayoutCurrentSidebar()
{
    if (GM_Gameworld* world = currentWorld())
        world->relayoutSidebar();
}

void GM_Gameworld::relayoutSidebar()
{
    m_upperStack.Relayout();
    const int upper = static_cast<int>(m_upperStack.m_totalHeight);
    m_upperStack.SetHeight(static_cast<float>(upper));
    m_upperFrame.SetHeight(static_cast<float>(upper + 4));
    m_lowerStack.SetPosition(0, m_upperFrame.GetHeight());
    m_lowerStack.Relayout();
    const int lower = static_cast<int>(m_lowerStack.m_totalHeight);
    const int room = static_cast<int>(tovelGlobalState::m_screenHeight - m_upperFrame.GetHeight());
    m_lowerStack.fitToContents(std::min(room, lower));
    const float fillerTop = static_cast<float>(lower) + m_lowerStack.GetY();
    m_sidebarFiller.SetPosition(0, fillerTop);
    m_sidebarFiller.SetHeight(std::max(0.0f, tovelGlobalState::m_screenHeight - fillerTop));
}

void GM_Gameworld::onResize(float width, float height)
{
    relayoutSidebar();
    GameModeOptions::onResize(width, height);
    m_desktop.SetWidth(width);
    m_desktop.SetHeight(height);
    m_desktop.ResetTransform();
    // The console's limits first, so that the map view and the console stand on the height the
    // console takes.
    m_consolePanel.SetHeight(static_cast<float>(options.consoleh));
    m_mapUI.m_width = static_cast<int>(width) - SIDEBAR_WIDTH;
    m_mapUI.m_height = static_cast<int>(height) - options.consoleh;
    m_sidebar.SetHeight(height);
    m_sidebar.SetPosition(width - 172 - 4, 0);
    m_trafficLabel.SetPosition(width - 200, 0);
    m_consolePanel.SetPosition(0, height - static_cast<float>(options.consoleh));
    m_consolePanel.SetWidth(width - SIDEBAR_WIDTH);
    m_consolePanel.SetHeight(static_cast<float>(options.consoleh));
    relayoutSidebar();
    logPrintf(0, 0, "Updating scene\n");
    renderScene();
    logPrintf(0, 0, "Scene updated\n");
}

int GM_Gameworld::textAreaWidth() const
{
    return static_cast<int>(tovelGlobalState::m_screenWidth - SIDEBAR_WIDTH);
}

int GM_Gameworld::textAreaHeight() const
{
    return static_cast<int>(tovelGlobalState::m_screenHeight - static_cast<float>(options.consoleh));
}

void GM_Gameworld::updateTrafficLabel()
{
    const uint32_t now = static_cast<uint32_t>(time(nullptr));
    if (now == m_startTime || !currentConnection)
        return;
    const uint32_t sent = currentConnection->getBytesSent();
    const uint32_t received = currentConnection->getBytesReceived();
    const uint32_t both = sent + received;
    const double seconds = static_cast<double>(now - m_startTime);
    char text[256];
    snprintf(text, sizeof text, "TX: %u bytes (%s)\nRX: %u bytes (%s)\n++: %u bytes (%s)\n", sent,
             rateText(sent * 3600.0 / seconds).c_str(), received,
             rateText(received * 3600.0 / seconds).c_str(), both, rateText(both * 3600.0 / seconds).c_str());
    m_trafficLabel.SetCaption(text);
}

void GM_Gameworld::renderScene()
{
    Engine* engine = currentEngine;
    if (engine && engine->m_uiSheet)
        for (int x = 0; x < options.width; x += TILE)
            for (int y = 0; y < options.height; y += TILE)
                engine->m_uiSheet->blit(static_cast<float>(x), static_cast<float>(y), 0, 0, TILE, TILE);

    m_mapUI.renderScene();

    updateTrafficLabel();

    if (m_popup && m_popup->m_done) {
        printf("Removing popup\n");
        m_desktop.RemoveChildLater(&m_popup->m_panel);
        m_desktop.ApplyPendingRemovals();
        delete m_popup;
        m_popup = nullptr;
    }

    const double seconds = frameTime / 1000.0;
    for (ScreenText* text : {&m_bottomText, &m_centerText}) {
        text->paint(0, 0, textAreaWidth(), textAreaHeight());
        text->advance(seconds);
    }

    m_desktop.Paint();
    if (engine)
        engine->resetClipping();
}

void GM_Gameworld::mouseEvent(const SDL_Event& event)
{
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    tovelPoint point(static_cast<float>(x), static_cast<float>(y));
    m_desktop.ScreenToWidget(&point);

    if (event.type == SDL_MOUSEMOTION) {
        m_desktop.SendEvent(TOVEL_MOUSEMOVE, &point);
        if (currentGameMode == this && m_popup)
            m_popup->highlight(static_cast<int>(point.x), static_cast<int>(point.y));
        return;
    }
    if (event.type != SDL_MOUSEBUTTONDOWN && event.type != SDL_MOUSEBUTTONUP)
        return;
    const bool pressed = event.button.state == SDL_PRESSED;
    if (event.button.button == SDL_BUTTON_LEFT) {
        lastMouseButton = 1;
        if (m_popup && !m_popup->m_done) {
            printf("Handling left mousedn on popup\n");
            if (!pressed)
                m_popup->click(static_cast<int>(point.x), static_cast<int>(point.y));
            return;
        }
        m_desktop.SendEvent(pressed ? TOVEL_MOUSEDOWN : TOVEL_MOUSEUP, &point);
        return;
    }
    if (event.button.button != SDL_BUTTON_RIGHT)
        return;
    lastMouseButton = 3;
    if (pressed) {
        m_desktop.SendEvent(TOVEL_MOUSEDOWN, &point);
        return;
    }
    const bool popupOpen = m_popup && !m_popup->m_done;
    const bool taken = m_desktop.SendEvent(TOVEL_MOUSECLICK, &point);
    if (currentGameMode != this)
        return;
    if (!taken)
        m_mapUI.openPopupAt(static_cast<int>(point.x), static_cast<int>(point.y));
    if (popupOpen)
        openPopup(nullptr, nullptr, nullptr);
}

void GM_Gameworld::onQuitRequest()
{
    m_exitWarningWindow.m_window.SetVisible(true);
    centerWindow(&m_exitWarningWindow.m_window);
}

void GM_Gameworld::onDeath()
{
    m_deathWindow.m_window.SetVisible(true);
    centerWindow(&m_deathWindow.m_window);
}

void GM_Gameworld::onConnectionClosed()
{
    // The teardown ends the connection that reported the close; nothing of this object is used
    // after it.
    if (currentGameMode)
        deleteCurrentGameMode();
    GM_MainMenu* menu = new GM_MainMenu();
    currentGameMode = menu;
    menu->doLogin(options.account, options.password);
}

void GM_Gameworld::onDeathOk(tovelPoint*, tovelContainer* sender)
{
    if (tovelContainer* window = static_cast<tovelContainer*>(sender->GetUserData()))
        window->SetVisible(false);
    GM_Gameworld* world = currentWorld();
    if (world && world->m_protocol)
        world->m_protocol->sendLogout();
}

void GM_Gameworld::onMoveObjectsOk(tovelPoint*, tovelContainer* sender)
{
    winMoveObjects_t* dialog = static_cast<winMoveObjects_t*>(sender->GetUserData());
    GM_Gameworld* world = currentWorld();
    if (!dialog || !world)
        return;
    const uint8_t count = static_cast<uint8_t>(static_cast<int>(dialog->m_countBar.GetValue()));
    if (world->m_protocol)
        world->m_protocol->sendMoveThing(dialog->m_from, dialog->m_itemId, dialog->m_stackPos, dialog->m_to,
                                         count);
    dialog->m_window.SetVisible(false);
}

void GM_Gameworld::onOptionsClick(tovelPoint*, tovelContainer*)
{
    if (GM_Gameworld* world = currentWorld()) {
        world->m_optionsWindows.window.SetVisible(true);
        world->m_optionsWindows.window.TakeFocus(nullptr);
    }
}

void GM_Gameworld::onExitWarningExit(tovelPoint*, tovelContainer*)
{
    GM_Gameworld* world = currentWorld();
    if (!world)
        return;
    world->m_activeConsole->insertEntry(line("ZUNT: Forcing quit...", "", WHITE, -1));
    if (world->m_protocol)
        world->m_protocol->sendLogout();
    programRunning = false;
}

void GM_Gameworld::onExitWarningLogout(tovelPoint*, tovelContainer* sender)
{
    if (tovelContainer* window = static_cast<tovelContainer*>(sender->GetUserData()))
        window->SetVisible(false);
    GM_Gameworld* world = currentWorld();
    if (!world)
        return;
    world->m_activeConsole->insertEntry(line("ZUNT: Logging out...", "", WHITE, -1));
    if (world->m_protocol)
        world->m_protocol->sendLogout();
}

// ---- World events ----

void GM_Gameworld::onVipLogin(uint32_t id)
{
    m_sideButtons.m_vipWindow.refresh(id);
}

void GM_Gameworld::onVipLogout(uint32_t id)
{
    m_sideButtons.m_vipWindow.refresh(id);
}

void GM_Gameworld::onVipState(uint32_t id, const std::string&, bool)
{
    m_sideButtons.m_vipWindow.refresh(id);
}

void GM_Gameworld::onCreatureAppear(uint32_t id)
{
    if (id == PlayerGlobals::getInstance()->playerId) {
        m_mapUI.updateTopFloor();
        return;
    }
    Creature* creature = Creatures::getInstance()->getCreature(id);
    if (creature && creature->health != 0) {
        m_sideButtons.m_battleWindow.addCreature(id);
        return;
    }
    printf("For some reason, adding nonexistent creature or creature with no health called %s!\n",
           creature ? creature->name.c_str() : "(nonexistent)");
}

void GM_Gameworld::onCreatureDisappear(uint32_t id)
{
    m_sideButtons.m_battleWindow.removeCreature(id);
}

void GM_Gameworld::onCreatureChange(uint32_t id, int)
{
    m_sideButtons.m_battleWindow.updateCreature(id);
}

void GM_Gameworld::onCreatureMove(uint32_t id, const Position& oldPos, const Position& newPos)
{
    Creature* creature = Creatures::getInstance()->getCreature(id);
    if (!creature)
        return;
    const bool isPlayer = id == PlayerGlobals::getInstance()->playerId;
    if (!(isPlayer && creature->m_stepPending))
        creature->m_walkProgress = 0.0f;
    creature->m_stepPending = false;
    if (isPlayer) {
        m_sideButtons.m_battleWindow.updateVisibility();
        m_mapUI.updateTopFloor();
        return;
    }
    if (!Map::getInstance()->isVisible(newPos.x, newPos.y, newPos.z) || newPos.z != oldPos.z)
        m_sideButtons.m_battleWindow.updateVisibility();
}

void GM_Gameworld::onStepAccepted()
{
    if (Creature* player = Creatures::getInstance()->getPlayer())
        player->m_stepPending = false;
}

void GM_Gameworld::onCancelWalk()
{
    if (Creature* player = Creatures::getInstance()->getPlayer()) {
        player->m_stepPending = false;
        player->m_walkProgress = 1.0f;
    }
}

void GM_Gameworld::onSkillsChange()
{
    m_sideButtons.m_skillsWindow.refresh();
}

void GM_Gameworld::onStatsChange()
{
    PlayerGlobals* player = PlayerGlobals::getInstance();
    m_healthMana.m_healthLabel.SetCaption(std::to_string(player->getStat(0)));
    m_healthMana.m_healthLabel.SetPosition(120, 6);
    m_healthMana.m_manaLabel.SetCaption(std::to_string(player->getStat(4)));
    m_healthMana.m_manaLabel.SetPosition(120, 20);
    m_sideButtons.m_skillsWindow.refresh();
}

void GM_Gameworld::onTileUpdate(const Position& pos)
{
    Tile* tile = Map::getInstance()->getTile(pos.x, pos.y, pos.z);
    if (!tile || (currentEngine && currentEngine->isOpenGL()))
        return;
    m_minimap.setTileColor(pos.x, pos.y, pos.z, tile->getMinimapColor(), tile->getSpeed() & 0xFF);
}

void GM_Gameworld::onPlayerMoney(uint32_t money)
{
    m_shop.setMoney(money);
}

void GM_Gameworld::openShop(const ShopItemList& items)
{
    m_shop.open(items);
    m_shop.m_window.SetVisible(true);
    relayoutSidebar();
}

void GM_Gameworld::closeShop()
{
    m_shop.m_window.SetVisible(false);
    m_shop.clear();
    relayoutSidebar();
}

void GM_Gameworld::openTrade(bool ownOffer)
{
    m_trade.showOffer(ownOffer ? 1 : 0);
    m_trade.m_window.SetVisible(true);
    relayoutSidebar();
}

void GM_Gameworld::closeTrade()
{
    m_trade.m_window.SetVisible(false);
    m_trade.clear();
    relayoutSidebar();
}

void GM_Gameworld::openContainer(int index)
{
    Container* container = ContainerRegistry::getInstance()->getContainer(index);
    if (container) {
        winContainer_t* window = new winContainer_t(container, index);
        m_lowerStack.AddChild(&window->m_window);
        m_containerWindows.push_back(window);
    }
    relayoutSidebar();
}

void GM_Gameworld::closeContainer(int index)
{
    auto it = std::find_if(m_containerWindows.begin(), m_containerWindows.end(),
                           [index](winContainer_t* window) { return window->m_index == index; });
    if (it != m_containerWindows.end()) {
        winContainer_t* window = *it;
        m_lowerStack.RemoveChildLater(&window->m_window);
        m_lowerStack.ApplyPendingRemovals();
        m_lowerStack.Relayout();
        m_containerWindows.erase(it);
        delete window;
    }
    relayoutSidebar();
}

void GM_Gameworld::openOutfitWindow(const Outfit& current, const OutfitList& outfits)
{
    m_outfitWindow.open(current, outfits);
}

void GM_Gameworld::showTutorialHint(uint8_t hintId)
{
    static const TutorialHints hints;
    const std::string& text = hints.getHint(hintId);
    if (text.empty())
        return;
    showMessageBox(text, gettext("Tutorial Hint"), nullptr);
}

// ---- Messages, speech and consoles ----

void GM_Gameworld::onTextMessage(TextMessageClass cls, const std::string& text)
{
    Console* first = m_consoles.front();
    const ScreenText bottom(WHITE, text, TEXT_SECONDS, 0, 0, 1, 2);
    switch (static_cast<int>(cls)) {
    case 18:
        first->insertEntry(line(text, "", RED, -1));
        m_centerText = ScreenText(RED, text, TEXT_SECONDS, 0, -30, 1, 1);
        break;
    case 19:
    case 20:
    case 21:
        first->insertEntry(line(text, "", WHITE, -1));
        m_bottomText = bottom;
        break;
    case 22:
        first->insertEntry(line(text, "", GREEN, -1));
        m_centerText = ScreenText(GREEN, text, TEXT_SECONDS, 0, -30, 1, 1);
        break;
    case 23: m_bottomText = bottom; break;
    case 24: first->insertEntry(line(text, "", LIGHT_BLUE, -1)); break;
    default: first->insertEntry(line(text, "", WHITE, -1)); break;
    }
}

void GM_Gameworld::onPublicSpeak(SpeakClass cls, uint32_t, const std::string& name, int level,
                                 const Position& pos, const std::string& text)
{
    Map* map = Map::getInstance();
    switch (static_cast<int>(cls)) {
    case 16:
    case 17: map->addSpeechText(pos, ORANGE, text, name, false); break;
    case 18:
    case 19:
        findConsole("NPCs", true)->insertEntry(line(text, name, CYAN, -1));
        map->addSpeechText(PlayerGlobals::getInstance()->position, CYAN, text, name, true);
        break;
    default:
        m_consoles.front()->insertEntry(line(text, name, YELLOW, level));
        map->addSpeechText(pos, YELLOW, text, name, true);
        break;
    }
}

void GM_Gameworld::onChannelSpeak(SpeakClass cls, uint32_t, const std::string& name, int, uint16_t,
                                  const std::string& text)
{
    int colour = YELLOW;
    switch (static_cast<int>(cls)) {
    case 10:
    case 14: colour = RED; break;
    case 12: colour = ORANGE; break;
    case 23: colour = WHITE; break;
    default: break;
    }
    m_consoles.front()->insertEntry(line(text, name, colour, -1));
}

void GM_Gameworld::onPrivateSpeak(SpeakClass cls, uint32_t, const std::string& name, int level,
                                  const std::string& text)
{
    const int value = static_cast<int>(cls);
    if (value == 4 || value == 11) {
        findConsole(name, false)->insertEntry(line(text, name, CYAN, level));
        Map::getInstance()->addSpeechText(PlayerGlobals::getInstance()->position, CYAN, text, name, true);
    } else if (value == 9) {
        m_consoles.front()->insertEntry(line(text, name, RED, level));
    } else {
        m_consoles.front()->insertEntry(line(
            text + "(private msg of unknown speakclass " + std::to_string(value) + ")", name, YELLOW, level));
    }
}

void GM_Gameworld::showMessage(int kind, const std::string& text)
{
    showMessageBox(text, kind == 0 ? gettext("Error") : gettext("Information"), &m_consolePanel.m_input);
}

Console* GM_Gameworld::createConsole(int channelId, const std::string& name)
{
    Console* console = nullptr;
    std::string caption;
    if (channelId != 0) {
        console = new Console(channelId);
        caption = std::to_string(channelId);
    } else if (!name.empty()) {
        console = new Console(name);
        caption = name;
    } else {
        console = new Console();
        caption = gettext("Default");
    }
    m_consolePanel.addConsole(console, caption);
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

Console* GM_Gameworld::findConsoleById(int channelId)
{
    for (Console* console : m_consoles)
        if (console->m_channelId == channelId)
            return console;
    return createConsole(channelId, "");
}

void GM_Gameworld::setActiveConsole(Console* console)
{
    if (m_activeConsole && m_activeConsole->m_tab) {
        m_activeConsole->m_tab->SetSkin(&skin.m_tabInactive);
        m_activeConsole->m_tab->SetTextColor(0.5, 0.5, 0.5, 1.0);
    }
    m_activeConsole = console;
    m_consolePanel.activateConsole(console);
}

void GM_Gameworld::closeConsole(Console* console)
{
    // The first console stays for the whole game.
    if (!console || m_consoles.empty() || console == m_consoles.front())
        return;
    auto it = std::find(m_consoles.begin(), m_consoles.end(), console);
    if (it == m_consoles.end())
        return;
    if (console == m_activeConsole) {
        setActiveConsole(m_consoles.front());
        setActiveConsole(*(it - 1));
    }
    m_consoles.erase(it);
    m_consolePanel.removeConsole(console);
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
