#ifndef ZUNT_WORLD_TYPES_OBJECT_TYPE_REGISTRY_H
#define ZUNT_WORLD_TYPES_OBJECT_TYPE_REGISTRY_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/types/object_type.h"

class DataFileReader;

// The process-wide registry of item, outfit, magic-effect and missile types read from the data
// file. It owns the types.
class ObjectTypeRegistry {
public:
    // Data-file layouts, named after the first client version that uses them.
    enum Layout { LAYOUT_740 = 740, LAYOUT_755 = 755, LAYOUT_780 = 780 };

    // Inline: every item's creation and drawing asks for it.
    static ObjectTypeRegistry* getInstance()
    {
        if (!s_instance)
            s_instance = new ObjectTypeRegistry();
        return s_instance;
    }
    // Deletes the registry; the next getInstance makes a new, empty one.
    static void destroyInstance();

    // The table's entry, or null when the id is beyond the table or the entry is empty.
    ObjectType* getItemType(uint16_t id) const;
    ObjectType* getOutfitType(uint16_t id) const;
    ObjectType* getEffectType(uint16_t id) const;
    ObjectType* getDistanceType(uint16_t id) const;

    // Reads the data file in the layout of the version the option names (ClientVersion::chosen).
    // False when already loaded, the version is not recognised, or the file cannot be read
    // completely; a failed read leaves no types behind.
    bool loadDataFile(const std::string& path);
    // Reads the data file as written for the given client version (740 and above).
    bool loadDataFile(const std::string& path, int version);
    // Reads a data file image already in memory.
    bool loadDataFileBytes(const uint8_t* data, size_t size, int version);

    // The layout read for a client version, or 0 when the version is too old.
    static int layoutForVersion(int version);

    // Unloads the sprites of every type; the types stay.
    void unloadGfx();
    // Deletes every type. Always true.
    bool unloadDataFile();

    size_t getItemTableSize() const { return m_items.entries.size(); }
    size_t getOutfitTableSize() const { return m_outfits.entries.size(); }
    size_t getEffectTableSize() const { return m_effects.entries.size(); }
    size_t getDistanceTableSize() const { return m_distances.entries.size(); }

    // Changes whenever types are deleted (unload, failed load, destroyed registry); a pointer to
    // a type taken under another generation no longer points to a live type.
    static uint32_t getGeneration() { return s_generation; }

    // A data file has been read to its end.
    bool isLoaded = false;

private:
    struct Table {
        explicit Table(size_t size) : entries(size) {}
        std::vector<std::unique_ptr<ObjectType>> entries;
        // One past the highest index ever filed; the walks stop there.
        size_t end = 0;
    };

    ObjectTypeRegistry();
    ~ObjectTypeRegistry();
    ObjectTypeRegistry(const ObjectTypeRegistry&) = delete;
    ObjectTypeRegistry& operator=(const ObjectTypeRegistry&) = delete;

    static ObjectType* lookup(const Table& table, uint16_t id);
    static void file(Table& table, uint32_t index, std::unique_ptr<ObjectType> type);
    // Both walk from `first` past any gaps and return the index at which the walk stopped.
    static uint32_t clearTable(Table& table, size_t first);
    static uint32_t unloadTableGfx(Table& table, size_t first);
    void clearAll();
    bool readTypes(DataFileReader& reader, int layout);

    Table m_items;
    Table m_outfits;
    Table m_effects;
    Table m_distances;

    static ObjectTypeRegistry* s_instance;
    static uint32_t s_generation;
};

#endif
