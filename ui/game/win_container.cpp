#include "ui/game/win_container.h"

#include <algorithm>

#include "app/globals.h"
#include "modes/gm_gameworld.h"
#include "net/protocol_game.h"
#include "world/container.h"

winContainer_t::winContainer_t(Container* container, int index)
    : m_container(container), m_index(index), m_slots(container ? container->capacity : 0)
{
    if (container)
        m_window.SetCaption(container->name);
    m_window.AddChild(&m_panel);
    m_panel.SetPosition(0, 0);
    m_panel.SetWidth(160);
    m_panel.SetBackgroundEnabled(false);
    m_panel.SetHeight(getDefaultHeight());
    m_window.SetHeight(getDefaultHeight());
}

winContainer_t::~winContainer_t() {}

float winContainer_t::getDefaultHeight()
{
    const int rows = (std::max(m_slots, 0) + 3) / 4;
    return static_cast<float>(std::min(36 * rows + 4, 112));
}

void winContainer_t::onClose()
{
    GM_Gameworld* world = dynamic_cast<GM_Gameworld*>(currentGameMode);
    if (world && world->m_protocol)
        world->m_protocol->sendCloseContainer(static_cast<uint8_t>(m_index));
}
