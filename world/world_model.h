#ifndef ZUNT_WORLD_WORLD_MODEL_H
#define ZUNT_WORLD_WORLD_MODEL_H

// The parts of the world model, listed in the one order in which the world ends. A clear or a
// teardown names the parts it takes; endWorldModel always takes them in this order.
enum WorldPart : unsigned {
    // The creatures leave their registry before the map is cleared, so no tile reports one of
    // them as moved (nor id 0, the player's id after the reset).
    WORLD_CREATURES_FIRST = 1u << 0,
    // Every tile with its things, and the per-floor texts and missiles.
    WORLD_MAP = 1u << 1,
    // The creatures leave after the map, which reports each one standing on a tile as moved
    // away; the registry's id index is made afresh on its next use.
    WORLD_CREATURES = 1u << 2,
    // Player id, position, world light, status icons, stats and skills.
    WORLD_PLAYER = 1u << 3,
    WORLD_INVENTORY = 1u << 4,
    // The open containers and both trade offers: they hold items of the object types.
    WORLD_CONTAINERS = 1u << 5,
    // The object types unloaded and their registry destroyed.
    WORLD_OBJECT_TYPES = 1u << 6,
};

// The game server closed the connection or confirmed a login.
constexpr unsigned WORLD_CLEAR =
    WORLD_CREATURES_FIRST | WORLD_MAP | WORLD_PLAYER | WORLD_INVENTORY | WORLD_CONTAINERS;
// The game world's end and the program's shut-down.
constexpr unsigned WORLD_TEARDOWN =
    WORLD_MAP | WORLD_CREATURES | WORLD_INVENTORY | WORLD_CONTAINERS | WORLD_OBJECT_TYPES;
// The game world left by Escape, before its own teardown.
constexpr unsigned WORLD_LEAVE = WORLD_MAP | WORLD_CREATURES | WORLD_INVENTORY;

// Ends the named parts in the order of WorldPart; `before`, when given, runs before each of them.
void endWorldModel(unsigned parts, void (*before)(WorldPart part) = nullptr);

// The teardown's progress lines, as a hook for endWorldModel: "Destroying map...",
// "Destroying creature cache...", "Destroying inventory..." and "Unloading data...".
void logWorldTeardown(WorldPart part);

// endWorldModel of WORLD_CLEAR.
void clearWorldModel();

// The clear of a new game: clearWorldModel, then the VIP list, so no friend of an earlier
// login is shown.
void clearWorldModelForNewGame();

#endif
