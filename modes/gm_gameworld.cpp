#include "modes/gm_gameworld.h"

#include <SDL/SDL.h>
#include <cstdio>
#include <libintl.h>
#include <string>

#include "app/clipboard.h"
#include "app/globals.h"
#include "app/options.h"
#include "net/connection.h"
#include "net/protocol_game.h"
#include "render/engine.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/tovel_point.h"
#include "toolkit/tovel_window.h"
#include "toolkit/widgets/check_box.h"
#include "toolkit/widgets/popup.h"
#include "toolkit/widgets/skin.h"
#include "ui/game/console.h"
#include "ui/options/win_hotkey_options.h"
#include "ui/options/win_options_menu.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/item.h"
#include "world/object_type.h"
#include "world/object_type_registry.h"
#include "world/thing.h"

int lastMouseButton = 1;

namespace {

// The game screen's right-hand column.
constexpr int SIDEBAR_WIDTH = 176;

GM_Gameworld* currentWorld()
{
    return dynamic_cast<GM_Gameworld*>(currentGameMode);
}

}  // namespace

GM_Gameworld::GM_Gameworld()
{
    if (currentConnection)
        m_protocol = dynamic_cast<ProtocolGame*>(currentConnection->getProtocol());
    m_activeConsole = createConsole(0, "");
    m_desktop.AddChild(&m_moveObjectsWindow.m_window);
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
    showCrosshair();
}

void GM_Gameworld::finishUseWith(const Position& pos, Thing* target, int stackPos)
{
    if (stackPos != -1 && target && m_protocol)
        m_protocol->sendUseItemWith(m_useWithPos, m_useWithItemId, static_cast<uint8_t>(m_useWithStackPos),
                                    pos, static_cast<uint16_t>(target->getId()),
                                    static_cast<uint8_t>(stackPos));
    showArrow();
    m_useWithItemId = 0;
}

void GM_Gameworld::finishUseOnCreature(uint32_t creatureId)
{
    if (m_useWithItemId == 0)
        return;
    if (m_protocol)
        m_protocol->sendUseOnCreature(m_useWithPos, m_useWithItemId, static_cast<uint8_t>(m_useWithStackPos),
                                      creatureId);
    showArrow();
    m_useWithItemId = 0;
}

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
    m_dragArmed = true;
    m_dragPos = pos;
    m_dragStackPos = stackPos;
    m_dragItemId = itemId;
    m_dragCount = count;
}

void GM_Gameworld::dropThing(const Position& target)
{
    const uint16_t id = static_cast<uint16_t>(m_dragItemId);
    ObjectType* type = m_dragItemId <= 0xFFFF ? ObjectTypeRegistry::getInstance()->getItemType(id) : nullptr;
    if (type) {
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

void GM_Gameworld::setHotkeyObject(Item* item)
{
    winHotkeyOptions_t& dialog = m_optionsWindows.winHotkeys;
    const int i = dialog.m_selected;
    // No record is being edited (-1) or the index is out of range: nothing is written.
    if (item && i >= 0 && i < HotkeyEntry::COUNT) {
        HotkeyEntry& entry = options.hotkeys[i];
        entry.is_text = false;
        entry.item_id = static_cast<uint16_t>(item->getId());
        ObjectType* type = item->getType();
        if (type && type->isFluidContainer)
            entry.item_subtype = item->getCount();
        if (!entry.use_on_self && !entry.use_on_target && !entry.use_with_crosshair)
            entry.use_with_crosshair = true;

        tovelPanel& row = dialog.m_entries[i];
        std::string caption = std::string(hotkeyKeyNames[i]) + ": ";
        if (entry.use_on_self) {
            row.SetCaption(caption + gettext("(use object on yourself)"));
            row.SetTextColor(0.0, 0.95, 0.4, 1.0);
        } else if (entry.use_on_target) {
            row.SetCaption(caption + gettext("(use object on target)"));
            row.SetTextColor(0.1, 0.2, 0.9, 1.0);
        } else {
            row.SetCaption(caption + gettext("(use object with crosshairs)"));
            row.SetTextColor(0.2, 0.2, 0.7, 1.0);
        }
        entry.text.clear();

        dialog.txtHotkey.SetCaption("");
        CheckBox& send = dialog.chkSendAutomatically;
        send.m_box.SetUserData(nullptr);
        send.m_box.SetSkin(&skin.m_textbox);
        send.m_box.SetOnClick(nullptr);
        send.m_label.SetTextColor(0.5, 0.5, 0.5, 1.0);
        dialog.btnUseOnYourself.SetHeld(false);
        dialog.btnUseOnTarget.SetHeld(false);
        dialog.btnUseOnCrosshair.SetHeld(false);
        dialog.btnUseOnYourself.SetHeld(entry.use_on_self);
        dialog.btnUseOnTarget.SetHeld(entry.use_on_target);
        dialog.btnUseOnCrosshair.SetHeld(entry.use_with_crosshair);
        delete dialog.m_previewItem;
        dialog.m_previewItem = Item::createItem(entry.item_id, entry.item_subtype);
    }
    m_selectingObject = false;
    showArrow();
}

void GM_Gameworld::onMoveObjectsOk(tovelPoint*, tovelContainer* button)
{
    winMoveObjects_t* dialog = button ? static_cast<winMoveObjects_t*>(button->GetUserData()) : nullptr;
    if (!dialog)
        return;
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
