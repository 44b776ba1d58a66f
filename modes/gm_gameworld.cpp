/*
 * Runs the in-game screen: it lays out sidebar, console and map view, paints the frames and turns
 * mouse and keyboard input into protocol requests. World events come in through handlers that
 * update the panels, the consoles and the two screen texts. Apart from an open popup, mouse input
 * goes to the widgets first and reaches the map if none took it; a pending drag, use or trade then
 * decides what a left release means. An event can end with this object deleted, so the mouse code
 * compares currentGameMode with this before it touches a member again.
 */
#include "modes/gm_gameworld.h"

#include <SDL/SDL.h>
#include <libintl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/clipboard.h"
#include "app/error_box.h"
#include "app/globals.h"
#include "app/logger.h"
#include "app/options.h"
#include "modes/gm_main_menu.h"
#include "net/connection.h"
#include "net/protocol_game.h"
#include "net/speak_class.h"
#include "render/engine.h"
#include "render/sprite.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/tovel_key_codes.h"
#include "toolkit/tovel_textbox.h"
#include "toolkit/tovel_window.h"
#include "toolkit/widgets/popup.h"
#include "toolkit/widgets/skin.h"
#include "toolkit/widgets/zunt_stack_panel_window.h"
#include "ui/game/console.h"
#include "ui/game/console_entry.h"
#include "ui/game/tutorial_hints.h"
#include "ui/options/win_hotkey_options.h"
#include "ui/options/win_options_menu.h"
#include "world/container_registry.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/item.h"
#include "world/map.h"
#include "world/player_globals.h"
#include "world/thing.h"
#include "world/tile.h"
#include "world/types/direction.h"
#include "world/types/object_type.h"
#include "world/types/object_type_registry.h"
#include "world/world_model.h"

// The item made for the latest item hotkey. fireHotkey deletes it before making the next one, so a
// pointer to it must not be kept beyond that.
Item* hotkeyItem = nullptr;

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

// Gives null when there is no current mode or when it is another kind, such as the main menu. The
// static callbacks have no object of their own and find the world through this, so they test the
// result first.
GM_Gameworld* currentWorld()
{
    return dynamic_cast<GM_Gameworld*>(currentGameMode);
}

// Builds a console entry stamped with the current time. Callers pass -1 as the level for notices
// and for speech whose level they do not pass on, and an empty speaker for text that nobody said.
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
    // The factors are the reciprocals of 1048576 and 1024: 2048 is shown as 2kiB/h and 1572864 as
    // 1.5MiB/h.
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

// Builds the widget tree, restores the side windows, lays everything out once and sends the fight
// modes. The order in which children join the desktop is their stacking order, so a dialog added
// before the console panel lies below it until it takes the focus.
GM_Gameworld::GM_Gameworld()
    : m_inventory(this, onOptionsClick), m_minimapPanel(&m_minimap), m_sideButtons(this), m_shop(this),
      m_trade(this), m_outfitWindow(this), m_consolePanel(this), m_moveObjectsWindow(onMoveObjectsOk),
      m_exitWarningWindow(onExitWarningLogout, onExitWarningExit), m_deathWindow(onDeathOk), m_mapUI(this)
{
    // The hook carries no object, so it gets a static function that looks up the running world at
    // the time of the call.
    zuntStackPanelWindow::m_relayoutSidebarHook = relayoutCurrentSidebar;
    logPrintf(0, LOG_INFO, "Starting gameworld...\n");
    // A protocol of another type gives null here, which is one reason why the methods below test
    // m_protocol before sending.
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
    // The stack sits inside an edge of 2 on both sides: 2 + 172 + 2 = 176, the sidebar's width.
    // relayoutSidebar adds the same 4 to the height.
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
    // These windows stay in the stack for the whole game and are shown or hidden. Container
    // windows differ: they are created and deleted as containers open and close.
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
    // The removal is queued until this call. Left pending, it would still be outstanding when the
    // same window is added again on the next line.
    m_desktop.ApplyPendingRemovals();
    m_desktop.AddChild(&m_optionsWindows.window);
    m_optionsWindows.window.SetVisible(false);
    m_desktop.AddChild(&m_outfitWindow.m_window);
    m_outfitWindow.m_window.SetPosition(200, 200);
    m_outfitWindow.m_window.SetVisible(false);
    m_desktop.AddChild(&m_moveObjectsWindow.m_window);
    m_moveObjectsWindow.m_window.SetVisible(false);
    m_desktop.AddChild(&m_consolePanel);

    // This first console has neither channel nor name and becomes m_consoles.front(). The message
    // handlers use front() without testing for an empty list, so it has to exist before messages
    // arrive.
    m_activeConsole = createConsole(0, "");
    m_consolePanel.activateConsole(m_activeConsole);

    // The traffic label measures its averages from this moment.
    m_startTime = static_cast<uint32_t>(time(nullptr));
    m_popupAllowed = true;

    // skillsh, battleh and viph: -1 (or below) closed, 0 minimised, else that height.
    m_sideButtons.restoreWindows();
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

    // The first layout is made for at least 656 by 520: a screen of 640 by 480 is laid out as 656
    // by 520. The limit is applied here and not in onResize, which takes the size it is given.
    onResize(std::max(tovelGlobalState::m_screenWidth, MIN_WIDTH),
             std::max(tovelGlobalState::m_screenHeight, MIN_HEIGHT));

    useArrowCursor();

    m_history.clear();
    // One past the last entry means that the history is not being browsed; historyBack and
    // historyForward start from there.
    m_historyPos = m_history.size();

    if (m_protocol)
        m_protocol->sendFightModes(static_cast<uint8_t>(options.battlemode),
                                   static_cast<uint8_t>(options.chasemode),
                                   static_cast<uint8_t>(options.safemode));
}

