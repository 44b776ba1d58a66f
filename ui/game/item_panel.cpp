/*
 * Paints one item slot and turns its mouse events into game actions. The toolkit callbacks are
 * static: each casts the widget back to its slot, then reads the slot's world, and where needed
 * its item, afresh. A press starts a drag or a classic-control use, a click is resolved by button
 * and modifier keys, and a release ends a drag with a drop. Clicks and popup entries share the
 * same look and use helpers, so both routes send identical requests. Popup entries hold a plain
 * pointer to the slot, which the destructor has to clear.
 */
#include "ui/game/item_panel.h"

#include <SDL/SDL.h>
#include <libintl.h>
#include <string>

#include "app/globals.h"
#include "app/options.h"
#include "net/protocol_game.h"
#include "render/engine.h"
#include "render/sprite.h"
#include "toolkit/tovel_rect.h"
#include "toolkit/widgets/popup.h"
#include "toolkit/widgets/skin.h"
#include "ui/game/game_world_actions.h"
#include "world/item.h"
#include "world/item_container.h"
#include "world/types/object_type.h"

namespace {

ItemPanel* slotOf(tovelContainer* widget)
{
    // The cast gives null for a null widget or one of another class, so callers test the result
    // before they use it.
    return dynamic_cast<ItemPanel*>(widget);
}

bool shiftHeld()
{
    // KMOD_SHIFT covers the left and the right key, so the test is for any common bit, not for
    // equality with the mask.
    return (SDL_GetModState() & KMOD_SHIFT) != 0;
}

bool ctrlHeld()
{
    return (SDL_GetModState() & KMOD_CTRL) != 0;
}

bool isMultiUse(Item* item)
{
    ObjectType* type = item->getType();
    // An item without a type counts as single-use, so use() sends it directly.
    return type && type->isMultiUse;
}

void look(GameWorldActions* world, ItemPanel* slot, Item* item)
{
    // Without a protocol the look is dropped silently.
    if (ProtocolGame* protocol = world->protocol())
        protocol->sendLookAt(slot->m_position, static_cast<uint16_t>(item->getId()), 0);
}

void use(GameWorldActions* world, ItemPanel* slot, Item* item)
{
    // A multi-use item needs a target, so nothing is sent yet: the world remembers the item, and a
    // later click reaches finishUseWith in onClick.
    if (isMultiUse(item))
        world->beginUseWith(item, 0, slot->m_position);
    else if (ProtocolGame* protocol = world->protocol())
        protocol->sendUseItem(slot->m_position, static_cast<uint16_t>(item->getId()), 0);
}

void popup(GameWorldActions* world, ItemPanel* slot)
{
    world->openPopup(ItemPanel::fillPopup, slot, nullptr);
}

// The slot of a popup entry and its item, with the slot's game world; false once either is gone.
bool entryTarget(PopupItem* entry, GameWorldActions*& world, ItemPanel*& slot, Item*& item)
{
    // The destructor nulls the entry's data, so an entry that outlives its slot stops here. The
    // item is fetched again because the holder's content may have changed while the popup was
    // open.
    slot = entry ? static_cast<ItemPanel*>(entry->m_data) : nullptr;
    world = slot ? slot->m_gameWorld : nullptr;
    item = slot ? slot->getItem() : nullptr;
    // The slot needs no test of its own: a non-null world or item can only have come from a slot.
    return world && item;
}

}  // namespace

