/*
 * Keeps one row per listed creature and stores only the creature's id, in the entry and in its
 * panel's user data. Painting, clicks and menu actions look the creature up in the registry again
 * each time, so a row may outlast its creature. The toolkit's callbacks are static: a row finds
 * its window through the list of live windows, a menu entry through the popup's subject. Requests
 * then go out through the game world's protocol, while the attack and follow targets are kept in
 * PlayerGlobals.
 */
#include "ui/game/win_battle.h"

#include <SDL/SDL.h>
#include <algorithm>
#include <cstdio>
#include <libintl.h>
#include <string>

#include "app/globals.h"
#include "modes/interface/game_mode.h"
#include "net/protocol_game.h"
#include "render/engine.h"
#include "toolkit/tovel_rect.h"
#include "toolkit/widgets/popup.h"
#include "ui/game/game_world_actions.h"
#include "ui/game/side_buttons_panel.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/map.h"
#include "world/player_globals.h"

namespace {

constexpr float WIDTH = 160;
constexpr float HEIGHT = 160;

// The id itself is packed into the pointer value, so the result points at nothing and must not be
// dereferenced; idOf turns it back.
void* dataOf(uint32_t id)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(id));
}

uint32_t idOf(void* data)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data));
}

uint32_t idOf(PopupItem* item)
{
    return idOf(item->m_data);
}

Creature* creatureOf(uint32_t id)
{
    return Creatures::getInstance()->getCreature(id);
}

// Bit 28 set, bit 29 clear.
bool isPlayerId(uint32_t id)
{
    // For example 0x10000005 passes, 0x30000005 fails because bit 29 is set, and 0x40000005 fails
    // because bit 28 is clear.
    return (id & 0x10000000u) != 0 && (id & 0x20000000u) == 0;
}

// Counts the even shields from 4 to 10 as leaders. Shield 2 is left out: fillPopup reads it on the
// other creature, as an invitation that can be revoked.
bool isPartyLeader(uint32_t shield)
{
    return shield == 4 || shield == 6 || shield == 8 || shield == 10;
}

// Every battle window alive, so an entry's click finds the window its panel belongs to.
std::vector<winBattle_t*>& liveWindows()
{
    // Built on the first call. The constructor adds a window and the destructor takes it out, so
    // no pointer in here outlasts its window.
    static std::vector<winBattle_t*> windows;
    return windows;
}

// Matches on the parent, which works because addCreature hangs each row's panel directly on its
// window's m_list. A panel nested any deeper would find no window.
winBattle_t* windowOf(tovelContainer* panel)
{
    for (winBattle_t* window : liveWindows())
        if (panel->GetParent() == &window->m_list)
            return window;
    return nullptr;
}

// The game world of the window whose menu holds the entry; null without one.
GameWorldActions* worldOf(PopupItem* item)
{
    const winBattle_t* window = item->m_owner ? static_cast<winBattle_t*>(item->m_owner->m_subject) : nullptr;
    return window ? window->m_gameWorld : nullptr;
}

// Takes the request as a pointer to a ProtocolGame method with one id parameter, so the menu
// handlers share one lookup and one null check. Without a protocol nothing is sent.
void send(void (ProtocolGame::*request)(uint32_t), PopupItem* item)
{
    if (ProtocolGame* protocol = GameWorldActions::protocolOf(worldOf(item)))
        (protocol->*request)(idOf(item));
}

}  // namespace

BattleEntry::BattleEntry() {}

winBattle_t::winBattle_t(GameWorldActions* gameWorld) : m_gameWorld(gameWorld)
{
    m_window.SetWidth(WIDTH);
    m_window.SetHeight(HEIGHT);
    m_window.SetCaption(gettext("Battle"));

    m_window.AddChild(&m_panel);
    m_panel.SetPosition(0, 0);
    m_panel.SetWidth(WIDTH);
    m_panel.SetHeight(HEIGHT);
    m_panel.SetBackgroundEnabled(false);
    m_panel.SetFocusable(false);

    m_panel.AddChild(&m_scrollPanel);
    m_scrollPanel.SetPosition(0, 0);
    m_scrollPanel.SetWidth(WIDTH);
    m_scrollPanel.SetHeight(HEIGHT);
    // The height of 270 is only a starting value; addCreature replaces it with the list's own
    // height when it adds a row.
    m_scrollPanel.SetContentSize(WIDTH, 270);
    m_scrollPanel.SetBackgroundEnabled(false);
    m_scrollPanel.SetFocusable(false);

    m_scrollPanel.AddChild(&m_list);
    m_list.SetPosition(0, 0);
    m_list.SetWidth(WIDTH);
    m_list.SetHeight(HEIGHT);
    m_list.SetBackgroundEnabled(false);
    m_list.SetFocusable(false);
    m_list.SetVisible(true);
    m_list.SetItemHeight(0);
    // From here on windowOf can match this window's rows; without it their clicks would be
    // ignored.
    liveWindows().push_back(this);
}

