#ifndef ZUNT_RENDER_ITEM_UI_H
#define ZUNT_RENDER_ITEM_UI_H

#include <cstdint>

#include "render/thing_ui.h"
#include "render/type_reference.h"

class ObjectType;

// Drawing part of an item. Holds one reference on the item's type, so the type's sprites stay
// loaded while any item of it exists.
class ItemUI : public virtual ThingUI {
public:
    explicit ItemUI(uint16_t id);
    ~ItemUI() override;
    ItemUI(const ItemUI&) = delete;
    ItemUI& operator=(const ItemUI&) = delete;

    // Draws an item of that type with that count, charges or fluid subtype.
    void blitItem(int x, int y, uint8_t count, ObjectType* type, float scale, int map_x, int map_y);
    // The count label, right-aligned against the cell's right edge.
    void drawCount(int x, int y, uint8_t count, float scale);

protected:
    // The item's type while the types the item was made with are loaded; else null.
    ObjectType* itemType() const { return m_type.get(); }

    uint16_t m_itemId;

private:
    TypeReference m_type;
};

#endif
