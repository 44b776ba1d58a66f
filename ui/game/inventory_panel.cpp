/*
 * Builds the equipment and fight-control panel, switches it between a tall and a low form, and
 * paints its stat boxes and status bar. The constructor creates the children once and then calls
 * expand() or collapse(), which place them and set their looks. Clicks on the mode controls write
 * the global options first, then send them through the game world's protocol and save them. The
 * static callbacks find their panel through user data set in the constructor, on the grids for the
 * mode items and on the button itself otherwise. Painting goes straight to the player and creature
 * singletons and keeps no copy.
 */
#include "ui/game/inventory_panel.h"

#include <cmath>
#include <libintl.h>
#include <string>

#include "app/globals.h"
#include "app/options.h"
#include "net/protocol_game.h"
#include "render/engine.h"
#include "render/sprite.h"
#include "toolkit/tovel_rect.h"
#include "toolkit/widgets/choice_grid_item.h"
#include "toolkit/widgets/skin.h"
#include "ui/game/game_world_actions.h"
#include "ui/game/item_panel.h"
#include "ui/game/window_layout.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/inventory.h"
#include "world/player_globals.h"

const InventorySlotLayout INVENTORY_SLOT_LAYOUT[10] = {
    {45, 3, 1}, {8, 17, 0},  {83, 17, 2},  {45, 40, 5}, {83, 54, 4},
    {8, 54, 3}, {45, 77, 6}, {45, 115, 9}, {8, 91, 7},  {83, 91, 8},
};

namespace {

// Indexes into the skin's icon button arrays. The fight and chase values are the first of a run:
// the constructor adds the item number, giving 4 to 6 and 7 to 8.
constexpr int FIGHT_MODE_ICON = 4;
constexpr int CHASE_MODE_ICON = 7;
constexpr int SAFE_MODE_ICON = 9;
constexpr int HELP_ICON = 10;
constexpr int OPTIONS_ICON = 11;
constexpr int COLLAPSE_ICON = 24;
constexpr int EXPAND_ICON = 26;

// One status bit and the top left corner of its 9 x 9 picture in the UI sheet. The order of the
// table, not the value of the bit, decides the order on the bar: 0x0080 is drawn before 0x0008.
struct StatusIcon {
    uint32_t bit;
    float x;
    float y;
};

// Column by column, as the pictures stand in the UI sheet.
const StatusIcon STATUS_ICONS[] = {
    {0x0001, 279, 32}, {0x0002, 288, 32}, {0x0004, 297, 32},  {0x0080, 306, 32},  {0x0008, 279, 41},
    {0x0010, 288, 41}, {0x0040, 297, 41}, {0x0020, 306, 41},  {0x0100, 279, 59},  {0x0200, 279, 68},
    {0x0400, 279, 77}, {0x0800, 279, 86}, {0x1000, 307, 148}, {0x2000, 310, 191}, {0x4000, 310, 182},
};

struct Picture {
    float x;
    float y;
};

// Skulls 1 to 5.
const Picture SKULLS[] = {{288, 50}, {279, 50}, {297, 50}, {306, 50}, {342, 200}};
const Picture EMBLEM = {251, 218};

// The normal and pressed skins share one index, so both have to change together.
void setIcon(tovelButton& button, int entry)
{
    button.m_skin = &skin.m_iconButtons[entry];
    button.m_highlightSkin = &skin.m_iconButtonsPressed[entry];
}

// Undoes setIcon() by dropping both skins. expand() needs it for Options and Help, which carry
// icons in the collapsed form.
void setOrdinaryLook(tovelButton& button)
{
    button.m_skin = nullptr;
    button.m_highlightSkin = nullptr;
}

using windowLayout::place;

// Sends all three modes even when one has changed, reading them from the options; callers must
// therefore store the new value first. A null panel, a null game world or a missing connection
// means nothing is sent.
void sendFightModes(const InventoryPanel* panel)
{
    if (ProtocolGame* protocol = GameWorldActions::protocolOf(panel ? panel->m_gameWorld : nullptr))
        protocol->sendFightModes(static_cast<uint8_t>(options.battlemode),
                                 static_cast<uint8_t>(options.chasemode),
                                 static_cast<uint8_t>(options.safemode ? 1 : 0));
}

void relayoutSidebar(const InventoryPanel* panel)
{
    if (panel->m_gameWorld)
        panel->m_gameWorld->relayoutSidebar();
}

// Draws a small label in the top line of the box and the number centred below it.
void paintStatValue(const tovelRect* rect, const char* label, PlayerStat stat)
{
    Engine* engine = currentEngine;
    if (!engine)
        return;
    // The stat is shown as a signed number, so a raw value of 0xFFFFFFFF reads as -1.
    const std::string value =
        std::to_string(static_cast<int32_t>(PlayerGlobals::getInstance()->getStat(stat)));
    const int left = static_cast<int>(rect->left);
    const int top = static_cast<int>(rect->top);
    engine->drawText(label, "minifont", left + 6, top + 1, 215);
    const float w = rect->right - rect->left;
    const float t = engine->measureText(value.c_str(), "aafont");
    // Capping the text width at the box width keeps the offset from going negative: a text too
    // wide starts at the left edge. In a 32-px box an 18-px text starts 7 px in.
    const int x = left + static_cast<int>(std::floor((w - std::fmin(t, w)) / 2));
    engine->drawText(value.c_str(), "aafont", x, top + 9, 215);
}

InventoryPanel* panelOf(tovelContainer* widget)
{
    return static_cast<InventoryPanel*>(widget->GetUserData());
}

// A grid item has no panel pointer of its own; the way goes through the grid that owns it. Null
// when the item has no owner.
InventoryPanel* panelOf(ChoiceGridItem* item)
{
    return item->m_owner ? static_cast<InventoryPanel*>(item->m_owner->m_userData) : nullptr;
}

}  // namespace