winBattle_t::~winBattle_t()
{
    std::vector<winBattle_t*>& windows = liveWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    // Members are destroyed in reverse order of declaration, which would take m_list before
    // m_entries. Clearing here destroys the rows while the list that holds their panels still
    // exists.
    m_entries.clear();
}

float winBattle_t::getDefaultHeight()
{
    return HEIGHT;
}

void winBattle_t::onClose()
{
    if (m_owner)
        m_owner->hideBattle();
}

bool winBattle_t::inView(const Creature& creature)
{
    // The floor is compared on its own, so a creature on another floor is left out whatever
    // isVisible answers for its position.
    const Position& at = creature.position;
    return Map::getInstance()->isVisible(at.x, at.y, at.z) &&
           at.z == PlayerGlobals::getInstance()->position.z && creature.health != 0;
}

void winBattle_t::refreshBar(BattleEntry& entry, const Creature& creature)
{
    // Capped before the cast, so a health of 130 counts as 100 for both the bar and the colour.
    const int health = static_cast<int>(creature.health > 100 ? 100 : creature.health);
    entry.m_bar.SetValue(static_cast<float>(health));
    const CreatureUI::Color c = CreatureUI::getHealthColor(health);
    entry.m_bar.m_barColor = tovelColor(c.r / 255, c.g / 255, c.b / 255, c.a / 255);
}

void winBattle_t::addCreature(uint32_t creatureId)
{
    Creature* creature = creatureOf(creatureId);
    if (!creature)
        return;
    // A second call for the same id never makes a second row. It refreshes the bar and lays the
    // list out again only if the row's visibility changed.
    if (BattleEntry* existing = findEntry(creatureId)) {
        refreshBar(*existing, *creature);
        const bool show = inView(*creature);
        if (existing->m_panel.IsVisible() != show) {
            existing->m_panel.SetVisible(show);
            m_list.Relayout();
        }
        return;
    }

    std::unique_ptr<BattleEntry> entry(new BattleEntry());
    entry->m_creatureId = creatureId;
    tovelPanel& panel = entry->m_panel;
    panel.SetHeight(25);
    panel.SetWidth(150);
    panel.SetBackgroundEnabled(false);
    panel.SetUserData(dataOf(creatureId));
    panel.SetOnClick(onEntryClick);
    panel.SetOnPaint(paintEntry);
    panel.SetVisible(inView(*creature));

    tovelProgressBar& bar = entry->m_bar;
    panel.AddChild(&bar);
    bar.SetPosition(23, 14);
    bar.SetWidth(122);
    bar.SetHeight(5);
    bar.m_drawBackground = false;
    bar.m_frameColor = tovelColor(0, 0, 0, 1);
    bar.SetValue(static_cast<float>(creature->health));
    bar.SetVisible(true);

    m_list.AddChild(&panel);
    // Moving the unique_ptr leaves the BattleEntry in place on the heap, so the panel address
    // already given to the list stays valid, also when the vector grows later.
    m_entries.push_back(std::move(entry));
    m_list.Relayout();
    // Has to follow the relayout, so that the height read is the one that counts the new row.
    m_scrollPanel.SetContentSize(m_scrollPanel.GetWidth(), m_list.GetHeight());
}

// The index must be below m_entries.size(). Later rows move down by one, so a caller in the middle
// of a loop has to stop or correct its index.
void winBattle_t::removeEntry(size_t index)
{
    // Held in a local so that the erase does not destroy the panel before the list is told to drop
    // it; the entry is destroyed on return.
    std::unique_ptr<BattleEntry> entry = std::move(m_entries[index]);
    m_entries.erase(m_entries.begin() + static_cast<long>(index));
    m_list.RemoveChildLater(&entry->m_panel);
    m_list.Relayout();
}