// Ends the connection first, then the world it feeds, then the windows that show that world. When
// leaveToMainMenu started the teardown, the connection is already null and endWorldModel runs a
// second time, now with WORLD_TEARDOWN.
GM_Gameworld::~GM_Gameworld()
{
    logPrintf(0, LOG_INFO, "Terminating protocol connection from gameworld...\n");
    if (currentConnection)
        dropCurrentConnection();
    // The pointer was obtained from the connection that has just been dropped, so it must not be
    // used any more.
    m_protocol = nullptr;

    endWorldModel(WORLD_TEARDOWN, logWorldTeardown);
    // The object types are loaded again once the world has been torn down. A failed load shows the
    // error box, and the rest of the teardown still runs.
    if (!ObjectTypeRegistry::getInstance()->loadDataFile("Lumeth.dat"))
        show_error_box("Lumeth.dat suddenly disappeared during client's runtime.", "What?!");

    for (Console* console : m_consoles)
        m_consolePanel.removeConsole(console);
    m_consoles.clear();
    m_activeConsole = nullptr;
    for (winContainer_t* window : m_containerWindows) {
        // The window is taken out of the stack before it is deleted, and the queued removal is
        // applied at once, so that the stack keeps no pointer to freed memory.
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

ProtocolGame* GM_Gameworld::protocol()
{
    return m_protocol;
}

void GM_Gameworld::relayoutCurrentSidebar()
{
    if (GM_Gameworld* world = currentWorld())
        world->relayoutSidebar();
}

// Stacks the sidebar from top to bottom: the upper frame as tall as its contents, the lower stack
// below it, the filler over what remains. The order matters because each part is placed from the
// height of the one above. On a screen 800 high, upper contents of 400 make a frame of 404; lower
// contents of 300 then fit into the room of 396, and the filler starts at 704 with height 96.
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
    // This uses the full height of the contents, not the fitted one. With contents of 500 under a
    // frame of 404, the filler would start at 904 on a screen 800 high, and the maximum below
    // gives it height 0.
    const float fillerTop = static_cast<float>(lower) + m_lowerStack.GetY();
    m_sidebarFiller.SetPosition(0, fillerTop);
    m_sidebarFiller.SetHeight(std::max(0.0f, tovelGlobalState::m_screenHeight - fillerTop));
}

// The base class centres the options windows from the toolkit's screen size, while the rest is
// placed from the arguments. The constructor calls this too, so whatever the layout and
// renderScene use must be set up before that call.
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
    // The console height is read from the options again after SetHeight. For 1024 by 768 and a
    // console of 150, the map view is 848 by 618, the console starts at y 618 and the sidebar at x
    // 848.
    m_mapUI.m_width = static_cast<int>(width) - SIDEBAR_WIDTH;
    m_mapUI.m_height = static_cast<int>(height) - options.consoleh;
    m_sidebar.SetHeight(height);
    m_sidebar.SetPosition(width - 172 - 4, 0);
    m_trafficLabel.SetPosition(width - 200, 0);
    m_consolePanel.SetPosition(0, height - static_cast<float>(options.consoleh));
    m_consolePanel.SetWidth(width - SIDEBAR_WIDTH);
    m_consolePanel.SetHeight(static_cast<float>(options.consoleh));
    relayoutSidebar();
    // The one dialog at a fixed place; the others are centred.
    if (m_outfitWindow.m_window.IsVisible())
        keepOnScreen(&m_outfitWindow.m_window);
    logPrintf(0, 0, "Updating scene\n");
    renderScene();
    logPrintf(0, 0, "Scene updated\n");
}

// Width left of the sidebar, into which renderScene paints the centre and bottom texts: 1024 - 176
// = 848.
int GM_Gameworld::textAreaWidth() const
{
    return static_cast<int>(tovelGlobalState::m_screenWidth - SIDEBAR_WIDTH);
}

int GM_Gameworld::textAreaHeight() const
{
    return static_cast<int>(tovelGlobalState::m_screenHeight - static_cast<float>(options.consoleh));
}

// Shows averages since the world was started, not momentary rates. 10240 bytes sent in 60 seconds
// give 10240 * 3600 / 60 = 614400 bytes per hour, shown as 600kiB/h.
void GM_Gameworld::updateTrafficLabel()
{
    const uint32_t now = static_cast<uint32_t>(time(nullptr));
    // During the first second the elapsed time is 0, and it is the divisor below.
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

// Paints from back to front: background tiles, map, the two screen texts, then the widgets. A
// finished popup is removed before the desktop is painted, so it does not appear in this frame.
void GM_Gameworld::renderScene()
{
    Engine* engine = currentEngine;
    if (engine && engine->m_uiSheet)
        for (int x = 0; x < options.width; x += TILE)
            for (int y = 0; y < options.height; y += TILE)
                engine->m_uiSheet->blit(static_cast<float>(x), static_cast<float>(y), 0, 0, TILE, TILE);

    m_mapUI.renderScene();

    updateTrafficLabel();

    // Closing a popup just marks it as done. It is deleted here and not where it is marked, so
    // code that is still running inside the popup does not return into a freed object.
    if (m_popup && m_popup->m_done) {
        printf("Removing popup\n");
        m_desktop.RemoveChildLater(&m_popup->m_panel);
        m_desktop.ApplyPendingRemovals();
        delete m_popup;
        m_popup = nullptr;
    }

    // frameTime is in milliseconds, while the texts were given their duration in seconds.
    const double seconds = frameTime / 1000.0;
    for (ScreenText* text : {&m_bottomText, &m_centerText}) {
        text->paint(0, 0, textAreaWidth(), textAreaHeight());
        text->advance(seconds);
    }

    m_desktop.Paint();
    // Lifts the clipping after the widgets are painted, so that later drawing is not cut to a
    // rectangle left over from them.
    if (engine)
        engine->resetClipping();
}

// Both lie below the console panel in the desktop's order: shown, they come to its front.
void GM_Gameworld::onQuitRequest()
{
    // The window is shown first, then brought to the front, then centred for the current screen
    // size.
    m_exitWarningWindow.m_window.SetVisible(true);
    m_exitWarningWindow.m_window.TakeFocus(nullptr);
    centerWindow(&m_exitWarningWindow.m_window);
}

void GM_Gameworld::onDeath()
{
    m_deathWindow.m_window.SetVisible(true);
    m_deathWindow.m_window.TakeFocus(nullptr);
    centerWindow(&m_deathWindow.m_window);
}

void GM_Gameworld::onConnectionClosed()
{
    // The teardown ends the connection that reported the close; nothing of this object is used
    // after it.
    if (currentGameMode)
        deleteCurrentGameMode();
    // The menu becomes the current mode before the login starts, so code reached from doLogin
    // already finds it there. Account and password come from the global options, which outlive the
    // deleted world.
    GM_MainMenu* menu = new GM_MainMenu();
    currentGameMode = menu;
    menu->doLogin(options.account, options.password);
}

// The button carries its window as user data, so the dialog can be hidden even when no world is
// running. The logout request needs both a world and a protocol.
void GM_Gameworld::onDeathOk(tovelPoint*, tovelContainer* sender)
{
    if (tovelContainer* window = static_cast<tovelContainer*>(sender->GetUserData()))
        window->SetVisible(false);
    GM_Gameworld* world = currentWorld();
    if (world && world->m_protocol)
        world->m_protocol->sendLogout();
}

void GM_Gameworld::onOptionsClick(tovelPoint*, tovelContainer*)
{
    if (GM_Gameworld* world = currentWorld()) {
        world->m_optionsWindows.window.SetVisible(true);
        world->m_optionsWindows.window.TakeFocus(nullptr);
    }
}

// Sends the logout request, if there is a protocol, before it clears programRunning. Without a
// running world it returns early and the program goes on.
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

// Unlike the exit button, this hides the warning and leaves programRunning alone. It does not
// switch the mode either; it just asks the server for the logout.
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

// The player's own character gets no battle entry; its appearance changes the top floor of the map
// view instead. Another creature must be known and have health left, otherwise it is reported on
// standard output and left out.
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
    // A walk progress of 0 is the start of a step and 1 its end. stepOrTurn has already started
    // the player's own step, so the server's confirmation must not set it back to 0. A move that
    // was not pending starts from 0 here.
    if (!(isPlayer && creature->m_stepPending))
        creature->m_walkProgress = 0.0f;
    creature->m_stepPending = false;
    if (isPlayer) {
        // The player's own move shifts the view, so which creatures are in sight may change for
        // the whole battle list.
        m_sideButtons.m_battleWindow.updateVisibility();
        m_mapUI.updateTopFloor();
        return;
    }
    // Another creature's move matters to the list when its new place is out of view or on another
    // floor.
    if (!Map::getInstance()->isVisible(newPos.x, newPos.y, newPos.z) || newPos.z != oldPos.z)
        m_sideButtons.m_battleWindow.updateVisibility();
}

