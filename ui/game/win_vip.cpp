#include "ui/game/win_vip.h"

#include <libintl.h>

#include "app/options.h"
#include "ui/game/side_buttons_panel.h"
#include "world/vip_list.h"

namespace {

constexpr float HEIGHT = 40;

}  // namespace

winVIP_t::winVIP_t()
{
    m_window.SetCaption(gettext("VIP"));
    m_window.AddChild(&m_list);
    m_list.SetPosition(0, 0);
    m_list.SetWidth(160);
    m_list.SetHeight(HEIGHT);
    m_list.SetBackgroundEnabled(false);
    m_list.SetContentSize(160, 270);
    m_window.SetHeight(HEIGHT);
    for (const auto& entry : VipList::getInstance()->getEntries())
        addRow(entry.first);
}

winVIP_t::~winVIP_t()
{
    for (auto& row : m_rows)
        m_list.RemoveChildLater(row.second.get());
    m_list.ApplyPendingRemovals();
}

float winVIP_t::getDefaultHeight()
{
    return HEIGHT;
}

void winVIP_t::onClose()
{
    if (m_owner)
        m_owner->hideVIP();
}

void winVIP_t::showState(tovelPanel& row, bool online)
{
    if (online)
        row.SetTextColor(0.3725, 0.9686, 0.3725, 1.0);
    else
        row.SetTextColor(0.9686, 0.3725, 0.3725, 1.0);
    row.SetVisible(online || !options.hideofflinevips);
}

void winVIP_t::addRow(uint32_t id)
{
    const VipEntry* entry = VipList::getInstance()->getEntry(id);
    if (!entry)
        return;
    std::unique_ptr<tovelPanel>& row = m_rows[id];
    row.reset(new tovelPanel());
    row->SetCaption(entry->name);
    row->SetBackgroundColor(0.4f, 0.4f, 0.4f, 1.0f);
    row->SetBackgroundEnabled(false);
    row->SetUserData(this);
    showState(*row, entry->online);
    m_list.AddChild(row.get());
    m_list.Relayout();
}

void winVIP_t::refresh(uint32_t id)
{
    const VipEntry* entry = VipList::getInstance()->getEntry(id);
    if (!entry)
        return;
    auto it = m_rows.find(id);
    if (it == m_rows.end()) {
        addRow(id);
        return;
    }
    tovelPanel& row = *it->second;
    const bool wasVisible = row.IsVisible();
    row.SetBackgroundEnabled(false);
    row.SetCaption(entry->name);
    row.SetUserData(this);
    row.SetBackgroundColor(0.4f, 0.4f, 0.4f, 1.0f);
    showState(row, entry->online);
    if (row.IsVisible() != wasVisible)
        m_list.Relayout();
}
