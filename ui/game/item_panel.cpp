#include "ui/game/item_panel.h"

#include <SDL/SDL.h>
#include <libintl.h>
#include <string>

#include "app/globals.h"
#include "app/options.h"
#include "modes/gm_gameworld.h"
#include "net/protocol_game.h"
#include "render/engine.h"
#include "render/sprite.h"
#include "toolkit/tovel_rect.h"
#include "toolkit/widgets/popup.h"
#include "toolkit/widgets/skin.h"
#include "world/item.h"
#include "world/item_container.h"
#include "world/types/object_type.h"

namespace {

GM_Gameworld* gameWorld()
{
    return dynamic_cast<GM_Gameworld*>(currentGameMode);
}

ItemPanel* slotOf(tovelContainer* widget)
{
    return dynamic_cast<ItemPanel*>(widget);
}

bool shiftHeld()
{
    return (SDL_GetModState() & KMOD_SHIFT) != 0;
}

bool ctrlHeld()
{
    return (SDL_GetModState() & KMOD_CTRL) != 0;
}

bool isMultiUse(Item* item)
{
    ObjectType* type = item->getType();
    return type && type->isMultiUse;
}

void look(GM_Gameworld* world, ItemPanel* slot, Item* item)
{
    if (world->m_protocol)
        world->m_protocol->sendLookAt(slot->m_position, static_cast<uint16_t>(item->getId()), 0);
}

void use(GM_Gameworld* world, ItemPanel* slot, Item* item)
{
    if (isMultiUse(item))
        world->beginUseWith(item, 0, slot->m_position);
    else if (world->m_protocol)
        world->m_protocol->sendUseItem(slot->m_position, static_cast<uint16_t>(item->getId()), 0);
}

void popup(GM_Gameworld* world, ItemPanel* slot)
{
    world->openPopup(ItemPanel::fillPopup, slot, nullptr);
}

// The slot of a popup entry and its item, with the game world; false once either is gone.
bool entryTarget(PopupItem* entry, GM_Gameworld*& world, ItemPanel*& slot, Item*& item)
{
    world = gameWorld();
    slot = entry ? static_cast<ItemPanel*>(entry->m_data) : nullptr;
    item = slot ? slot->getItem() : nullptr;
    return world && item;
}

}  // namespace

ItemPanel::ItemPanel(ItemContainer* container, int index, const Position& position, uint8_t stackPos)
{
    SetHeight(32);
    SetWidth(32);
    SetBackgroundColor(0.1f, 0.1f, 0.1f, 1.0f);
    SetCaption("");
    SetOnPaint(onPaint);
    SetOnClick(onClick);
    SetOnMouseUp(onMouseUp);
    SetOnMouseDown(onMouseDown);
    SetSkin(&skin.m_itemSlot);
    // The toolkit hands a press only to focusable widgets; a slot is not dragged itself.
    SetFocusable(true);
    m_draggable = false;
    m_showEmptyPicture = false;
    m_container = container;
    m_index = index;
    m_position = position;
    m_stackPos = stackPos;
}

ItemPanel::~ItemPanel()
{
    GM_Gameworld* world = gameWorld();
    Popup* open = world ? world->m_popup : nullptr;
    if (!open || open->m_subject != this)
        return;
    open->m_done = true;
    for (auto& entry : open->m_items) {
        entry->m_callback = nullptr;
        entry->m_data = nullptr;
    }
}

Item* ItemPanel::getItem()
{
    return m_container ? m_container->getItem(m_index) : nullptr;
}