// Lifts the block on further steps while the walk progress runs on. onCancelWalk also sets the
// progress to 1, which ends the refused step where the player stands.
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
    m_healthMana.m_healthLabel.SetCaption(std::to_string(player->getStat(STAT_HEALTH)));
    m_healthMana.m_healthLabel.SetPosition(120, 6);
    m_healthMana.m_manaLabel.SetCaption(std::to_string(player->getStat(STAT_MANA)));
    m_healthMana.m_manaLabel.SetPosition(120, 20);
    m_sideButtons.m_skillsWindow.refresh();
}

void GM_Gameworld::onTileUpdate(const Position& pos)
{
    Tile* tile = Map::getInstance()->getTile(pos.x, pos.y, pos.z);
    if (!tile)
        return;
    // A new creature appears before it has a place: its battle entry is shown once it stands here.
    if (tile->holdsCreature()) {
        for (int i = 0; i < tile->getThingCount(); ++i) {
            Creature* creature = tile->getThingByStackPos(i)->getCreature();
            if (creature && m_sideButtons.m_battleWindow.findEntry(creature->id)) {
                // updateVisibility takes no creature id, so one call serves the whole tile and the
                // loop can stop at the first creature that has an entry.
                m_sideButtons.m_battleWindow.updateVisibility();
                break;
            }
        }
    }
    // An OpenGL engine gets no minimap colours from here, so the code below is for the other kind
    // of engine.
    if (currentEngine && currentEngine->isOpenGL())
        return;
    const Tile::MinimapEntry entry = tile->getMinimapEntry();
    // The mask keeps the low byte of the speed: 300 is passed on as 44.
    m_minimap.setTileColor(pos.x, pos.y, pos.z, entry.colour, entry.speed & 0xFF);
}

void GM_Gameworld::onPlayerMoney(uint32_t money)
{
    m_shop.setMoney(money);
}

// The window is filled and shown before the relayout, because its height counts towards the lower
// stack. closeShop hides and empties it before the relayout for the same reason.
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

// The panel takes 1 for the player's own offer and 0 for the partner's counter offer.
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

// m_containerWindows owns the new window, while the stack just refers to it. An index without a
// container adds no window, yet the sidebar is still laid out again.
void GM_Gameworld::openContainer(int index)
{
    Container* container = ContainerRegistry::getInstance()->getContainer(index);
    if (container) {
        winContainer_t* window = new winContainer_t(this, container, index);
        m_lowerStack.AddChild(&window->m_window);
        m_containerWindows.push_back(window);
    }
    relayoutSidebar();
}

// Finds the window by its container index and takes it out of both the stack and the list before
// deleting it. An unknown index removes nothing and does no more than lay out the sidebar.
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
    // The window keeps the place where it was last left, and the screen may have shrunk since
    // then.
    keepOnScreen(&m_outfitWindow.m_window);
}

void GM_Gameworld::showTutorialHint(uint8_t hintId)
{
    // Built on the first call and kept for later ones. A hint number without a text shows no box.
    static const TutorialHints hints;
    const std::string& text = hints.getHint(hintId);
    if (text.empty())
        return;
    showMessageBox(text, gettext("Tutorial Hint"), nullptr);
}

// ---- Messages, speech and consoles ----

void GM_Gameworld::onTextMessage(TextMessageClass cls, const std::string& text)
{
    // Messages go to the default console whichever tab is active. front() needs a list that is not
    // empty, which the constructor sees to.
    Console* first = m_consoles.front();
    const ScreenText bottom(WHITE, text, TEXT_SECONDS, 0, 0, 1, 2);
    // The class chooses the targets: 18 and 22 go to the console and the centre text, 19 to 21 to
    // the console and the bottom text, 23 to the bottom text alone, 24 and the rest to the console
    // alone. A new screen text replaces the previous one in the same place.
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
    // 16 and 17 are drawn on the map and leave no console entry. 18 and 19 go to the "NPCs"
    // console, made on first use, and are drawn at the player's own position, not at the
    // speaker's. Other classes go to the default console and to the speaker's position.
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

// The speaker's level and the channel number are ignored: the lines go to the default console, and
// the class just picks the colour.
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
    // These two classes go to the console named after the sender. If there is none, findConsole
    // falls back to the default console, because it is told not to create one.
    if (value == 4 || value == 11) {
        findConsole(name, false)->insertEntry(line(text, name, CYAN, level));
        Map::getInstance()->addSpeechText(PlayerGlobals::getInstance()->position, CYAN, text, name, true);
    } else if (value == 9) {
        m_consoles.front()->insertEntry(line(text, name, RED, level));
    } else {
        // An unexpected class is still shown, with its number added to the text, so the message is
        // not lost.
        m_consoles.front()->insertEntry(line(
            text + "(private msg of unknown speakclass " + std::to_string(value) + ")", name, YELLOW, level));
    }
}

void GM_Gameworld::showMessage(int kind, const std::string& text)
{
    showMessageBox(text, kind == 0 ? gettext("Error") : gettext("Information"), &m_consolePanel.m_input);
}

// A channel number wins over a name, and having neither makes a default console. The list keeps
// the order of creation, so the constructor's call is what puts the default console at the front.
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

// Names must match exactly, including upper and lower case. A miss gives the default console or,
// with create set, a new console of that name, so the caller gets a console as long as the list is
// not empty.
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

// Unlike findConsole, a miss here makes the console without being asked to.
Console* GM_Gameworld::findConsoleById(int channelId)
{
    for (Console* console : m_consoles)
        if (console->m_channelId == channelId)
            return console;
    return createConsole(channelId, "");
}

Console* GM_Gameworld::defaultConsole()
{
    return m_consoles.empty() ? nullptr : m_consoles.front();
}

void GM_Gameworld::setActiveConsole(Console* console)
{
    // The old tab is greyed while m_activeConsole still points to it. There may be no active
    // console, or one without a tab.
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
        // The console to the left takes over: closing index 2 activates index 1. The first console
        // was turned away above, so it - 1 exists. This has to happen before the erase, which
        // invalidates the iterator, and before the console leaves the panel, so that
        // m_activeConsole does not keep pointing to it.
        setActiveConsole(m_consoles.front());
        setActiveConsole(*(it - 1));
    }
    m_consoles.erase(it);
    m_consolePanel.removeConsole(console);
}

