#include "world/item.h"

#include <memory>
#include <new>
#include <vector>

#include "world/types/object_type.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZUNT_ITEM_STORE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZUNT_ITEM_STORE 0
#endif
#endif
#ifndef ZUNT_ITEM_STORE
#define ZUNT_ITEM_STORE 1
#endif

namespace {

// Blocks of item size, handed out from a free list and taken back onto it; grown a chunk at a
// time, never given back (the last items die with the map at exit).
class ItemStore {
public:
    void* take()
    {
        if (!m_free)
            grow();
        Slot* slot = m_free;
        m_free = slot->next;
        return slot;
    }
    void give(void* p)
    {
        Slot* slot = static_cast<Slot*>(p);
        slot->next = m_free;
        m_free = slot;
    }

private:
    union Slot {
        Slot* next;
        alignas(Item) unsigned char bytes[sizeof(Item)];
    };
    static constexpr size_t CHUNK = 512;

    void grow()
    {
        m_chunks.emplace_back(new Slot[CHUNK]);
        Slot* chunk = m_chunks.back().get();
        for (size_t i = 0; i < CHUNK; ++i) {
            chunk[i].next = m_free;
            m_free = &chunk[i];
        }
    }

    std::vector<std::unique_ptr<Slot[]>> m_chunks;
    Slot* m_free = nullptr;
};

// Made on first use and kept to the end of the process, past the map's own destruction.
ItemStore& itemStore()
{
    static ItemStore* store = new ItemStore();
    return *store;
}

}  // namespace

void* Item::operator new(size_t size)
{
    if (!ZUNT_ITEM_STORE || size != sizeof(Item))
        return ::operator new(size);
    return itemStore().take();
}

void Item::operator delete(void* p, size_t size)
{
    if (!p)
        return;
    if (!ZUNT_ITEM_STORE || size != sizeof(Item)) {
        ::operator delete(p);
        return;
    }
    itemStore().give(p);
}

Item::Item(uint16_t id, uint8_t count) : Thing(Kind::ITEM), ItemUI(id), m_id(id), m_count(count) {}

Item::~Item() {}

Item* Item::createItem(uint16_t id, uint8_t count)
{
    return new Item(id, count);
}

void Item::blit(int x, int y, float scale, int map_x, int map_y)
{
    blitItem(x, y, m_count, getType(), scale, map_x, map_y);
}

uint32_t Item::getId()
{
    return m_id;
}

uint32_t Item::getOrder()
{
    ObjectType* type = getType();
    return type ? type->stackOrder : uint32_t(STACK_ORDER_OTHER);
}

uint8_t Item::getMinimapColor() const
{
    ObjectType* type = getType();
    return type ? uint8_t(type->minimapColor & 0xFF) : 0;
}