void ItemPanel::onPaint(tovelRect* rect, tovelRect* clipped, tovelContainer* widget)
{
    ItemPanel* slot = slotOf(widget);
    if (!slot || !currentEngine)
        return;
    GM_Gameworld* world = gameWorld();
    // The drop target under a drag: the pointer strictly inside the visible part.
    if (world && world->m_dragMoved && pointerX > clipped->left && pointerX < clipped->right &&
        pointerY > clipped->top && pointerY < clipped->bottom)
        currentEngine->drawRectangleOutline(clipped->left, clipped->top, clipped->right - clipped->left,
                                            clipped->bottom - clipped->top, 255, 255, 255, 255, 1);
    const int x = static_cast<int>(rect->left);
    const int y = static_cast<int>(rect->top);
    if (Item* item = slot->getItem())
        item->blit(x, y, 1.0f, 0, 0);
    else if (slot->m_showEmptyPicture && currentEngine->m_uiSheet)
        currentEngine->m_uiSheet->blit(static_cast<float>(x), static_cast<float>(y),
                                       static_cast<float>(slot->m_emptyPictureX),
                                       static_cast<float>(slot->m_emptyPictureY), 32, 32);
}

void ItemPanel::onMouseDown(tovelPoint*, tovelContainer* widget)
{
    ItemPanel* slot = slotOf(widget);
    GM_Gameworld* world = gameWorld();
    Item* item = slot ? slot->getItem() : nullptr;
    if (!world || !item)
        return;
    if (lastMouseButton == 1) {
        world->beginDrag(slot->m_position, slot->m_stackPos, item->getId(), item->getCount());
    } else if (lastMouseButton == 3 && options.classiccontrol && !ctrlHeld() && !shiftHeld()) {
        use(world, slot, item);
        // The release that follows opens no popup.
        world->m_popupAllowed = false;
    }
}

void ItemPanel::onClick(tovelPoint*, tovelContainer* widget)
{
    ItemPanel* slot = slotOf(widget);
    GM_Gameworld* world = gameWorld();
    Item* item = slot ? slot->getItem() : nullptr;
    if (!world || !item)
        return;
    if (lastMouseButton == 1) {
        if (world->m_useWithItemId != 0)
            world->finishUseWith(slot->m_position, item, 0);
        else if (world->m_selectingObject)
            world->setHotkeyObject(item);
        else if (shiftHeld())
            look(world, slot, item);
        else if (ctrlHeld() && options.classiccontrol)
            popup(world, slot);
        else if (ctrlHeld())
            use(world, slot, item);
    } else if (lastMouseButton == 3) {
        if (shiftHeld())
            look(world, slot, item);
        else
            popup(world, slot);
    }
}

void ItemPanel::onMouseUp(tovelPoint*, tovelContainer* widget)
{
    ItemPanel* slot = slotOf(widget);
    GM_Gameworld* world = gameWorld();
    // An empty slot takes drops too.
    if (slot && world && lastMouseButton == 1 && world->m_dragMoved)
        world->dropThing(slot->m_position);
}

void ItemPanel::fillPopup(Popup* popup, void* data, void*)
{
    ItemPanel* slot = static_cast<ItemPanel*>(data);
    Item* item = slot ? slot->getItem() : nullptr;
    if (!item) {
        popup->m_done = true;
        return;
    }
    ObjectType* type = item->getType();
    const char* useCaption = isMultiUse(item) ? "Use with..." : type && type->isContainer ? "Open" : "Use";
    popup->addItem(std::string(gettext("Look")) + " (Shift)", onPopupLook, slot);
    popup->addItem(std::string(gettext(useCaption)) + " (Ctrl)", onPopupUse, slot);
    popup->addItem("-", nullptr, nullptr);
    popup->addItem(std::string(gettext("Trade with")) + " ...", onPopupTradeWith, slot);
}

void ItemPanel::onPopupLook(PopupItem* entry)
{
    GM_Gameworld* world;
    ItemPanel* slot;
    Item* item;
    if (entryTarget(entry, world, slot, item))
        look(world, slot, item);
}

void ItemPanel::onPopupUse(PopupItem* entry)
{
    GM_Gameworld* world;
    ItemPanel* slot;
    Item* item;
    if (entryTarget(entry, world, slot, item))
        use(world, slot, item);
}

void ItemPanel::onPopupTradeWith(PopupItem* entry)
{
    GM_Gameworld* world;
    ItemPanel* slot;
    Item* item;
    if (entryTarget(entry, world, slot, item))
        world->beginTradeWith(item, 0, slot->m_position);
}