// Opens a popup, or closes the one that is open: while m_popup is set, a call just marks it as
// done and the new content is dropped. A null filler therefore serves as a plain close request.
void GM_Gameworld::openPopup(PopupFiller filler, void* data, void* extra)
{
    if (m_popup) {
        m_popup->m_done = true;
        return;
    }
    if (!filler)
        return;
    // The refusal works once: it sets the flag again, so the next request opens a popup. A call
    // with a null filler returns earlier and does not use it up.
    if (!m_popupAllowed) {
        m_popupAllowed = true;
        return;
    }
    m_popup = new Popup();
    m_popup->m_subject = data;
    m_desktop.AddChild(&m_popup->m_panel);
    // The entries come first because the panel's width and height, needed below for the flip,
    // depend on them.
    filler(m_popup, data, extra);
    m_popup->applyWidth();

    // Right of and below the pointer, flipped left or up at the window's edges.
    float x = static_cast<float>(pointerX);
    float y = static_cast<float>(pointerY);
    const float w = m_popup->m_panel.GetWidth();
    const float h = m_popup->m_panel.GetHeight();
    // A popup 150 wide at x 700 on a screen 800 wide would end at 850, so it moves to 700 - 150 =
    // 550.
    if (x + w > tovelGlobalState::m_screenWidth)
        x -= w;
    if (y + h > tovelGlobalState::m_screenHeight)
        y -= h;
    m_popup->m_panel.SetPosition(x, y);
}

Popup* GM_Gameworld::currentPopup()
{
    return m_popup;
}

void GM_Gameworld::suppressNextPopup()
{
    m_popupAllowed = false;
}

void GM_Gameworld::onPopupSetOutfit(PopupItem*)
{
    if (m_protocol)
        m_protocol->sendRequestOutfit();
}

// ---- Drags, use-with, trade-with and the object pick ----

void GM_Gameworld::beginUseWith(Thing* item, int stackPos, const Position& pos)
{
    if (!item)
        return;
    // The id is copied and the pointer is not kept, so the item may be freed while the player
    // picks a target. An id other than 0 also marks the use as pending.
    m_useWithItemId = static_cast<uint16_t>(item->getId());
    m_useWithPos = pos;
    m_useWithStackPos = stackPos;
    showCrosshair();
}

bool GM_Gameworld::isUsingWith() const
{
    return m_useWithItemId != 0;
}

void GM_Gameworld::finishUseWith(const Position& pos, Thing* target, int stackPos)
{
    // Without a target no request is sent, but the crosshair and the pending id are still reset
    // below, so a click on nothing cancels the use.
    if (stackPos != -1 && target && m_protocol)
        m_protocol->sendUseItemWith(m_useWithPos, m_useWithItemId, static_cast<uint8_t>(m_useWithStackPos),
                                    pos, static_cast<uint16_t>(target->getId()),
                                    static_cast<uint8_t>(stackPos));
    showArrow();
    m_useWithItemId = 0;
}

void GM_Gameworld::finishUseOnCreature(uint32_t creatureId)
{
    // With no use pending this returns before the cursor is touched, which leaves the crosshair of
    // a trade or an object pick alone.
    if (m_useWithItemId == 0)
        return;
    if (m_protocol)
        m_protocol->sendUseOnCreature(m_useWithPos, m_useWithItemId, static_cast<uint8_t>(m_useWithStackPos),
                                      creatureId);
    showArrow();
    m_useWithItemId = 0;
}

// Works like beginUseWith but with its own id, place and stack position. If a use is pending at
// the same time, leftRelease finishes the use first.
void GM_Gameworld::beginTradeWith(Thing* item, int stackPos, const Position& pos)
{
    if (!item)
        return;
    m_tradeItemId = static_cast<uint16_t>(item->getId());
    m_tradePos = pos;
    m_tradeStackPos = stackPos;
    showCrosshair();
}

void GM_Gameworld::beginDrag(const Position& pos, int stackPos, uint32_t itemId, uint32_t count)
{
    m_dragStart = tovelPoint(static_cast<float>(pointerX), static_cast<float>(pointerY));
    m_dragMoved = false;
    // The press just arms the drag. mouseEvent turns it into a real one once the pointer has moved
    // far enough, so a slightly shaky click remains a click.
    m_dragArmed = true;
    m_dragPos = pos;
    m_dragStackPos = stackPos;
    m_dragItemId = itemId;
    m_dragCount = count;
}

bool GM_Gameworld::isDragging() const
{
    return m_dragMoved;
}

// Ends a drag on the map with a move request or with the dialog that asks for the number of
// objects, and then clears the drag state in both cases.
void GM_Gameworld::dropThing(const Position& target)
{
    const uint16_t id = static_cast<uint16_t>(m_dragItemId);
    // Ids that do not fit into 16 bits have no item type. Without this test the cast would find a
    // wrong one: 0x10064 would be cut to 0x64, which is 100.
    ObjectType* type = m_dragItemId <= 0xFFFF ? ObjectTypeRegistry::getInstance()->getItemType(id) : nullptr;
    if (type) {
        // A stack of two or more asks for the number first; holding Ctrl moves the whole stack at
        // once. The dialog is handed the source, target, id and stack position, so onMoveObjectsOk
        // can send the request after the drag state is cleared.
        if (type->isStackable && !(SDL_GetModState() & KMOD_CTRL) && m_dragCount > 1) {
            m_moveObjectsWindow.fill(m_dragPos, target, id, static_cast<uint8_t>(m_dragCount),
                                     static_cast<uint8_t>(m_dragStackPos));
            tovelWindow& window = m_moveObjectsWindow.m_window;
            window.SetVisible(true);
            window.TakeFocus(nullptr);
            centerWindow(&window);
        } else {
            printf("m_dragPos: %d %d %d\n", static_cast<int>(m_dragPos.x), static_cast<int>(m_dragPos.y),
                   static_cast<int>(m_dragPos.z));
            if (m_protocol)
                m_protocol->sendMoveThing(m_dragPos, id, static_cast<uint8_t>(m_dragStackPos), target,
                                          static_cast<uint8_t>(m_dragCount));
        }
    }
    if (m_dragMoved)
        showArrow();
    m_dragMoved = false;
    m_dragArmed = false;
}

void GM_Gameworld::beginSelectObject()
{
    m_selectingObject = true;
    showCrosshair();
}

bool GM_Gameworld::isSelectingObject() const
{
    return m_selectingObject;
}

// Ends the pick that beginSelectObject started. The item is handed on unchecked, so a null reaches
// pickObject as well.
void GM_Gameworld::setHotkeyObject(Item* item)
{
    m_optionsWindows.winHotkeys.pickObject(item);
    m_selectingObject = false;
    showArrow();
}

