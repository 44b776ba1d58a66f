#include "world/item.h"

#include "world/object_type.h"

Item::Item(uint16_t id, uint8_t count) : ItemUI(id), m_id(id), m_count(count) {}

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
    return type ? type->stackOrder : 5;
}

uint8_t Item::getMinimapColor() const
{
    ObjectType* type = getType();
    return type ? uint8_t(type->minimapColor & 0xFF) : 0;
}
