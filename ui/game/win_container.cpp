/*
 * Lays out one container as a fixed grid of slots, created once from the capacity found at
 * construction. That capacity also decides the grid's height and, up to a limit, the window's.
 * Each slot gets a position that encodes the container's index and the slot's number in place of
 * map coordinates. The slots and the icon item belong to the window and are freed with it, while
 * the container is only borrowed.
 */
#include "ui/game/win_container.h"

#include <algorithm>

#include "app/globals.h"
#include "net/protocol_game.h"
#include "render/engine.h"
#include "toolkit/tovel_rect.h"
#include "toolkit/widgets/skin.h"
#include "ui/game/game_world_actions.h"
#include "ui/game/item_panel.h"
#include "world/container.h"
#include "world/item.h"
#include "world/types/object_type.h"
#include "world/types/object_type_registry.h"

namespace {

constexpr int COLUMNS = 4;
constexpr int CELL = 36;
constexpr int MAX_HEIGHT = 112;
constexpr int ICON_SIZE = 12;

}  // namespace

winContainer_t::winContainer_t(GameWorldActions* gameWorld, Container* container, int index)
    : m_gameWorld(gameWorld), m_container(container), m_index(index)
{
    if (m_container)
        m_window.SetCaption(m_container->name);
    m_window.SetHeight(getDefaultHeight());
    if (m_container)
        m_iconItem = Item::createItem(m_container->itemId, 1);

    m_iconPanel.SetWidth(ICON_SIZE);
    m_iconPanel.SetHeight(ICON_SIZE);
    m_iconPanel.SetPosition(2, 2);
    m_iconPanel.SetUserData(m_iconItem);
    m_iconPanel.SetOnPaint(paintIcon);
    m_iconPanel.SetBackgroundEnabled(false);
    m_window.AddTitlebarChild(&m_iconPanel);

    m_panel.SetBackgroundEnabled(false);
    m_panel.SetPosition(0, 0);
    m_panel.SetWidth(160);
    m_panel.SetHeight(getDefaultHeight());
    m_panel.SetContentSize(160, static_cast<float>(gridHeight()));
    m_window.AddChild(&m_panel);

    // Container 2, slot 5 becomes position (0xFFFF, 0x42, 5). The OR keeps containers apart only
    // for indexes below 64.
    const uint32_t column = 0x40 | static_cast<uint32_t>(m_index);
    for (int i = 0; i < capacity(); ++i) {
        ItemPanel* slot =
            new ItemPanel(m_gameWorld, m_container, i, Position(0xFFFF, column, static_cast<uint32_t>(i)),
                          static_cast<uint8_t>(i));
        // Slot 5 is in column 1 of row 1, so it lands at x 5 + 36 = 41, y 4 + 36 = 40.
        slot->SetPosition(static_cast<float>(5 + (i % COLUMNS) * CELL),
                          static_cast<float>(4 + (i / COLUMNS) * CELL));
        slot->SetSkin(&skin.m_itemSlot);
        m_panel.AddChild(slot);
        m_slots.push_back(slot);
    }
}

winContainer_t::~winContainer_t()
{
    for (ItemPanel* slot : m_slots)
        delete slot;
    m_slots.clear();
    delete m_iconItem;
    m_iconItem = nullptr;
}

int winContainer_t::capacity() const
{
    // No container and a negative capacity both count as 0, so the slot loop does not run.
    return m_container ? std::max(m_container->capacity, 0) : 0;
}

int winContainer_t::gridHeight() const
{
    // Rounds up to whole rows: capacity 10 gives 13 / 4 = 3 rows and 3 x 36 + 4 = 112, capacity 0
    // just the margin of 4.
    return (capacity() + COLUMNS - 1) / COLUMNS * CELL + 4;
}

float winContainer_t::getDefaultHeight()
{
    return static_cast<float>(std::min(gridHeight(), MAX_HEIGHT));
}

void winContainer_t::onClose()
{
    if (ProtocolGame* protocol = GameWorldActions::protocolOf(m_gameWorld))
        protocol->sendCloseContainer(static_cast<uint8_t>(m_index));
}

void winContainer_t::paintIcon(tovelRect* rect, tovelRect*, tovelContainer* panel)
{
    Item* icon = panel ? static_cast<Item*>(panel->GetUserData()) : nullptr;
    if (!icon || !currentEngine)
        return;
    // The strip is drawn without the toolkit's clipping.
    currentEngine->resetClipping();
    ObjectType* type = ObjectTypeRegistry::getInstance()->getItemType(static_cast<uint16_t>(icon->getId()));
    // A missing type counts as 0 cells, and the return below then also guards the division.
    const int cells = type ? std::max<int>(type->width, type->height) : 0;
    if (cells <= 0)
        return;
    // The longer side sets the scale, so the whole picture fits: one cell gives 12 / 32 = 0.375,
    // two cells 0.1875.
    const float scale = static_cast<float>(ICON_SIZE) / (32.0f * static_cast<float>(cells));
    icon->blit(static_cast<int>(rect->left), static_cast<int>(rect->top), scale, 0, 0);
}
