/*
 * Keeps one row per known VIP in step with VipList and runs the rows' popup menu. The store holds
 * names and online states; the window holds only panels by id and looks the rest up when needed. A
 * right click leads from onRowClick through the game world's openPopup to fillPopup, whose items
 * call the static popup handlers. These get their context in two ways: from the item's data, which
 * is either a VIP id or the window, or from the subject of the popup that owns the item.
 */
#include "ui/game/win_vip.h"

#include <cstdio>
#include <libintl.h>
#include <string>

#include "app/clipboard.h"
#include "app/globals.h"
#include "app/options.h"
#include "modes/interface/game_mode.h"
#include "net/protocol_game.h"
#include "toolkit/widgets/popup.h"
#include "toolkit/widgets/popup_item.h"
#include "ui/game/game_world_actions.h"
#include "ui/game/side_buttons_panel.h"
#include "world/vip_list.h"

namespace {

constexpr float DEFAULT_HEIGHT = 40;

// The id itself is stored in the pointer, which must not be dereferenced and needs no freeing.
void* idData(uint32_t id)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(id));
}

// Valid only for items added with idData; the Remove and offline filter items carry the window
// instead.
uint32_t idOf(const PopupItem* item)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item->m_data));
}

// The store's name of the VIP, empty once the store no longer holds it.
std::string nameOf(uint32_t id)
{
    const VipEntry* entry = VipList::getInstance()->getEntry(id);
    return entry ? entry->name : std::string();
}

// The subject is the window that onRowClick gave to openPopup. Items whose data is an id or null
// reach the window this way.
winVIP_t* subjectOf(PopupItem* item)
{
    return item->m_owner ? static_cast<winVIP_t*>(item->m_owner->m_subject) : nullptr;
}

}  // namespace

winVIP_t::winVIP_t(GameWorldActions* gameWorld) : m_gameWorld(gameWorld), m_addDialog(gameWorld)
{
    m_window.SetHeight(getDefaultHeight());
    m_window.SetCaption(gettext("VIP"));
    m_panel.SetPosition(0, 0);
    m_panel.SetWidth(160);
    m_panel.SetHeight(DEFAULT_HEIGHT);
    m_panel.SetBackgroundEnabled(false);
    m_window.AddChild(&m_panel);

    m_list.SetPosition(0, 0);
    m_list.SetWidth(160);
    m_list.SetHeight(DEFAULT_HEIGHT);
    m_list.SetContentSize(160, 270);
    m_list.SetBackgroundEnabled(false);
    m_panel.AddChild(&m_list);

    for (const auto& entry : VipList::getInstance()->getEntries())
        addRow(entry.first);
}

// The dialogs, the list, the rows, then the window go, in this order.
winVIP_t::~winVIP_t() {}

float winVIP_t::getDefaultHeight()
{
    return DEFAULT_HEIGHT;
}

void winVIP_t::onClose()
{
    // The owner is set after construction; without one the close does nothing.
    if (m_owner)
        m_owner->hideVIP();
}

void winVIP_t::showState(tovelPanel& row, uint32_t id)
{
    const VipEntry* entry = VipList::getInstance()->getEntry(id);
    // A VIP the store no longer holds counts as offline.
    const bool online = entry && entry->online;
    if (online)
        row.SetTextColor(0.3725, 0.9686, 0.3725, 1.0);
    else
        row.SetTextColor(0.9686, 0.3725, 0.3725, 1.0);
    row.SetVisible(online || !options.hideofflinevips);
}

void winVIP_t::addRow(uint32_t id)
{
    const VipEntry* entry = VipList::getInstance()->getEntry(id);
    // A second call for the same id would otherwise replace a panel that the list still points to.
    if (!entry || m_rows.count(id))
        return;
    // m_rows owns the panel and the list gets a plain pointer, so a row has to leave the list
    // before it leaves the map.
    std::unique_ptr<tovelPanel>& row = m_rows[id];
    row.reset(new tovelPanel());
    row->SetCaption(entry->name);
    row->SetBackgroundColor(0.4f, 0.4f, 0.4f, 1.0f);
    row->SetBackgroundEnabled(false);
    row->SetUserData(this);
    row->SetOnClick(onRowClick);
    row->SetFont("system", 10);
    row->m_captionOffset.x = 0;
    row->m_captionOffset.y = 0;
    showState(*row, id);
    m_list.AddChild(row.get());
    m_list.Relayout();
}

void winVIP_t::refresh(uint32_t id)
{
    const VipEntry* entry = VipList::getInstance()->getEntry(id);
    if (!entry)
        return;
    auto found = m_rows.find(id);
    if (found == m_rows.end()) {
        addRow(id);
        return;
    }
    tovelPanel& row = *found->second;
    row.SetBackgroundEnabled(false);
    row.SetCaption(entry->name);
    row.SetUserData(this);
    row.SetBackgroundColor(0.4f, 0.4f, 0.4f, 1.0f);
    showState(row, id);
    // The state may have shown or hidden the row, so the list is laid out again.
    m_list.Relayout();
}