// Creates and wires the children; whatever differs between the two forms is left to expand() or
// collapse() at the end.
InventoryPanel::InventoryPanel(GameWorldActions* gameWorld, tovelMouseCallback onOptionsClick)
    : m_gameWorld(gameWorld)
{
    m_panel.m_draggable = true;
    m_panel.m_focusable = true;
    m_panel.SetSkin(&skin.m_background);

    m_panel.AddChild(&m_stopButton);
    m_stopButton.SetCaption(gettext("Stop"));
    m_stopButton.SetFont("minifont", 10);

    m_panel.AddChild(&m_toggleButton);
    m_toggleButton.SetCaption("");
    place(m_toggleButton, 8, 3, 12, 12);
    // onCollapseClick() and onExpandClick() use this pointer without a null check, so it must be
    // set before the toggle can be clicked.
    m_toggleButton.SetUserData(this);

    m_panel.AddChild(&m_questsButton);
    m_questsButton.SetCaption(gettext("Quests"));
    place(m_questsButton, 120, 104, 50, 20);
    m_questsButton.SetFont("minifont", 10);

    m_panel.AddChild(&m_optionsButton);
    m_optionsButton.SetFont("minifont", 10);
    m_optionsButton.SetOnClick(onOptionsClick);

    m_panel.AddChild(&m_helpButton);

    m_panel.AddChild(&m_soulBox);
    place(m_soulBox, 8, 128, 32, 19);
    m_soulBox.SetSkin(&skin.m_itemSlot);
    m_soulBox.SetOnPaint(paintSoul);

    m_panel.AddChild(&m_capacityBox);
    place(m_capacityBox, 83, 128, 32, 20);
    m_capacityBox.SetSkin(&skin.m_itemSlot);
    m_capacityBox.SetOnPaint(paintCapacity);

    m_panel.AddChild(&m_collapsedFrame);
    place(m_collapsedFrame, 22, 3, 32, 42);
    m_collapsedFrame.SetSkin(&skin.m_itemSlot);

    m_panel.AddChild(&m_statusBar);
    m_statusBar.SetWidth(108);
    m_statusBar.SetHeight(13);
    m_statusBar.SetOnPaint(paintStatusIcons);

    // Slot numbers start at 1, while the layout table and m_slots start at 0. The position given
    // to a slot has 0xFFFF as x and the slot number as y.
    for (int s = 1; s <= SLOTS; ++s) {
        const InventorySlotLayout& row = INVENTORY_SLOT_LAYOUT[s - 1];
        ItemPanel* slot = new ItemPanel(m_gameWorld, Inventory::getInstance(), s, Position(0xFFFF, s, 0), 0);
        m_slots[s - 1] = slot;
        m_panel.AddChild(slot);
        slot->SetPosition(static_cast<float>(row.x), static_cast<float>(row.y));
        slot->m_showEmptyPicture = true;
        // The pictures stand five to a row. Slot 8 has picture 9, so its source is x = 96 + 32 * 4
        // = 224 and y = 32 * 1 = 32.
        slot->m_emptyPictureX = 96 + 32 * (row.picture % 5);
        slot->m_emptyPictureY = 32 * (row.picture / 5);
    }

    m_panel.AddChild(&m_fightModeGrid.m_panel);
    m_fightModeGrid.setItemSize(20, 20);
    m_fightModeGrid.setPadding(0, 0);
    m_fightModeGrid.m_userData = this;
    for (int i = 0; i < 3; ++i) {
        // The item's data is the value stored in options.battlemode, 1 to 3. It is one more than
        // the array index, hence the subtraction when the selection is restored.
        m_fightModeItems[i] = m_fightModeGrid.addItem("", onFightModeClick, i + 1, true);
        setIcon(m_fightModeItems[i]->m_button, FIGHT_MODE_ICON + i);
    }
    // Relies on options.battlemode lying in 1 to 3.
    m_fightModeGrid.setSelected(m_fightModeItems[options.battlemode - 1]);

    m_panel.AddChild(&m_chaseModeGrid.m_panel);
    m_chaseModeGrid.setItemSize(20, 20);
    m_chaseModeGrid.setPadding(0, 0);
    m_chaseModeGrid.m_userData = this;
    for (int i = 0; i < 2; ++i) {
        // Here data and index agree: options.chasemode is 0 or 1 and picks the item directly.
        m_chaseModeItems[i] = m_chaseModeGrid.addItem("", onChaseModeClick, i, true);
        setIcon(m_chaseModeItems[i]->m_button, CHASE_MODE_ICON + i);
    }
    m_chaseModeGrid.setSelected(m_chaseModeItems[options.chasemode]);

    m_panel.AddChild(&m_safeModeButton);
    m_safeModeButton.SetCaption("");
    m_safeModeButton.SetWidth(20);
    m_safeModeButton.SetHeight(20);
    m_safeModeButton.SetOnClick(onSafeModeClick);
    m_safeModeButton.SetUserData(this);
    setIcon(m_safeModeButton, SAFE_MODE_ICON);
    m_safeModeButton.SetHeld(options.safemode);

    // Must come after the slots, grids and buttons are made, because both forms walk m_slots and
    // move the children.
    if (options.inventory_collapsed)
        collapse();
    else
        expand();
}