void GM_Gameworld::onMoveObjectsOk(tovelPoint*, tovelContainer* button)
{
    // The user data must be the dialog itself, not its window as in onDeathOk. The cast from a
    // void pointer cannot detect the difference.
    winMoveObjects_t* dialog = button ? static_cast<winMoveObjects_t*>(button->GetUserData()) : nullptr;
    if (!dialog)
        return;
    // The bar's value loses its fraction and is then cut to one byte: 5.9 moves 5 objects.
    const uint8_t count =
        static_cast<uint8_t>(static_cast<unsigned>(static_cast<int>(dialog->m_countBar.GetValue())));
    GM_Gameworld* world = currentWorld();
    if (world && world->m_protocol)
        world->m_protocol->sendMoveThing(dialog->m_from, dialog->m_itemId, dialog->m_stackPos, dialog->m_to,
                                         count);
    dialog->m_window.SetVisible(false);
}

void GM_Gameworld::showArrow()
{
    if (currentEngine && currentEngine->m_arrowCursor)
        SDL_SetCursor(currentEngine->m_arrowCursor);
}

void GM_Gameworld::showCrosshair()
{
    if (currentEngine && currentEngine->m_crosshairCursor)
        SDL_SetCursor(currentEngine->m_crosshairCursor);
}

// closeContainer erases the window it finds, and the front window's own index is sure to match
// one, so the list shrinks with each pass and the loop ends.
void GM_Gameworld::onEnterGame()
{
    // The new game has freed every container without a close event: their windows go first.
    while (!m_containerWindows.empty())
        closeContainer(m_containerWindows.front()->m_index);
}

// ---- Mouse ----

void GM_Gameworld::mouseEvent(const SDL_Event& event)
{
    // The pointer as SDL holds it now, not as the event gives it.
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    tovelPoint point(static_cast<float>(x), static_cast<float>(y));
    m_desktop.ScreenToWidget(&point);

    if (event.type == SDL_MOUSEMOTION) {
        m_desktop.SendEvent(TOVEL_MOUSEMOVE, &point);
        // A widget's handler may have switched the mode and deleted this object. The test reads no
        // member, so it must come before the drag and popup code, which does.
        if (currentGameMode != this)
            return;
        if (m_dragArmed && !m_dragMoved) {
            // The distance is measured from the press, not from the previous event. An offset of 2
            // is still a click; 3 in either direction starts the drag.
            const int dx = static_cast<int>(point.x - m_dragStart.x);
            const int dy = static_cast<int>(point.y - m_dragStart.y);
            if (std::abs(dx) > 2 || std::abs(dy) > 2) {
                m_dragMoved = true;
                showCrosshair();
            }
        }
        if (m_popup)
            m_popup->highlight(static_cast<int>(point.x), static_cast<int>(point.y));
        return;
    }
    if (event.type != SDL_MOUSEBUTTONDOWN && event.type != SDL_MOUSEBUTTONUP)
        return;
    // The middle button and the wheel reach nothing, not even the widgets.
    if (event.button.button == SDL_BUTTON_LEFT)
        leftButton(event.button.state, point);
    else if (event.button.button == SDL_BUTTON_RIGHT)
        rightButton(event.button.state, point);
}

// Offers a left press or release to an open popup, then to the widgets, then to the map. The press
// can arm a drag, and the release carries out the action, so both halves have to arrive here.
void GM_Gameworld::leftButton(uint8_t state, const tovelPoint& point)
{
    lastMouseButton = 1;
    tovelPoint p = point;
    if (m_popup && !m_popup->m_done) {
        // Both halves of the click belong to the popup alone.
        printf("Handling left mousedn on popup\n");
        if (state == SDL_RELEASED)
            m_popup->click(static_cast<int>(p.x), static_cast<int>(p.y));
        return;
    }
    if (state == SDL_PRESSED) {
        // A press that a widget took must not arm a drag of the map object behind it.
        if (m_desktop.SendEvent(TOVEL_MOUSEDOWN, &p) || currentGameMode != this)
            return;
        Thing* thing = nullptr;
        Position pos;
        int stackPos = -1;
        m_mapUI.getDragThingAt(static_cast<int>(p.x), static_cast<int>(p.y), thing, pos, stackPos);
        // Things that are not items, such as creatures, arm no drag.
        if (thing && thing->getItem())
            beginDrag(pos, stackPos, thing->getId(), thing->getItem()->getCount());
        return;
    }
    if (state != SDL_RELEASED) {
        printf("unknown event - %d\n", static_cast<int>(state));
        return;
    }
    // The result is kept because the drag must end below whether a widget or the map gets the
    // release. Otherwise the next movement would carry on with it.
    const bool taken = m_desktop.SendEvent(TOVEL_MOUSEUP, &p);
    if (currentGameMode != this)
        return;
    if (!taken)
        leftRelease(p);
    if (m_dragMoved)
        showArrow();
    m_dragMoved = false;
    m_dragArmed = false;
}

// Pending actions come before the modifier keys: a drag, then a use, then a trade. Otherwise Alt
// attacks and Ctrl uses, or Ctrl opens the popup under classic control; Shift looks, and a plain
// click walks. Ctrl is tested before Shift, so holding both acts as Ctrl.
void GM_Gameworld::leftRelease(const tovelPoint& p)
{
    const SDLMod mods = SDL_GetModState();
    const bool shift = (mods & KMOD_SHIFT) != 0;
    const bool ctrl = (mods & KMOD_CTRL) != 0;
    const bool alt = (mods & KMOD_ALT) != 0;
    const bool classic = options.classiccontrol;
    if (m_dragMoved) {
        uint32_t x = 0, y = 0, z = 0;
        if (m_mapUI.translateClick(static_cast<int>(p.x), static_cast<int>(p.y), x, y, z))
            dropThing(Position(x, y, z));
    } else if (m_useWithItemId != 0) {
        finishUseWithAt(p);
    } else if (m_tradeItemId != 0) {
        finishTradeWith(p);
    } else if (!classic && alt) {
        attackAt(p);
    } else if (!classic && ctrl) {
        useAt(p);
    } else if (classic && ctrl) {
        m_mapUI.openPopupAt(static_cast<int>(p.x), static_cast<int>(p.y));
    } else if (shift) {
        lookAt(p);
    } else {
        walkTo(p);
    }
}

