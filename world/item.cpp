#include "world/item.h"

#include "world/object_type.h"
#include "world/object_type_registry.h"

Item::Item(uint16_t id, uint8_t count) : ItemUI(id), m_type(nullptr), m_id(id), m_count(count)
{
    m_type = ObjectTypeRegistry::getInstance()->getItemType(id);
}

Item::~Item() {}

Item* Item::createItem(uint16_t id, uint8_t count)
{
    return new Item(id, count);
}

void Item::blit(int x, int y, float scale, int map_x, int map_y)
{
    blitItem(x, y, m_count, m_type, scale, map_x, map_y);
}

uint32_t Item::getId()
{
    return m_id;
}

uint32_t Item::getOrder()
{
    return m_type ? m_type->stackOrder : 5;
}

uint8_t Item::getMinimapColor() const
{
    return m_type ? uint8_t(m_type->minimapColor & 0xFF) : 0;
}
