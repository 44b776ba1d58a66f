#ifndef ZUNT_WORLD_CREATURES_H
#define ZUNT_WORLD_CREATURES_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class Creature;

// The registry of known creatures: 150 fixed slots, found by creature id through an index.
// The slots live for the whole process; the index is made on first use and may be deleted
// (destroyInstance), the next getInstance making a new, empty one.
class Creatures {
public:
    static constexpr int SLOT_COUNT = 150;

    static Creatures* getInstance()
    {
        if (!s_instance)
            s_instance = new Creatures();
        return s_instance;
    }
    // Deletes the index object; the slots stay.
    static void destroyInstance();

    // The first slot (0 to 149) whose id is 0, storing `id` there at once; -1 when none is free.
    int findFreeSlot(uint32_t id);
    // The creature of `id`: the slot already holding it, else a free slot; null when id is 0 or
    // the registry is full. Nothing else of the slot is reset.
    Creature* addCreature(uint32_t id);
    // Inline: asked at every creature record, step and battle-list check.
    Creature* getCreature(uint32_t id) const
    {
        const size_t at = findEntry(id);
        return at == INDEX_ENTRIES ? nullptr : m_index[at].creature;
    }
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
    size_t getIndexSize() const { return m_indexSize; }

private:
    Creatures() = default;
    ~Creatures() = default;
    Creatures(const Creatures&) = delete;
    Creatures& operator=(const Creatures&) = delete;

    // The index, asked at every creature record and step: open addressing with linear probing
    // over a fixed table of more entries than there are slots, so a free entry always ends a
    // probe run and runs stay short. Id 0 marks a free entry; a removal moves the run's later
    // entries back, so no entry is ever left marked as deleted.
    struct IndexEntry {
        uint32_t id;
        // The slot's creature.
        Creature* creature;
    };
    static constexpr size_t INDEX_ENTRIES = 512;
    static size_t entryOf(uint32_t id)
    {
        static_assert((INDEX_ENTRIES & (INDEX_ENTRIES - 1)) == 0, "the entry count is a power of two");
        static_assert(INDEX_ENTRIES > SLOT_COUNT, "a free entry always ends a probe run");
        // The high bits of a multiplicative hash: ids that differ in their low bits spread apart.
        return static_cast<size_t>((id * 2654435761u) >> 23) & (INDEX_ENTRIES - 1);
    }
    // The entry holding id, or INDEX_ENTRIES.
    size_t findEntry(uint32_t id) const
    {
        if (id == 0)
            return INDEX_ENTRIES;
        for (size_t at = entryOf(id);; at = (at + 1) & (INDEX_ENTRIES - 1)) {
            if (m_index[at].id == id)
                return at;
            if (m_index[at].id == 0)
                return INDEX_ENTRIES;
        }
    }
    void eraseEntry(size_t at);

    std::array<IndexEntry, INDEX_ENTRIES> m_index{};
    size_t m_indexSize = 0;

    static Creatures* s_instance;
};

#endif
