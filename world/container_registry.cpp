/*
 * Owns the open containers by number and the two trade offers, and hands out plain pointers that
 * die when their container is replaced, closed or cleared. Creating over an existing container or
 * offer deletes the old one, announces the closing and then makes the new one. closeContainer,
 * closeTrade and clear delete without announcing.
 */
#include "world/container_registry.h"

#include "world/container.h"
#include "world/world_notifications.h"

ContainerRegistry* ContainerRegistry::getInstance()
{
    static ContainerRegistry instance;
    return &instance;
}

ContainerRegistry::ContainerRegistry() {}

ContainerRegistry::~ContainerRegistry()
{
    clear();
}

int ContainerRegistry::getFreeIndex() const
{
    for (int i = 0; i < CONTAINER_COUNT; ++i) {
        if (!m_containers[i])
            return i;
    }
    // With all 15 open, newContainer called with this number replaces the container at 14.
    return CONTAINER_COUNT - 1;
}

Container* ContainerRegistry::getContainer(int index) const
{
    return isIndex(index) ? m_containers[index].get() : nullptr;
}

Container* ContainerRegistry::newContainer(int index)
{
    if (!isIndex(index))
        return nullptr;
    if (m_containers[index]) {
        // The old window closes before the new container exists.
        m_containers[index].reset();
        notifyCloseContainer(index);
    }
    m_containers[index].reset(new Container(index));
    return m_containers[index].get();
}

bool ContainerRegistry::closeContainer(int index)
{
    if (!isIndex(index))
        return false;
    // Also succeeds when nothing is open there; false means only a bad index.
    m_containers[index].reset();
    return true;
}

Container* ContainerRegistry::replaceOffer(std::unique_ptr<Container>& offer)
{
    if (offer) {
        offer.reset();
        // Announced before the new offer is stored, so a closeTrade call made in response cannot
        // delete it.
        notifyCloseTrade();
    }
    offer.reset(new Container());
    return offer.get();
}

Container* ContainerRegistry::newOwnTradeContainer()
{
    return replaceOffer(m_ownOffer);
}

Container* ContainerRegistry::newCounterTradeContainer()
{
    return replaceOffer(m_counterOffer);
}

void ContainerRegistry::closeTrade()
{
    m_ownOffer.reset();
    m_counterOffer.reset();
}

void ContainerRegistry::clear()
{
    for (std::unique_ptr<Container>& container : m_containers)
        container.reset();
    closeTrade();
}