// Each slot is detached, and the removal applied at once, before it is deleted; otherwise the
// panel would still list a freed child. The other children are members and are not deleted here.
InventoryPanel::~InventoryPanel()
{
    for (ItemPanel*& slot : m_slots) {
        m_panel.RemoveChildLater(slot);
        m_panel.ApplyPendingRemovals();
        delete slot;
        slot = nullptr;
    }
}

// Sets each property that collapse() changes, so either form can follow the other, or itself,
// without a reset. A property added to one of them needs its counterpart in the other.
void InventoryPanel::expand()
{
    m_panel.SetWidth(170);
    m_panel.SetHeight(170);
    // The toggle carries the icon and callback of the form it leads to, so the two must be
    // switched together.
    setIcon(m_toggleButton, COLLAPSE_ICON);
    m_toggleButton.SetOnClick(onCollapseClick);
    m_questsButton.SetVisible(true);

    setOrdinaryLook(m_optionsButton);
    m_optionsButton.SetCaption(gettext("Options"));
    place(m_optionsButton, 120, 126, 50, 20);
    place(m_stopButton, 120, 82, 50, 20);
    setOrdinaryLook(m_helpButton);
    m_helpButton.SetCaption(gettext("Help"));
    place(m_helpButton, 120, 148, 50, 20);
    m_helpButton.SetFont("minifont", 10);

    m_fightModeGrid.m_panel.SetPosition(124, 17);
    // One column stacks the modes vertically. The two 20-px chase items run from y = 17 to 57,
    // where the safe-mode button continues the column.
    m_fightModeGrid.setColumns(1);
    m_chaseModeGrid.m_panel.SetPosition(147, 17);
    m_chaseModeGrid.setColumns(1);
    m_soulBox.SetVisible(true);
    m_capacityBox.SetVisible(true);
    m_collapsedFrame.SetVisible(false);
    for (ItemPanel* slot : m_slots)
        slot->SetVisible(true);
    m_statusBar.SetPosition(8, 152);
    m_safeModeButton.SetPosition(147, 57);
}