// Under classic control the press itself attacks or uses; the other right-button actions wait for
// the release. The widgets see the press as a mouse-down and the release as a click.
void GM_Gameworld::rightButton(uint8_t state, const tovelPoint& point)
{
    lastMouseButton = 3;
    tovelPoint p = point;
    if (state == SDL_PRESSED) {
        // Noted before the press is sent, so that a drag started by this press can be told from
        // one that was already running.
        tovelContainer* dragParent = tovelGlobalState::m_dragParent;
        tovelContainer* dragged = dragParent ? dragParent->m_draggedChild : nullptr;
        const bool taken = m_desktop.SendEvent(TOVEL_MOUSEDOWN, &p);
        if (currentGameMode != this)
            return;
        // Only the left button drags a window or a panel's edge: a drag the right press began
        // would follow the pointer until some left release.
        tovelContainer* now = tovelGlobalState::m_dragParent;
        if (now && now->m_draggedChild && (now != dragParent || now->m_draggedChild != dragged))
            now->EndChildDrag();
        if (taken)
            return;
        const SDLMod mods = SDL_GetModState();
        // Without classic control, or with Ctrl or Shift held, the map action is left to
        // rightRelease.
        if (!options.classiccontrol || (mods & (KMOD_CTRL | KMOD_SHIFT)))
            return;
        uint32_t x = 0, y = 0, z = 0;
        Tile* tile = m_mapUI.translateClick(static_cast<int>(p.x), static_cast<int>(p.y), x, y, z);
        if (!tile)
            return;
        if (tile->getTopCreature())
            attackAt(p);
        else
            useAt(p);
        // The release that follows opens no popup.
        m_popupAllowed = false;
        return;
    }
    if (state != SDL_RELEASED)
        return;
    // Read before the click is sent, because the click itself may open a popup. A popup opened by
    // this release must not be closed by the same release.
    const bool popupOpen = m_popup && !m_popup->m_done;
    // A right release is a click for the widgets.
    const bool taken = m_desktop.SendEvent(TOVEL_MOUSECLICK, &p);
    if (currentGameMode != this)
        return;
    if (!taken)
        rightRelease(p);
    // Marks the earlier popup as done if it still exists. If it is gone, the null filler makes the
    // call do nothing.
    if (popupOpen)
        openPopup(nullptr, nullptr, nullptr);
}

// After a plain classic press has attacked or used, m_popupAllowed is false, so the popup asked
// for here is refused once. With Ctrl held the press did nothing and the popup opens.
void GM_Gameworld::rightRelease(const tovelPoint& p)
{
    const SDLMod mods = SDL_GetModState();
    const bool classic = options.classiccontrol;
    if (!classic && (mods & KMOD_ALT))
        attackAt(p);
    else if (!classic && (mods & KMOD_CTRL))
        useAt(p);
    else if (mods & KMOD_SHIFT)
        lookAt(p);
    else
        m_mapUI.openPopupAt(static_cast<int>(p.x), static_cast<int>(p.y));
}

void GM_Gameworld::lookAt(const tovelPoint& p)
{
    printf("It's a look\n");
    Thing* thing = nullptr;
    Position pos;
    int stackPos = -1;
    m_mapUI.getLookThingAt(static_cast<int>(p.x), static_cast<int>(p.y), thing, pos, stackPos);
    // The results start as null and -1, so a click that finds nothing sends nothing.
    if (stackPos != -1 && thing && m_protocol)
        m_protocol->sendLookAt(pos, static_cast<uint16_t>(thing->getId()), static_cast<uint8_t>(stackPos));
}

void GM_Gameworld::useAt(const tovelPoint& p)
{
    Thing* thing = nullptr;
    Position pos;
    int stackPos = -1;
    bool withTarget = false;
    m_mapUI.getUseThingAt(static_cast<int>(p.x), static_cast<int>(p.y), thing, pos, stackPos, withTarget);
    if (!thing || stackPos == -1)
        return;
    // An item that needs a target is not used yet: the crosshair appears and the next left release
    // on the map sends the request through finishUseWithAt.
    if (withTarget)
        beginUseWith(thing, stackPos, pos);
    else if (m_protocol)
        m_protocol->sendUseItem(pos, static_cast<uint16_t>(thing->getId()), static_cast<uint8_t>(stackPos));
}

void GM_Gameworld::attackAt(const tovelPoint& p)
{
    Creature* creature = nullptr;
    m_mapUI.getCreatureAt(static_cast<int>(p.x), static_cast<int>(p.y), creature);
    PlayerGlobals* player = PlayerGlobals::getInstance();
    // The player's own creature cannot be chosen as the target, and without a protocol there is
    // nobody to tell.
    if (!creature || creature->id == player->playerId || !m_protocol)
        return;
    // The current target again stops the attack; the sender keeps the new target.
    m_protocol->sendAttack(creature->id == player->attackTargetId ? 0 : creature->id);
}

void GM_Gameworld::walkTo(const tovelPoint& p)
{
    const std::vector<uint8_t> path = m_mapUI.findPathTo(static_cast<int>(p.x), static_cast<int>(p.y));
    // An empty path sends nothing, so such a click leaves the player standing.
    if (!path.empty() && m_protocol)
        m_protocol->sendAutoWalk(path);
}

void GM_Gameworld::finishUseWithAt(const tovelPoint& p)
{
    Thing* thing = nullptr;
    Position pos;
    // If no target is found this stays -1, which finishUseWith treats as a cancelled use.
    int stackPos = -1;
    m_mapUI.getUseTargetAt(static_cast<int>(p.x), static_cast<int>(p.y), thing, pos, stackPos);
    finishUseWith(pos, thing, stackPos);
}

void GM_Gameworld::finishTradeWith(const tovelPoint& p)
{
    Creature* creature = nullptr;
    m_mapUI.getCreatureAt(static_cast<int>(p.x), static_cast<int>(p.y), creature);
    if (creature && creature->id != PlayerGlobals::getInstance()->playerId) {
        if (m_protocol)
            m_protocol->sendRequestTrade(m_tradePos, m_tradeItemId, static_cast<uint8_t>(m_tradeStackPos),
                                         creature->id);
        // No counter offer exists before the partner answers: the window shows without one.
        if (ContainerRegistry::getInstance()->getCounterOffer()) {
            openTrade(false);
        } else {
            m_trade.m_window.SetVisible(true);
            relayoutSidebar();
        }
    }
    // Reached on every path, so a click on an empty place or on oneself cancels the trade without
    // a request.
    showArrow();
    m_tradeItemId = 0;
}

// ---- Keyboard ----

bool GM_Gameworld::onSpecialKey(const SDL_keysym& key)
{
    // The modifiers come from the key event, not from SDL_GetModState as in the mouse code, so
    // they are those of the moment the key was pressed.
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    const bool alt = (key.mod & KMOD_ALT) != 0;
    const bool numLock = (key.mod & KMOD_NUM) != 0;
    // Keypad 8, 2, 4, 6, 7, 9, 1, 3 without Num Lock.
    struct Pad {
        SDLKey sym;
        Direction direction;
    } static const pads[] = {{SDLK_KP8, DIRECTION_NORTH},      {SDLK_KP2, DIRECTION_SOUTH},
                             {SDLK_KP4, DIRECTION_WEST},       {SDLK_KP6, DIRECTION_EAST},
                             {SDLK_KP7, DIRECTION_NORTH_WEST}, {SDLK_KP9, DIRECTION_NORTH_EAST},
                             {SDLK_KP1, DIRECTION_SOUTH_WEST}, {SDLK_KP3, DIRECTION_SOUTH_EAST}};
    switch (key.sym) {
    // leaveToMainMenu deletes this object, so nothing may use a member between that call and the
    // return.
    case SDLK_ESCAPE: leaveToMainMenu(); return true;
    case SDLK_UP:
        if (shift)
            historyBack();
        else
            stepOrTurn(DIRECTION_NORTH, ctrl);
        return true;
    case SDLK_DOWN:
        if (shift)
            historyForward();
        else
            stepOrTurn(DIRECTION_SOUTH, ctrl);
        return true;
    case SDLK_LEFT: stepOrTurn(DIRECTION_WEST, ctrl); return true;
    case SDLK_RIGHT: stepOrTurn(DIRECTION_EAST, ctrl); return true;
    default: break;
    }
    for (const Pad& pad : pads) {
        if (key.sym != pad.sym)
            continue;
        // With Num Lock on, these keys type digits; returning false leaves them unhandled here.
        if (numLock)
            return false;
        stepOrTurn(pad.direction, ctrl);
        return true;
    }
    // Must stand before the function keys below, whose range contains F4; otherwise Alt+F4 would
    // fire a hotkey.
    if (key.sym == SDLK_F4 && alt) {
        onQuitRequest();
        return true;
    }
    if (key.sym >= SDLK_F1 && key.sym <= SDLK_F12) {
        const int number = key.sym - SDLK_F1;
        // Three banks of twelve give the indices 0 to 35: F3 is 2, Shift+F3 is 14 and Ctrl+F3 is
        // 26. With both keys held, Shift wins.
        fireHotkey(number + (shift ? 12 : ctrl ? 24 : 0));
        return true;
    }
    return false;
}

