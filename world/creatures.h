#ifndef ZUNT_WORLD_CREATURES_H
#define ZUNT_WORLD_CREATURES_H

#include <cstdint>
#include <map>
#include <string>

class Creature;

// The registry of known creatures: 150 fixed slots, found by creature id through an index.
// The slots live for the whole process; the index is made on first use and may be deleted
// (destroyInstance), the next getInstance making a new, empty one.
class Creatures {
public:
    static constexpr int SLOT_COUNT = 150;

    static Creatures* getInstance();
    // Deletes the index object; the slots stay.
    static void destroyInstance();

    // The first slot (0 to 149) whose id is 0, storing `id` there at once; -1 when none is free.
    int findFreeSlot(uint32_t id);
    // The creature of `id`: the slot already holding it, else a free slot; null when id is 0 or
    // the registry is full. Nothing else of the slot is reset.
    Creature* addCreature(uint32_t id);
    Creature* getCreature(uint32_t id) const;
    // The creature of the player id (PlayerGlobals), or null.
    Creature* getPlayer() const;
    // The first creature in slot order that is present and has exactly this name, or null.
    Creature* getCreatureByName(const std::string& name) const;
    void removeCreature(uint32_t id);
    // Frees every slot and empties the index.
    void clear();
    void unloadGfx();
    void loadGfx();

    // Slot `slot` (0 to 149), or null; for the registry's users that walk every slot.
    static Creature* getSlot(int slot);
    size_t getIndexSize() const { return m_index.size(); }

private:
    Creatures() = default;
    ~Creatures() = default;
    Creatures(const Creatures&) = delete;
    Creatures& operator=(const Creatures&) = delete;

    std::map<uint32_t, uint16_t> m_index;

    static Creatures* s_instance;
};

#endif
