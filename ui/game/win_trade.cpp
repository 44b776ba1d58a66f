#include "ui/game/win_trade.h"

#include <libintl.h>

#include "world/container.h"
#include "world/container_registry.h"

namespace {

constexpr float HEIGHT = 115;

}  // namespace

winTrade_t::winTrade_t()
{
    m_window.SetCaption(gettext("Trade"));
    m_window.AddChild(&m_panel);
    m_panel.SetPosition(0, 0);
    m_panel.SetWidth(160);
    m_panel.SetHeight(HEIGHT);
    m_panel.SetBackgroundEnabled(false);
    m_panel.AddChild(&m_ownName);
    m_panel.AddChild(&m_counterName);
    m_ownName.SetPosition(3, 2);
    m_counterName.SetPosition(82, 2);
    for (tovelPanel* name : {&m_ownName, &m_counterName}) {
        name->SetWidth(70);
        name->SetHeight(8);
        name->SetFont("aafont", 10);
        name->SetBackgroundEnabled(false);
    }
    m_window.SetHeight(HEIGHT);
}

winTrade_t::~winTrade_t() {}

float winTrade_t::getDefaultHeight()
{
    return HEIGHT;
}

void winTrade_t::onClose() {}

void winTrade_t::showOffer(int side)
{
    ContainerRegistry* registry = ContainerRegistry::getInstance();
    Container* offer = side == 1 ? registry->getOwnOffer() : registry->getCounterOffer();
    if (!offer)
        return;
    if (side == 1) {
        m_ownShown = true;
        m_ownName.SetCaption(offer->name);
    } else {
        m_counterShown = true;
        m_counterName.SetCaption(offer->name);
    }
}

void winTrade_t::clear()
{
    m_ownShown = false;
    m_counterShown = false;
    m_ownName.SetCaption("");
    m_counterName.SetCaption("");
}
