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
    // True when blitItem for an item of the type at that map position would do nothing but
    // draw the type's sprites: they are loaded, every sprite it would draw is there (no
    // warning) and there is no count label.
    static bool drawsOnlyItsSprites(const ObjectType* type, int map_x, int map_y);
    // True when, moreover, blitItem at (x, y) would draw them all wholly outside the rectangle
    // (left, top, width, height). A caller that clips to the rectangle may then leave the call
    // out.
    static bool drawsOnlyOutside(const ObjectType* type, int x, int y, float scale, int map_x, int map_y,
                                 int left, int top, int width, int height);

protected:
    // The item's type while the types the item was made with are loaded; else null.
    ObjectType* itemType() const { return m_type.get(); }

    uint16_t m_itemId;

private:
    // The layers, rows and columns of sprites from the first index, at (x, y) and up and to the
    // left.
    void drawSprites(uint32_t index, ObjectType* type, uint8_t count, uint32_t animationTime,
                     uint32_t spriteSize, int map_x, int map_y, float x, float y, float scale) const;
    // The diagnostic lines for a sprite index beyond the type's sprites.
    __attribute__((noinline, cold)) void reportMissingSprite(uint32_t index, const ObjectType* type,
                                                             uint8_t count, uint32_t animationTime,
                                                             uint32_t spriteSize, int map_x, int map_y) const;

    TypeReference m_type;
};

#endif
