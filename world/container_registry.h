#ifndef ZUNT_WORLD_CONTAINER_REGISTRY_H
#define ZUNT_WORLD_CONTAINER_REGISTRY_H

#include <array>
#include <memory>

class Container;

// The open containers (numbers 0 to 14) and the two sides of a trade; it owns them.
// One object for the process, cleared when it is destroyed.
class ContainerRegistry {
public:
    static constexpr int CONTAINER_COUNT = 15;

    static ContainerRegistry* getInstance();

    // The lowest number without an open container; 14 when all are open.
    int getFreeIndex() const;
    // Null for an index outside 0 to 14 or where none is open.
    Container* getContainer(int index) const;
    // A new empty container at the number; an open one there is deleted first and its closing
    // announced (ProtocolEvents::closeContainer). Null for an index outside 0 to 14.
    Container* newContainer(int index);
    // Deletes the container at the number; false for an index outside 0 to 14.
    bool closeContainer(int index);
    // A new empty own offer (counter offer); an old one is deleted first and the trade's
    // closing announced (ProtocolEvents::closeTrade).
    Container* newOwnTradeContainer();
    Container* newCounterTradeContainer();
    Container* getOwnOffer() const { return m_ownOffer.get(); }
    Container* getCounterOffer() const { return m_counterOffer.get(); }
    // Deletes both offers.
    void closeTrade();
    // Deletes every container and both offers.
    void clear();

private:
    ContainerRegistry();
    ~ContainerRegistry();
    ContainerRegistry(const ContainerRegistry&) = delete;
    ContainerRegistry& operator=(const ContainerRegistry&) = delete;

    static bool isIndex(int index) { return index >= 0 && index < CONTAINER_COUNT; }
    static Container* replaceOffer(std::unique_ptr<Container>& offer);

    std::unique_ptr<Container> m_counterOffer;
    std::unique_ptr<Container> m_ownOffer;
    std::array<std::unique_ptr<Container>, CONTAINER_COUNT> m_containers;
};

#endif