ItemPanel::ItemPanel(GameWorldActions* gameWorld, ItemContainer* container, int index,
                     const Position& position, uint8_t stackPos)
    : m_gameWorld(gameWorld)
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
    // The open popup may belong to something else, so only one whose subject is this slot is
    // touched.
    Popup* open = m_gameWorld ? m_gameWorld->currentPopup() : nullptr;
    if (!open || open->m_subject != this)
        return;
    open->m_done = true;
    // Marking the popup done does not destroy it here, and its entries still point at this slot.
    // Clearing both callback and data keeps them from reaching the freed slot.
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
    GameWorldActions* world = slot->m_gameWorld;
    // The drop target under a drag: the pointer strictly inside the visible part.
    if (world && world->isDragging() && pointerX > clipped->left && pointerX < clipped->right &&
        pointerY > clipped->top && pointerY < clipped->bottom)
        currentEngine->drawRectangleOutline(clipped->left, clipped->top, clipped->right - clipped->left,
                                            clipped->bottom - clipped->top, 255, 255, 255, 255, 1);
    // The picture is placed by the full rectangle, not the clipped one, so a partly hidden slot
    // does not shift its item. It is drawn after the drop outline and can cover it.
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
    GameWorldActions* world = slot ? slot->m_gameWorld : nullptr;
    Item* item = slot ? slot->getItem() : nullptr;
    if (!world || !item)
        return;
    // Button 1 only announces a possible drag, with the item's id and count as they are at the
    // press. Button 3 acts here only under classic control without modifiers; with Ctrl or Shift
    // it is left to onClick.
    if (lastMouseButton == 1) {
        world->beginDrag(slot->m_position, slot->m_stackPos, item->getId(), item->getCount());
    } else if (lastMouseButton == 3 && options.classiccontrol && !ctrlHeld() && !shiftHeld()) {
        use(world, slot, item);
        // The release that follows opens no popup.
        world->suppressNextPopup();
    }
}

void ItemPanel::onClick(tovelPoint*, tovelContainer* widget)
{
    ItemPanel* slot = slotOf(widget);
    GameWorldActions* world = slot ? slot->m_gameWorld : nullptr;
    Item* item = slot ? slot->getItem() : nullptr;
    if (!world || !item)
        return;
    // A pending use-with or object selection is tested before the modifier keys, so Shift+click
    // still picks the target instead of looking. Ctrl opens the popup under classic control and
    // uses the item otherwise; a plain click with nothing pending does nothing.
    if (lastMouseButton == 1) {
        if (world->isUsingWith())
            world->finishUseWith(slot->m_position, item, 0);
        else if (world->isSelectingObject())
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
    GameWorldActions* world = slot ? slot->m_gameWorld : nullptr;
    // An empty slot takes drops too.
    if (world && lastMouseButton == 1 && world->isDragging())
        world->dropThing(slot->m_position);
}

void ItemPanel::fillPopup(Popup* popup, void* data, void*)
{
    ItemPanel* slot = static_cast<ItemPanel*>(data);
    Item* item = slot ? slot->getItem() : nullptr;
    // The item may be gone by the time the popup is filled; it is then marked done and gets no
    // entries.
    if (!item) {
        popup->m_done = true;
        return;
    }
    ObjectType* type = item->getType();
    // Multi-use wins over container: an item that is both reads "Use with...", matching the branch
    // use() takes. An item without a type reads "Use".
    const char* useCaption = isMultiUse(item) ? "Use with..." : type && type->isContainer ? "Open" : "Use";
    // Only the bare word goes through gettext; the key hint is appended afterwards, so catalogues
    // need no entry that includes it.
    popup->addItem(std::string(gettext("Look")) + " (Shift)", onPopupLook, slot);
    popup->addItem(std::string(gettext(useCaption)) + " (Ctrl)", onPopupUse, slot);
    popup->addItem("-", nullptr, nullptr);
    popup->addItem(std::string(gettext("Trade with")) + " ...", onPopupTradeWith, slot);
}

void ItemPanel::onPopupLook(PopupItem* entry)
{
    GameWorldActions* world;
    ItemPanel* slot;
    Item* item;
    if (entryTarget(entry, world, slot, item))
        look(world, slot, item);
}

void ItemPanel::onPopupUse(PopupItem* entry)
{
    GameWorldActions* world;
    ItemPanel* slot;
    Item* item;
    if (entryTarget(entry, world, slot, item))
        use(world, slot, item);
}

void ItemPanel::onPopupTradeWith(PopupItem* entry)
{
    GameWorldActions* world;
    ItemPanel* slot;
    Item* item;
    if (entryTarget(entry, world, slot, item))
        world->beginTradeWith(item, 0, slot->m_position);
}