void winVIP_t::removeRow(uint32_t id)
{
    auto found = m_rows.find(id);
    if (found == m_rows.end())
        return;
    // The list drops its pointer first; erasing the map entry then destroys the panel.
    m_list.RemoveChildLater(found->second.get());
    m_list.ApplyPendingRemovals();
    m_rows.erase(found);
}

void winVIP_t::onRowClick(tovelPoint*, tovelContainer* sender)
{
    winVIP_t* window = static_cast<winVIP_t*>(sender->GetUserData());
    if (!window)
        return;
    // Clearing every row before marking the clicked one keeps a single mark.
    for (auto& row : window->m_rows)
        row.second->SetBackgroundEnabled(false);
    static_cast<tovelPanel*>(sender)->SetBackgroundEnabled(true);
    // The handler is not told which button was used, so it reads the global; 3 is the right
    // button.
    if (lastMouseButton != 3)
        return;
    if (window->m_gameWorld)
        window->m_gameWorld->openPopup(fillPopup, window, sender);
}

void winVIP_t::fillPopup(Popup* popup, void* subject, void* clicked)
{
    winVIP_t* window = static_cast<winVIP_t*>(subject);
    // A row's user data is the window, not its id, so the id is found by comparing panel
    // addresses. Without a match the id stays 0 and the name empty, and the menu is still built.
    window->m_selectedId = 0;
    std::string name;
    for (const auto& row : window->m_rows)
        if (row.second.get() == clicked) {
            window->m_selectedId = row.first;
            name = row.second->GetCaption();
        }
    const uint32_t id = window->m_selectedId;
    // Items with idData keep the id from the moment the menu opened, while Remove reads
    // m_selectedId when it is clicked.
    popup->addItem(gettext("Edit ") + name, popupEdit, idData(id));
    popup->addItem(gettext("Remove ") + name, popupRemove, window);
    popup->addItem(gettext("Message to ") + name, popupMessageTo, idData(id));
    popup->addItem("-", nullptr, nullptr);
    popup->addItem(gettext("Add new VIP"), popupAddVip, nullptr);
    popup->addItem(gettext("Sort by name"), popupNotFinished, nullptr);
    popup->addItem(gettext("Sort by type"), popupNotFinished, nullptr);
    popup->addItem(gettext("Sort by status"), popupNotFinished, nullptr);
    popup->addItem(options.hideofflinevips ? gettext("Show offline VIPs") : gettext("Hide offline VIPs"),
                   popupToggleOffline, window);
    popup->addItem("-", nullptr, nullptr);
    popup->addItem(gettext("Copy name"), popupCopyName, idData(id));
}

void winVIP_t::popupEdit(PopupItem* item)
{
    // The name is looked up at the click, so a rename made while the menu was open is respected.
    if (winVIP_t* window = subjectOf(item))
        window->m_editDialog.show(nameOf(idOf(item)));
}

void winVIP_t::popupRemove(PopupItem* item)
{
    winVIP_t* window = static_cast<winVIP_t*>(item->m_data);
    if (!window)
        return;
    // The row, the store entry and the server's entry go in turn. Once the store entry is gone, a
    // late refresh for this id cannot bring the row back. Without a protocol the removal stays
    // local.
    const uint32_t id = window->m_selectedId;
    printf("Removing %d\n", static_cast<int>(id));
    window->removeRow(id);
    VipList::getInstance()->removeEntry(id);
    if (ProtocolGame* protocol = GameWorldActions::protocolOf(window->m_gameWorld))
        protocol->sendRemoveVip(id);
}

void winVIP_t::popupMessageTo(PopupItem* item)
{
    winVIP_t* window = subjectOf(item);
    GameWorldActions* world = window ? window->m_gameWorld : nullptr;
    if (!world)
        return;
    // The console is found by name, not by id, so the id is first turned into the store's current
    // name.
    world->setActiveConsole(world->findConsole(nameOf(idOf(item)), true));
}

void winVIP_t::popupAddVip(PopupItem* item)
{
    if (winVIP_t* window = subjectOf(item))
        window->m_addDialog.show();
}

void winVIP_t::popupNotFinished(PopupItem*)
{
    if (currentGameMode)
        currentGameMode->showMessageBox(gettext("This functionality is not yet finished"), "TODO", nullptr);
}

void winVIP_t::popupToggleOffline(PopupItem* item)
{
    winVIP_t* window = static_cast<winVIP_t*>(item->m_data);
    if (!window)
        return;
    // Flipped before the loop, so the rows follow the new value. Online rows are skipped because
    // showState keeps them visible under either setting, and rows added later read the same option
    // there.
    options.hideofflinevips = !options.hideofflinevips;
    for (auto& row : window->m_rows) {
        const VipEntry* entry = VipList::getInstance()->getEntry(row.first);
        if (!entry || !entry->online)
            row.second->SetVisible(!options.hideofflinevips);
    }
    window->m_list.Relayout();
}

void winVIP_t::popupCopyName(PopupItem* item)
{
    // Needs no window, only the id; a VIP gone from the store copies an empty text.
    clipboard.copy(nameOf(idOf(item)));
}