void winBattle_t::updateCreature(uint32_t creatureId)
{
    Creature* creature = creatureOf(creatureId);
    if (!creature)
        return;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        BattleEntry& entry = *m_entries[i];
        if (entry.m_creatureId != creatureId)
            continue;
        if (creature->health == 0) {
            printf("removing object from battlewindow\n");
            removeEntry(i);
            // From the first entry again: every entry of the creature goes.
            i = static_cast<size_t>(-1);
            // The loop's ++i wraps the largest size_t round to 0. The reference entry is dangling
            // after removeEntry, so refreshBar below must not be reached.
            continue;
        }
        refreshBar(entry, *creature);
    }
}

void winBattle_t::removeCreature(uint32_t creatureId)
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // Compares ids only and never asks the registry, so a row can be removed whether or not
        // its creature is still registered.
        if (m_entries[i]->m_creatureId == creatureId) {
            removeEntry(i);
            return;
        }
    }
}

void winBattle_t::updateVisibility()
{
    bool changed = false;
    // The index moves on only past a row that stays. After an erase the next row has slid into
    // slot i and must be looked at too.
    for (size_t i = 0; i < m_entries.size();) {
        BattleEntry& entry = *m_entries[i];
        Creature* creature = creatureOf(entry.m_creatureId);
        if (!creature) {
            // The same hand-over as in removeEntry, but without its relayout: however many rows
            // change, the list is laid out once, at the end.
            std::unique_ptr<BattleEntry> orphan = std::move(m_entries[i]);
            m_entries.erase(m_entries.begin() + static_cast<long>(i));
            m_list.RemoveChildLater(&orphan->m_panel);
            changed = true;
            continue;
        }
        const bool show = inView(*creature);
        if (entry.m_panel.IsVisible() != show) {
            entry.m_panel.SetVisible(show);
            changed = true;
        }
        ++i;
    }
    if (changed)
        m_list.Relayout();
}

// Linear search by id. The pointer returned is good only until that row is removed.
BattleEntry* winBattle_t::findEntry(uint32_t creatureId)
{
    for (const std::unique_ptr<BattleEntry>& entry : m_entries)
        if (entry->m_creatureId == creatureId)
            return entry.get();
    return nullptr;
}

void winBattle_t::paintEntry(tovelRect* rect, tovelRect*, tovelContainer* panel)
{
    Creature* creature = creatureOf(idOf(panel->GetUserData()));
    if (!creature || !rect || !currentEngine)
        return;
    const int left = static_cast<int>(rect->left);
    const int top = static_cast<int>(rect->top);
    // Compared at every paint, so a new attack target changes the colour of its name without any
    // call to this window.
    if (PlayerGlobals::getInstance()->attackTargetId == creature->id)
        currentEngine->drawTextCenteredRGB(creature->name.c_str(), "aafont", left + 23, top, 180, 50, 20);
    else
        currentEngine->drawTextCenteredRGB(creature->name.c_str(), "aafont", left + 23, top, 178.5f, 178.5f,
                                           178.5f);
    creature->blit(left + 4, top + 4, 0.625f, 0, 0);
}

void winBattle_t::onEntryClick(tovelPoint*, tovelContainer* panel)
{
    const uint32_t id = idOf(panel->GetUserData());
    if (!creatureOf(id))
        return;
    winBattle_t* window = windowOf(panel);
    GameWorldActions* world = window ? window->m_gameWorld : nullptr;
    if (!world)
        return;
    // Any button other than 1 opens the menu. The window is known to be non-null here, because
    // world came from it.
    if (lastMouseButton != 1) {
        world->openPopup(fillPopup, window, window->findEntry(id));
        return;
    }
    PlayerGlobals* player = PlayerGlobals::getInstance();
    // Tested before Shift and before the player's own id, so a pending item can also be used with
    // Shift held or on the player itself.
    if (world->isUsingWith()) {
        world->finishUseOnCreature(id);
        return;
    }
    if (SDL_GetModState() & KMOD_SHIFT)
        return;
    if (id == player->playerId)
        return;
    ProtocolGame* protocol = world->protocol();
    if (!protocol)
        return;
    if (player->attackTargetId == id) {
        protocol->sendAttack(0);
        return;
    }
    protocol->sendAttack(id);
    // Set at once rather than on an answer from the server, so the next paint already marks the
    // row and a second click is taken as a click on the current target.
    player->attackTargetId = id;
}