// The low form hides the slots, the soul and capacity boxes and Quests, shows the frame in their
// place, and turns Options and Help into icon buttons without captions.
void InventoryPanel::collapse()
{
    m_panel.SetWidth(170);
    m_panel.SetHeight(64);
    setIcon(m_toggleButton, EXPAND_ICON);
    m_toggleButton.SetOnClick(onExpandClick);
    m_questsButton.SetVisible(false);

    setIcon(m_optionsButton, OPTIONS_ICON);
    m_optionsButton.SetCaption("");
    place(m_optionsButton, 125, 27, 20, 20);
    place(m_stopButton, 125, 3, 42, 20);
    setIcon(m_helpButton, HELP_ICON);
    m_helpButton.SetCaption("");
    place(m_helpButton, 147, 27, 20, 20);
    m_helpButton.SetFont("minifont", 10);

    m_fightModeGrid.m_panel.SetPosition(57, 3);
    m_fightModeGrid.setColumns(3);
    m_chaseModeGrid.m_panel.SetPosition(57, 25);
    // With three columns the two chase items stay in one row, from x = 57 to 97, and the safe-mode
    // button follows at 97.
    m_chaseModeGrid.setColumns(3);
    m_soulBox.SetVisible(false);
    m_capacityBox.SetVisible(false);
    m_collapsedFrame.SetVisible(true);
    for (ItemPanel* slot : m_slots)
        slot->SetVisible(false);
    m_statusBar.SetPosition(8, 48);
    m_safeModeButton.SetPosition(97, 27);
}

// The option is written before sendFightModes(), which reads it from there; the other order would
// send the previous mode.
void InventoryPanel::onFightModeClick(ChoiceGridItem* item, ChoiceGridItem*)
{
    options.battlemode = item->m_data;
    sendFightModes(panelOf(item));
    options.save();
}

void InventoryPanel::onChaseModeClick(ChoiceGridItem* item, ChoiceGridItem*)
{
    options.chasemode = item->m_data;
    sendFightModes(panelOf(item));
    options.save();
}

// Unlike the grids, which take their selection from a clicked item, this single button flips the
// option and then shows it by its held state.
void InventoryPanel::onSafeModeClick(tovelPoint*, tovelContainer* button)
{
    options.safemode = !options.safemode;
    sendFightModes(panelOf(button));
    options.save();
    static_cast<tovelButton*>(button)->SetHeld(options.safemode);
}

// Collapsing takes the panel from 170 to 64 px high, so the column is laid out again only after
// the new height is set.
void InventoryPanel::onCollapseClick(tovelPoint*, tovelContainer* toggle)
{
    InventoryPanel* panel = panelOf(toggle);
    panel->collapse();
    relayoutSidebar(panel);
    options.inventory_collapsed = true;
    options.save();
}

void InventoryPanel::onExpandClick(tovelPoint*, tovelContainer* toggle)
{
    InventoryPanel* panel = panelOf(toggle);
    panel->expand();
    relayoutSidebar(panel);
    options.inventory_collapsed = false;
    options.save();
}

void InventoryPanel::paintSoul(tovelRect* rect, tovelRect*, tovelContainer*)
{
    paintStatValue(rect, "Soul:", STAT_SOUL);
}

void InventoryPanel::paintCapacity(tovelRect* rect, tovelRect*, tovelContainer*)
{
    paintStatValue(rect, "Cap:", STAT_CAPACITY);
}

// Draws the background, then packs the active icons from the left without gaps. With status bits
// 0x0001 and 0x0004 set they stand at offsets 2 and 12, and a skull follows at 22.
void InventoryPanel::paintStatusIcons(tovelRect* rect, tovelRect*, tovelContainer* bar)
{
    Sprite* sheet = currentEngine ? currentEngine->m_uiSheet : nullptr;
    if (!sheet)
        return;
    const float left = rect->left;
    const float top = rect->top;
    sheet->blit(left, top, 98, 240, bar->GetWidth(), bar->GetHeight());
    float offset = 2;
    const uint32_t icons = PlayerGlobals::getInstance()->icons;
    for (const StatusIcon& icon : STATUS_ICONS) {
        if (icons & icon.bit) {
            sheet->blit(left + offset, top + 2, icon.x, icon.y, 9, 9);
            offset += 10;
        }
    }
    // Skull and emblem belong to the player's creature; while there is none, the background and
    // status icons are still drawn.
    Creature* player = Creatures::getInstance()->getPlayer();
    if (!player)
        return;
    // The range check keeps the table index within 0 to 4; other skull values draw nothing and
    // take up no room.
    if (player->skull >= 1 && player->skull <= 5) {
        const Picture& skull = SKULLS[player->skull - 1];
        sheet->blit(left + offset, top + 2, skull.x, skull.y, 9, 9);
        offset += 10;
    }
    // Any non-zero emblem gets the same picture, directly after the last icon drawn.
    if (player->emblem != 0)
        sheet->blit(left + offset, top + 2, EMBLEM.x, EMBLEM.y, 9, 9);
}