void GM_Gameworld::leaveToMainMenu()
{
    logPrintf(0, LOG_INFO, "Terminating protocol connection from gameworld by esc...\n");
    // No logout request: the socket simply closes.
    delete currentConnection;
    // Cleared so that the destructor, run by deleteCurrentGameMode below, does not try to drop the
    // connection a second time.
    currentConnection = nullptr;
    m_protocol = nullptr;
    endWorldModel(WORLD_LEAVE, logWorldTeardown);
    logPrintf(0, LOG_INFO, "Switch to main menu\n");
    // From here on this object is gone and just globals may be used. Unlike onConnectionClosed,
    // this path does not log in again.
    deleteCurrentGameMode();
    currentGameMode = new GM_MainMenu();
}

// Turns the player or starts a step that is shown before the server has answered. While that
// answer is awaited, further steps and turns are ignored, so just one request for a step is under
// way.
void GM_Gameworld::stepOrTurn(Direction direction, bool turn)
{
    Creature* player = Creatures::getInstance()->getPlayer();
    // A step on its way to the server: nothing, not even a message.
    if (!player || player->m_stepPending)
        return;
    // A diagonal step faces east or west.
    static const Direction faces[STEP_DIRECTIONS] = {DIRECTION_NORTH, DIRECTION_EAST, DIRECTION_SOUTH,
                                                     DIRECTION_WEST,  DIRECTION_EAST, DIRECTION_WEST,
                                                     DIRECTION_EAST,  DIRECTION_WEST};
    // Offsets indexed by Direction, with y growing to the south. Index 4 is (1, -1), a step to the
    // north-east that faces east. These tables depend on the numbering of Direction and must
    // change along with it.
    static const int dx[STEP_DIRECTIONS] = {0, 1, 0, -1, 1, -1, 1, -1};
    static const int dy[STEP_DIRECTIONS] = {-1, 0, 1, 0, -1, -1, 1, 1};
    // Set before the step is checked, so the player faces the obstacle even when the step is
    // refused.
    player->lookDirection = static_cast<uint32_t>(faces[direction]);
    if (turn) {
        // There is no diagonal turn request; the local turn stays.
        if (direction < FACING_DIRECTIONS && m_protocol)
            m_protocol->sendTurn(direction);
        return;
    }
    const Position& at = player->position;
    // The coordinates are unsigned: -1 becomes 4294967295, and adding it wraps round to a
    // subtraction, so 100 gives 99.
    Tile* tile = Map::getInstance()->getTile(at.x + static_cast<uint32_t>(dx[direction]),
                                             at.y + static_cast<uint32_t>(dy[direction]), at.z);
    // A progress other than 1 means that the previous step is still being drawn. Class 23 puts the
    // refusal in the bottom text without a console entry.
    if (!tile || tile->blocksWalk() || player->m_walkProgress != 1.0f || player->m_stepPending) {
        onTextMessage(23, gettext("Sorry, not possible"));
        return;
    }
    // The step is drawn in its own direction while it waits for the server, not in the last
    // server move's.
    player->walkDirection = static_cast<uint32_t>(faces[direction]);
    // Stays set until onCreatureMove, onStepAccepted or onCancelWalk clears it; until then the
    // test at the top turns new steps away.
    player->m_stepPending = true;
    player->m_walkProgress = 0.0f;
    if (m_protocol)
        m_protocol->sendMove(direction);
}

// Handles the editing and control keys itself and passes the other characters to the focused
// widget through the desktop. If no textbox has the focus, the console input takes it first, so
// that typing lands there.
void GM_Gameworld::keyPress(int key)
{
    tovelTextbox* box = dynamic_cast<tovelTextbox*>(tovelGlobalState::m_focusedObject);
    if (!box) {
        m_consolePanel.m_input.TakeFocus(nullptr);
        box = dynamic_cast<tovelTextbox*>(tovelGlobalState::m_focusedObject);
    }
    switch (key) {
    case KEY_NO_CHARACTER: return;
    case KEY_COPY:
        // The clipboard commands work on the whole caption; a paste is added at its end.
        if (box)
            clipboard.copy(box->GetCaption());
        return;
    case KEY_CUT:
        if (box) {
            clipboard.copy(box->GetCaption());
            box->SetCaption("");
        }
        return;
    case KEY_PASTE:
        if (box)
            box->SetCaption(box->GetCaption() + clipboard.paste());
        return;
    case KEY_TAB: {
        const size_t count = m_consoles.size();
        const size_t at = static_cast<size_t>(
            std::find(m_consoles.begin(), m_consoles.end(), m_activeConsole) - m_consoles.begin());
        if (count > 0) {
            const bool back = (SDL_GetModState() & KMOD_SHIFT) != 0;
            // If the active console is not in the list, the first one is chosen. Going back adds
            // the count first because the type is unsigned: from index 0 of 3, (0 + 3 - 1) % 3
            // gives 2.
            const size_t next = at >= count ? 0 : back ? (at + count - 1) % count : (at + 1) % count;
            setActiveConsole(m_consoles[next]);
        }
        // This leaves the switch without returning, so the key is still sent to the widgets below,
        // as it is after a logout request.
        break;
    }
    case KEY_LOGOUT:
        if (m_protocol)
            m_protocol->sendLogout();
        break;
    case KEY_ENTER: enterLine(); return;
    default: break;
    }
    // The event's data is the address of a single character, which lives as long as this call.
    char character = static_cast<char>(key);
    m_desktop.SendEvent(TOVEL_KEYPRESS, &character);
}