void winBattle_t::fillPopup(Popup* popup, void*, void* extra)
{
    BattleEntry* entry = static_cast<BattleEntry*>(extra);
    Creature* creature = entry ? creatureOf(entry->m_creatureId) : nullptr;
    if (!creature) {
        // The creature left the registry before the menu was filled: the popup is marked done and
        // gets no entries.
        popup->m_done = true;
        return;
    }
    const uint32_t id = creature->id;
    // The entries carry the id and not the Creature pointer, as the creature may be gone by the
    // time one is clicked.
    void* data = dataOf(id);
    const std::string& name = creature->name;
    popup->addItem(gettext("Attack"), onAttackClick, data);
    popup->addItem(gettext("Follow"), onFollowClick, data);
    if (isPlayerId(id) && creature->position.z == PlayerGlobals::getInstance()->position.z) {
        popup->addItem("-", nullptr, data);
        popup->addItem(std::string(gettext("Message to")) + " " + name, onMessageToClick, data);
        popup->addItem(gettext("Add to VIP list"), onNotFinishedClick, nullptr);
        popup->addItem(std::string(gettext("Ignore")) + " " + name, onNotFinishedClick, nullptr);
        // Without the player's own creature its party is unknown: no party entry.
        if (Creature* self = Creatures::getInstance()->getPlayer()) {
            // The two shields choose at most one party entry, and the order of the tests matters,
            // as the last takes whatever a leader has left. With own 4, other 2 gives Revoke,
            // other 0 gives Invite and other 3 gives Pass Leadership. With own 1 there is none.
            const uint32_t own = self->shield;
            const uint32_t other = creature->shield;
            const std::string invitation = name + "'s " + gettext("Invitation");
            if (own == 0 && other == 0)
                popup->addItem(gettext("Invite to Party"), onInviteClick, data);
            else if (own == 0 && other == 1)
                popup->addItem(gettext("Accept") + invitation, onAcceptClick, data);
            else if (isPartyLeader(own) && other == 2)
                popup->addItem(gettext("Revoke") + invitation, onRevokeClick, data);
            else if (isPartyLeader(own) && other == 0)
                popup->addItem(gettext("Invite to Party"), onInviteClick, data);
            else if (isPartyLeader(own))
                popup->addItem(std::string(gettext("Pass Leadership To")) + " " + name, onPassLeadershipClick,
                               data);
        }
    }
    popup->addItem("-", nullptr, data);
    popup->addItem(gettext("Copy Name"), GameWorldActions::onPopupCopyName, data);
}

void winBattle_t::onAttackClick(PopupItem* item)
{
    // Unlike a left click on the row, this does not toggle: chosen on the current target, it sends
    // the same id again.
    send(&ProtocolGame::sendAttack, item);
    PlayerGlobals::getInstance()->attackTargetId = idOf(item);
}

void winBattle_t::onFollowClick(PopupItem* item)
{
    send(&ProtocolGame::sendFollow, item);
    PlayerGlobals::getInstance()->followTargetId = idOf(item);
}

void winBattle_t::onMessageToClick(PopupItem* item)
{
    GameWorldActions* world = worldOf(item);
    // Looked up for its name, which the menu entry does not carry; if the creature has gone
    // meanwhile, no console is opened.
    Creature* creature = creatureOf(idOf(item));
    if (world && creature)
        world->setActiveConsole(world->findConsole(creature->name, true));
}

void winBattle_t::onNotFinishedClick(PopupItem*)
{
    if (currentGameMode)
        currentGameMode->showMessageBox(gettext("This functionality is not yet finished"), "TODO", nullptr);
}

// The party handlers send the id as it is. The shields were compared when the menu was filled and
// are not checked again on the click.
void winBattle_t::onInviteClick(PopupItem* item)
{
    send(&ProtocolGame::sendInviteToParty, item);
}

void winBattle_t::onAcceptClick(PopupItem* item)
{
    send(&ProtocolGame::sendJoinParty, item);
}

void winBattle_t::onRevokeClick(PopupItem* item)
{
    send(&ProtocolGame::sendRevokePartyInvitation, item);
}

void winBattle_t::onPassLeadershipClick(PopupItem* item)
{
    send(&ProtocolGame::sendPassPartyLeadership, item);
}
