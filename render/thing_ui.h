#ifndef ZUNT_RENDER_THING_UI_H
#define ZUNT_RENDER_THING_UI_H

// Drawing interface shared by every world object that can be drawn. It is a virtual base of
// the drawing mix-ins (ItemUI, EffectUI, DistanceUI, CreatureUI) and of Thing, so an Item or a
// Creature holds exactly one ThingUI.
class ThingUI {
public:
    virtual ~ThingUI() {}
    // Draws the thing with its cell's top-left corner at (x, y); scale 1.0 is a 32-pixel cell.
    // A map position of (0, 0) means the thing is drawn in a window, not on the map.
    virtual void blit(int x, int y, float scale, int map_x, int map_y) = 0;
};

#endif
