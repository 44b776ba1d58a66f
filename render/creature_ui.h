#ifndef ZUNT_RENDER_CREATURE_UI_H
#define ZUNT_RENDER_CREATURE_UI_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/thing_ui.h"
#include "render/type_reference.h"
#include "world/types/direction.h"
#include "world/types/outfit.h"
#include "world/types/position.h"

class ObjectType;
class Sprite;

// The fields of a creature that its drawing reads; Creature holds them as its own.
struct CreatureFields {
    // Server creature id; 0 marks a free slot.
    uint32_t id = 0;
    std::string name;
    // Percent, 0 to 100.
    uint32_t health = 0;
    // Direction values.
    uint32_t walkDirection = DIRECTION_NORTH;
    uint32_t lookDirection = DIRECTION_NORTH;
    Outfit outfit;
    uint32_t speed = 0;
    uint32_t skull = 0;
    uint32_t shield = 0;
    uint32_t emblem = 0;
    // Colour-cube byte of the square drawn about the creature, and the frameTick it was set at.
    uint32_t squareColor = 0;
    uint32_t squareStart = 0;
    // Written by the tile that takes the creature.
    Position position;
};

// What the drawing reads: its creature's fields and the player's; the creature fills it in.
struct CreatureFacts {
    // Never null.
    const CreatureFields* creature = nullptr;
    uint32_t playerId = 0;
    uint32_t attackTargetId = 0;
    uint32_t followTargetId = 0;
    Position playerPosition;
};

// Drawing part of a creature: the type that shows it (an outfit, an item or magic effect 13),
// the creature's own coloured copies of that type's sprites, the walk between tiles, the frame
// by direction, walking phase or animation clock, addons, target frames and the coloured square,
// and above it name, health bar and status icons.
class CreatureUI : public virtual ThingUI {
public:
    // Components on the 0..255 scale.
    struct Color {
        float r, g, b, a;
    };

    CreatureUI();
    ~CreatureUI() override;
    CreatureUI(const CreatureUI&) = delete;
    CreatureUI& operator=(const CreatureUI&) = delete;

    // Draws the creature with its cell's top-left corner at (x, y). On the map when both map
    // coordinates are non-zero; elsewhere (battle list, outfit dialog) scaled to one cell,
    // facing south.
    void blit(int x, int y, float scale, int map_x, int map_y) override;

    // Chooses the type that shows the creature and loads the type's own sprites; the animation
    // clock starts again.
    void loadOutfitType();
    // Unloads the own sprites, chooses the type again and makes the creature's own copies of its
    // sprites, coloured with the outfit's colours where the type has colour-template layers.
    void loadOutfit();
    // True when the own sprites exist, or the type has no sprite ids.
    bool isLoaded();
    // Deletes the own sprites and forgets the type.
    void unloadGfx();
    // unloadGfx; no step pending; standing (walk progress 1.0).
    void resetWalkState();

    // Advances a step in progress by one frame over ground of that speed.
    void advanceWalk(int groundSpeed);
    // Sets the drawing offset of the step in progress on the axes the walk direction moves on;
    // the other axis is left as it is.
    void getWalkOffset(float& dx, float& dy, float scale);

    // Name, health bar and status icons above the creature drawn at (x, y).
    void drawInfo(int x, int y, float scale);
    void drawName(int x, int y, float scale);
    void drawIcons(int x, int y);
    static Color getHealthColor(int percent);

    // The type that shows the creature; not counted in the type's refCount.
    TypeReference m_outfitType;
    // One entry per sprite id of the type; null for colour-template layers.
    std::vector<std::unique_ptr<Sprite>> m_sprites;
    // The player's own step is shown before the server has moved the creature.
    bool m_stepPending = false;
    // 0 at the start of a step, 1.0 when standing.
    float m_walkProgress = 1.0f;
    // frameTick when the type was last chosen: the origin of the animation.
    uint32_t m_animationStart = 0;

protected:
    virtual CreatureFacts getCreatureFacts() const = 0;

private:
    bool walking() const { return m_walkProgress != 1.0f || m_stepPending; }
    void walkOffset(const CreatureFields& self, float& dx, float& dy, float scale) const;
    // A new sprite of the current engine's class for a copy of the type's loaded sprite.
    static Sprite* newCopyOf(const Sprite& loaded);
};

#endif