// Chooses the route by the line's prefix and then by the active console. '@' stays local, "#y "
// yells and "*name*" sends a private message whichever tab is active. Otherwise the default
// console uses the chosen speak mode, a named console speaks to the NPCs or to its partner, and a
// console without a name says the line aloud.
void GM_Gameworld::enterLine()
{
    // In this method the variable hides the helper function of the same name, so console entries
    // have to go through echo.
    const std::string line = m_consolePanel.m_input.GetCaption();
    // The search starts after the first character so as not to find the opening star. In "*abc*hi"
    // the second star is at 4, so the receiver is the 3 characters "abc" and the text is "hi".
    const size_t secondStar = line.size() > 1 ? line.find('*', 1) : std::string::npos;
    if (line.empty()) {
    } else if (line[0] == '@') {
        localCommand(line);
    } else if (line.size() >= 3 && line[0] == '#' && (line[1] == 'y' || line[1] == 'Y') && line[2] == ' ') {
        if (m_protocol)
            m_protocol->sendSay(SPEAK_YELL, line.substr(3));
    } else if (line[0] == '*' && secondStar != std::string::npos) {
        const std::string receiver = line.substr(1, secondStar - 1);
        const std::string text = line.substr(secondStar + 1);
        if (m_protocol)
            m_protocol->sendSayPrivate(SPEAK_PRIVATE, receiver, text);
        // The copy goes to the receiver's console if it is open, otherwise to the default console;
        // no new tab is made.
        echo(findConsole(receiver, false), text);
    } else if (m_activeConsole == m_consoles.front()) {
        if (m_protocol)
            m_protocol->sendSay(options.speakmode, line);
    } else if (m_activeConsole->m_name == "NPCs") {
        echo(m_activeConsole, line);
        if (m_protocol)
            m_protocol->sendSay(SPEAK_TO_NPCS, line);
    } else if (!m_activeConsole->m_name.empty()) {
        echo(m_activeConsole, line);
        if (m_protocol)
            m_protocol->sendSayPrivate(SPEAK_PRIVATE, m_activeConsole->m_name, line);
    } else if (m_protocol) {
        m_protocol->sendSay(SPEAK_SAY, line);
    }

    const std::string entered = m_consolePanel.m_input.GetCaption();
    // Repeating the newest entry does not store it twice. A stored line puts the position back to
    // one past the end, so the next step back shows that line.
    if (m_history.empty() || m_history.back() != entered) {
        m_history.push_back(entered);
        m_historyPos = m_history.size();
        printf("Added to history: %s\n", entered.c_str());
        printf("New history size: %d\n", static_cast<int>(m_history.size()));
    }
    m_consolePanel.m_input.SetCaption("");
}

void GM_Gameworld::echo(Console* console, const std::string& text)
{
    // If the player's creature is not known, the entry gets an empty speaker and is still written.
    Creature* player = Creatures::getInstance()->getCreature(PlayerGlobals::getInstance()->playerId);
    console->insertEntry(
        line(text, player ? player->name : std::string(), LIGHT_BLUE,
             static_cast<int>(PlayerGlobals::getInstance()->getSkill(SKILL_LEVEL, SKILL_VALUE))));
}

void GM_Gameworld::localCommand(const std::string& text)
{
    printf("Local client command\n");
    const size_t blank = text.find(' ', 1);
    // The word ends before the first blank: in "@help me" the blank is at 5, and the 4 characters
    // from index 1 are "help". Without a blank the rest of the line is taken.
    const std::string word = text.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
    Console* console = m_activeConsole;
    if (word == "help") {
        for (const char* help :
             {"ZUNT: Supported commands:", "ZUNT: @reloadgfx - reloads graphics", "ZUNT: @mmzoom FACTOR - "})
            console->insertEntry(line(help, "", WHITE, -1));
    } else if (word == "reloadgfx") {
        console->insertEntry(line("ZUNT: Unloading graphics", "", WHITE, -1));
        printf("Unloading graphics\n");
        ObjectTypeRegistry::getInstance()->unloadGfx();
        Creatures::getInstance()->unloadGfx();
        console->insertEntry(line("ZUNT: Reloading graphics", "", WHITE, -1));
        printf("Reloading graphics\n");
        Creatures::getInstance()->loadGfx();
        if (currentEngine)
            currentEngine->reloadSkin();
    } else {
        console->insertEntry(line("ZUNT: Unknown command", "", RED, -1));
    }
}

void GM_Gameworld::historyBack()
{
    // Beyond the oldest entry the input is cleared and the position returns to one past the end.
    // With two entries the position goes 2, 1, 0 and then 2 again.
    if (m_historyPos == 0 || m_history.empty()) {
        m_historyPos = m_history.size();
        m_consolePanel.m_input.SetCaption("");
        return;
    }
    --m_historyPos;
    m_consolePanel.m_input.SetCaption(m_history[m_historyPos]);
}

void GM_Gameworld::historyForward()
{
    // From the end this wraps to the oldest entry. With two entries the position goes 2, 0, 1, 2,
    // and at 2 the input is empty.
    if (m_historyPos >= m_history.size()) {
        m_historyPos = m_history.empty() ? m_history.size() : 0;
    } else {
        ++m_historyPos;
    }
    m_consolePanel.m_input.SetCaption(m_historyPos < m_history.size() ? m_history[m_historyPos] : "");
}

// A text hotkey replaces the console input and may send it; an item hotkey uses the item directly
// or waits for a target. The index must lie within options.hotkeys, as no range is tested here.
void GM_Gameworld::fireHotkey(int index)
{
    const HotkeyEntry& entry = options.hotkeys[index];
    if (entry.is_text) {
        m_consolePanel.m_input.SetCaption(entry.text);
        // Sending goes through the Enter key, so the text follows the same rules as a typed line,
        // including local commands, the active console and the history.
        if (!entry.text.empty() && entry.send_automatically)
            keyPress(KEY_ENTER);
        return;
    }
    // Ids up to 99 are no item (0 is an empty hotkey).
    if (entry.item_id <= 99)
        return;
    // A hotkey knows only the item's id and not where the item lies, so the requests below carry
    // this fixed position and stack position 0.
    const Position nowhere(0xFFFF, 0, 0);
    // Deleting null on the first use does nothing. A use that is still waiting for its target is
    // not disturbed, because beginUseWith copied the id.
    delete hotkeyItem;
    hotkeyItem = Item::createItem(entry.item_id, 1);
    ObjectType* type = hotkeyItem ? hotkeyItem->getType() : nullptr;
    // An item whose type is unknown or that takes no target is used straight away. For the others
    // the crosshair comes before the player, and the player before the current attack target; with
    // none of the three set, nothing is sent.
    if (!type || !type->isMultiUse) {
        if (m_protocol)
            m_protocol->sendUseItem(nowhere, entry.item_id, 0);
    } else if (entry.use_with_crosshair) {
        beginUseWith(hotkeyItem, 0, nowhere);
    } else if (entry.use_on_self) {
        if (m_protocol)
            m_protocol->sendUseOnCreature(nowhere, entry.item_id, 0, PlayerGlobals::getInstance()->playerId);
    } else if (entry.use_on_target) {
        if (m_protocol)
            m_protocol->sendUseOnCreature(nowhere, entry.item_id, 0,
                                          PlayerGlobals::getInstance()->attackTargetId);
    }
}
