#ifndef ZUNT_WORLD_TYPES_OBJECT_TYPE_H
#define ZUNT_WORLD_TYPES_OBJECT_TYPE_H

#include <cstdint>
#include <memory>
#include <vector>

class Sprite;

// Stack orders that have a meaning of their own; 1 to 3 are the orders of the top items, kept
// above the ground in that order.
enum StackOrder : uint16_t { STACK_ORDER_GROUND = 0, STACK_ORDER_CREATURE = 4, STACK_ORDER_OTHER = 5 };

// How the drawing level makes and frees the sprites of the types: the engine installs these
// (each sprite is made by the current engine from the sprite file). Without them no type loads
// a sprite. A type's sprites are made between startBatch and endBatch, when both are set: one
// batch, read from the sprite file as it is at the batch's start.
struct ObjectTypeSpriteHooks {
    Sprite* (*create)(uint16_t spriteId) = nullptr;
    void (*destroy)(Sprite* sprite) = nullptr;
    void (*startBatch)() = nullptr;
    void (*endBatch)() = nullptr;
};
ObjectTypeSpriteHooks& objectTypeSpriteHooks();

// Frees a sprite of a type through the installed hook.
struct ObjectTypeSpriteFree {
    void operator()(Sprite* sprite) const;
};
using ObjectTypeSprite = std::unique_ptr<Sprite, ObjectTypeSpriteFree>;

// One object type read from the data file: an item, an outfit, a magic effect or a missile.
// The sprites are loaded on demand through the current engine.
class ObjectType {
public:
    explicit ObjectType(uint32_t id);
    ~ObjectType();
    ObjectType(const ObjectType&) = delete;
    ObjectType& operator=(const ObjectType&) = delete;

    // Creates every sprite of spriteIds through the sprite hooks unless all are loaded already;
    // nothing without a current engine.
    void loadGfx();
    // True when loadGfx would make sprites now: not all are loaded, and there is an engine to
    // make them.
    bool wouldLoadGfx() const;
    // Deletes the loaded sprites.
    void unloadGfx();
    // True when at least one sprite is loaded and the type has sprites.
    bool isGfxLoaded() const;
    const std::vector<ObjectTypeSprite>& getSprites() const { return sprites; }
    // The loaded sprite at index, or null when the index is not below the number loaded.
    Sprite* getSprite(uint32_t index) const;

    // Live items, effects and missiles drawn with this type (kept by the drawing parts).
    uint32_t refCount = 0;
    // Running id under which the record was read (the item id for items).
    uint32_t id;

    bool isGround = false;
    uint16_t groundSpeed = 0;
    // A StackOrder, or 1 to 3 for a top item.
    uint16_t stackOrder = STACK_ORDER_OTHER;
    bool isContainer = false;
    bool isStackable = false;
    bool isMultiUse = false;
    bool hasCharges = false;
    bool isFluidContainer = false;
    bool isSplash = false;
    bool blocksWalk = false;
    bool blocksPath = false;
    bool fixedPattern = false;
    bool animateAlways = false;
    bool useFirst = false;
    uint16_t lightLevel = 0;
    uint16_t lightColor = 0;
    uint16_t offsetX = 0;
    uint16_t offsetY = 0;
    bool hasElevation = false;
    // Low byte is a colour-cube byte.
    uint16_t minimapColor = 0;

    uint16_t width = 1;
    uint16_t height = 1;
    uint16_t layers = 0;
    uint16_t xdiv = 1;
    uint16_t ydiv = 1;
    uint16_t zdiv = 0;
    uint16_t animcount = 1;
    // Product of the sizes; equals spriteIds.size() for a type read from a file.
    uint32_t spriteCount = 0;
    std::vector<uint16_t> spriteIds;
    std::vector<ObjectTypeSprite> sprites;
};

#endif
