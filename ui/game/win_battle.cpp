#include "ui/game/win_battle.h"

#include <libintl.h>

#include <cstdio>

#include "ui/game/side_buttons_panel.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/map.h"
#include "world/player_globals.h"

namespace {

constexpr float HEIGHT = 160;

}  // namespace

winBattle_t::winBattle_t()
{
    m_window.SetCaption(gettext("Battle"));
    m_window.AddChild(&m_scrollPanel);
    m_scrollPanel.SetPosition(0, 0);
    m_scrollPanel.SetWidth(160);
    m_scrollPanel.SetHeight(HEIGHT);
    m_scrollPanel.SetBackgroundEnabled(false);
    m_scrollPanel.SetFocusable(false);
    m_scrollPanel.AddChild(&m_list);
    m_list.SetPosition(0, 0);
    m_list.SetWidth(160);
    m_list.SetHeight(HEIGHT);
    m_list.SetBackgroundEnabled(false);
    m_list.SetFocusable(false);
    m_list.SetItemHeight(0);
    m_window.SetHeight(HEIGHT);
}

winBattle_t::~winBattle_t()
{
    while (!m_entries.empty())
        deleteEntry(m_entries.size() - 1);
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

void winBattle_t::addCreature(uint32_t id)
{
    Creature* creature = Creatures::getInstance()->getCreature(id);
    BattleEntry* entry = new BattleEntry();
    entry->m_creatureId = id;
    entry->m_panel.SetWidth(150);
    entry->m_panel.SetHeight(25);
    entry->m_panel.SetBackgroundEnabled(false);
    entry->m_panel.SetUserData(reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
    entry->m_panel.SetCaption(creature ? creature->name : "");
    entry->m_panel.m_captionOffset = tovelIntPoint(23, 1);
    entry->m_panel.AddChild(&entry->m_bar);
    entry->m_bar.SetPosition(23, 14);
    entry->m_bar.SetWidth(122);
    entry->m_bar.SetHeight(5);
    entry->m_bar.m_frameColor = tovelColor(0, 0, 0, 1);
    entry->m_bar.SetValue(creature ? static_cast<float>(creature->health) : 0);
    m_entries.push_back(entry);
    m_list.AddChild(&entry->m_panel);
    m_list.Relayout();
}

void winBattle_t::deleteEntry(size_t index)
{
    BattleEntry* entry = m_entries[index];
    m_entries.erase(m_entries.begin() + static_cast<long>(index));
    m_list.RemoveChildLater(&entry->m_panel);
    m_list.ApplyPendingRemovals();
    delete entry;
}

void winBattle_t::removeCreature(uint32_t id)
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i]->m_creatureId == id) {
            deleteEntry(i);
            m_list.Relayout();
            return;
        }
}

void winBattle_t::updateCreature(uint32_t id)
{
    Creature* creature = Creatures::getInstance()->getCreature(id);
    for (size_t i = 0; i < m_entries.size();) {
        BattleEntry* entry = m_entries[i];
        if (entry->m_creatureId != id) {
            ++i;
            continue;
        }
        if (creature && creature->health > 0) {
            entry->m_bar.SetValue(static_cast<float>(creature->health));
            ++i;
            continue;
        }
        printf("removing object from battlewindow\n");
        deleteEntry(i);
        m_list.Relayout();
    }
}

void winBattle_t::updateVisibility()
{
    const PlayerGlobals* player = PlayerGlobals::getInstance();
    Map* map = Map::getInstance();
    bool changed = false;
    for (BattleEntry* entry : m_entries) {
        Creature* creature = Creatures::getInstance()->getCreature(entry->m_creatureId);
        const bool show = creature && creature->health > 0 && creature->position.z == player->position.z &&
                          map->isVisible(creature->position.x, creature->position.y, creature->position.z);
        if (show != entry->m_panel.IsVisible()) {
            entry->m_panel.SetVisible(show);
            changed = true;
        }
    }
    if (changed)
        m_list.Relayout();
}
