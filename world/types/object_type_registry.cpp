/*
 * Reads the data file into four tables of types and answers lookups by id. A load checks the
 * version's layout, opens a stream, and has readTypes take the records one after another:
 * attribute flags first, then sizes and sprite ids. The records carry no ids or lengths of their
 * own, so each must be consumed to its exact last byte for the next to be understood. A failure
 * drops everything read so far. Deleting types advances a static generation counter, by which
 * holders of type pointers can tell that theirs are stale.
 */
#include "world/types/object_type_registry.h"

#include <libintl.h>

#include <cstdio>
#include <string>

#include "app/error_box.h"
#include "app/file_utils.h"
#include "app/protocol_versions.h"
#include "world/types/client_version.h"
#include "world/types/data_file_reader.h"

namespace {

// The byte that ends a record's attribute flags, in every layout.
const uint8_t FLAGS_END = 0xFF;
// Starting sizes only: the tables begin full of null entries, and file() enlarges them when an
// index does not fit.
const size_t INITIAL_ITEMS = 8192;
const size_t INITIAL_OUTFITS = 256;
const size_t INITIAL_EFFECTS = 32;
const size_t INITIAL_DISTANCES = 32;
const size_t TABLE_GROWTH = 1024;
const uint32_t FIRST_ITEM_ID = 100;

// Reads one u16 of flag data; the caller checks the reader's error flag.
uint16_t data16(DataFileReader& r)
{
    return r.u16();
}

// The attribute flags of a record up to its end byte, in the 7.40 layout.
bool readFlags740(DataFileReader& r, ObjectType& t)
{
    // Each flag byte is followed by a payload whose length only the flag tells. A payload without
    // a use here must still be read, or its first byte would be taken for the next flag.
    for (;;) {
        uint8_t flag = r.u8();
        // Also catches a payload cut short in the previous round, as the cases themselves do not
        // check; this relies on the error flag staying set.
        if (r.failed())
            return false;
        switch (flag) {
        case FLAGS_END: return true;
        case 0x00:
            t.isGround = true;
            t.groundSpeed = data16(r);
            t.stackOrder = STACK_ORDER_GROUND;
            break;
        case 0x01: t.stackOrder = 1; break;
        case 0x02: t.stackOrder = 2; break;
        case 0x03: t.isContainer = true; break;
        case 0x04: t.isStackable = true; break;
        case 0x05: t.isMultiUse = true; break;
        case 0x06: t.useFirst = true; break;
        case 0x07:
        case 0x08: data16(r); break;
        case 0x09: t.isFluidContainer = true; break;
        case 0x0A: t.isSplash = true; break;
        case 0x0B: t.blocksWalk = true; break;
        case 0x0C:
        case 0x0D: break;
        case 0x0E: t.blocksPath = true; break;
        case 0x0F: break;
        case 0x10:
            t.lightLevel = data16(r);
            t.lightColor = data16(r);
            break;
        case 0x11:
        case 0x12: break;
        case 0x13:
            data16(r);
            t.hasElevation = true;
            break;
        case 0x14:
            // This layout has a fixed shift and no payload; the two later layouts read both
            // offsets from the file.
            t.offsetX = 8;
            t.offsetY = 8;
            break;
        case 0x16: t.minimapColor = data16(r); break;
        case 0x17:
        case 0x18: break;
        case 0x19: t.fixedPattern = true; break;
        case 0x1A:
        case 0x1B: break;
        case 0x1C: t.animateAlways = true; break;
        case 0x1D:
            r.u8();
            r.u8();
            break;
        // The payload length of an unknown flag is unknown too, so the rest of the file cannot be
        // located and the load has to fail.
        default: printf(gettext("unknown byte: %d\n"), int(flag)); return false;
        }
    }
}

// The attribute flags of a record in the 7.55 layout; an unknown flag fails silently.
bool readFlags755(DataFileReader& r, ObjectType& t)
{
    // The numbering differs between layouts, so cases cannot be copied across: 0x05 is isMultiUse
    // in 7.40 but isStackable here, and light moves from 0x10 to 0x15.
    for (;;) {
        uint8_t flag = r.u8();
        if (r.failed())
            return false;
        switch (flag) {
        case FLAGS_END: return true;
        case 0x00:
            t.isGround = true;
            t.groundSpeed = data16(r);
            t.stackOrder = STACK_ORDER_GROUND;
            break;
        case 0x01: t.stackOrder = 1; break;
        case 0x02: t.stackOrder = 2; break;
        case 0x03: t.stackOrder = 3; break;
        case 0x04:
            // Only this layout makes a container multi-use as well.
            t.isContainer = true;
            t.isMultiUse = true;
            break;
        case 0x05: t.isStackable = true; break;
        case 0x06:
        case 0x07: t.isMultiUse = true; break;
        case 0x08:
        case 0x09: data16(r); break;
        case 0x0A: t.isFluidContainer = true; break;
        case 0x0B: t.isSplash = true; break;
        case 0x0C: t.blocksWalk = true; break;
        case 0x0D:
        case 0x0E: break;
        case 0x0F: t.blocksPath = true; break;
        case 0x10: break;
        case 0x11: t.fixedPattern = true; break;
        case 0x12:
        case 0x13:
        case 0x14: break;
        case 0x15:
            t.lightLevel = data16(r);
            t.lightColor = data16(r);
            break;
        case 0x17: break;
        case 0x18:
            t.offsetX = data16(r);
            t.offsetY = data16(r);
            break;
        case 0x19:
            data16(r);
            t.hasElevation = true;
            break;
        case 0x1A:
        case 0x1B: break;
        case 0x1C: t.minimapColor = data16(r); break;
        case 0x1D:
            r.u8();
            r.u8();
            t.isMultiUse = true;
            break;
        case 0x1E: break;
        default: return false;
        }
    }
}

// The attribute flags of a record in the 7.80 layout.
bool readFlags780(DataFileReader& r, ObjectType& t)
{
    // Here 0x08 is hasCharges and has no payload, whereas in 7.55 the same number carries a u16.
    // Several later flags move up by one as a result, such as light from 0x15 to 0x16.
    for (;;) {
        uint8_t flag = r.u8();
        if (r.failed())
            return false;
        switch (flag) {
        case FLAGS_END: return true;
        case 0x00:
            t.isGround = true;
            t.groundSpeed = data16(r);
            t.stackOrder = STACK_ORDER_GROUND;
            break;
        case 0x01: t.stackOrder = 1; break;
        case 0x02: t.stackOrder = 2; break;
        case 0x03: t.stackOrder = 3; break;
        case 0x04: t.isContainer = true; break;
        case 0x05: t.isStackable = true; break;
        case 0x06: t.useFirst = true; break;
        case 0x07: t.isMultiUse = true; break;
        case 0x08: t.hasCharges = true; break;
        case 0x09:
        case 0x0A: data16(r); break;
        case 0x0B: t.isFluidContainer = true; break;
        case 0x0C: t.isSplash = true; break;
        case 0x0D: t.blocksWalk = true; break;
        case 0x0E:
        case 0x0F: break;
        case 0x10: t.blocksPath = true; break;
        case 0x11: break;
        case 0x12: t.fixedPattern = true; break;
        case 0x13:
        case 0x14:
        case 0x15: break;
        case 0x16:
            t.lightLevel = data16(r);
            t.lightColor = data16(r);
            break;
        case 0x17:
        case 0x18: break;
        case 0x19:
            t.offsetX = data16(r);
            t.offsetY = data16(r);
            break;
        case 0x1A:
            data16(r);
            t.hasElevation = true;
            break;
        case 0x1B: break;
        case 0x1C: t.animateAlways = true; break;
        case 0x1D: t.minimapColor = data16(r); break;
        case 0x1E:
            r.u8();
            r.u8();
            break;
        case 0x1F:
        case 0x20: break;
        default: printf(gettext("unknown byte: %d\n"), int(flag)); return false;
        }
    }
}

// Sizes and sprite ids of a record. False when the record ends early or its sprite list
// cannot be held by what is left of the file.
bool readSizesAndSprites(DataFileReader& r, int layout, ObjectType& t)
{
    t.width = r.u8();
    t.height = r.u8();
    // This byte is in the file only for types larger than 1x1. It is not kept, but leaving it
    // unread would shift every following size by one.
    if (t.width > 1 || t.height > 1)
        r.u8();
    t.layers = r.u8();
    t.xdiv = r.u8();
    t.ydiv = r.u8();
    // The 7.40 record has no such byte; 1 leaves the product below unchanged.
    t.zdiv = layout == ObjectTypeRegistry::LAYOUT_740 ? 1 : r.u8();
    t.animcount = r.u8();
    if (r.failed())
        return false;
    // Seven factors of up to 255 stay below 2^56, so the product fits 64 bits where 32 could wrap.
    // A 2x2 type with 1 layer, divisions 4, 1 and 1, and 3 animation steps has 48 sprite ids,
    // which take 96 bytes.
    uint64_t count = uint64_t(t.width) * t.height * t.layers * t.xdiv * t.ydiv * t.zdiv * t.animcount;
    // Checked before the resize, so damaged sizes cannot ask for a huge allocation.
    if (count * 2 > uint64_t(r.remaining()))
        return false;
    t.spriteCount = uint32_t(count);
    t.spriteIds.resize(count);
    // A size of zero is accepted: the type simply has no sprites.
    if (count == 0)
        return true;
    // One read for the whole list, then little-endian in place.
    if (!r.read(t.spriteIds.data(), count * 2))
        return false;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(t.spriteIds.data());
    // Element i is computed from its own two bytes before it is overwritten, so working in place
    // is sound. Bytes 34 12 become 0x1234 on either kind of host.
    for (uint64_t i = 0; i < count; ++i)
        t.spriteIds[i] = uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return true;
}

}  // namespace

ObjectTypeRegistry* ObjectTypeRegistry::s_instance = nullptr;
// Static, so the count carries on when the registry is destroyed and made again.
uint32_t ObjectTypeRegistry::s_generation = 0;

ObjectTypeRegistry::ObjectTypeRegistry()
    : m_items(INITIAL_ITEMS), m_outfits(INITIAL_OUTFITS), m_effects(INITIAL_EFFECTS),
      m_distances(INITIAL_DISTANCES)
{
}

ObjectTypeRegistry::~ObjectTypeRegistry()
{
    // Pointers to the types die with the tables, so this counts as a deletion too.
    ++s_generation;
}

void ObjectTypeRegistry::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

ObjectType* ObjectTypeRegistry::lookup(const Table& table, uint16_t id)
{
    // Tested against the allocated size, not `end`; slots that were never filled hold null.
    return id < table.entries.size() ? table.entries[id].get() : nullptr;
}

ObjectType* ObjectTypeRegistry::getItemType(uint16_t id) const
{
    return lookup(m_items, id);
}
ObjectType* ObjectTypeRegistry::getOutfitType(uint16_t id) const
{
    return lookup(m_outfits, id);
}
ObjectType* ObjectTypeRegistry::getEffectType(uint16_t id) const
{
    return lookup(m_effects, id);
}
ObjectType* ObjectTypeRegistry::getDistanceType(uint16_t id) const
{
    return lookup(m_distances, id);
}

void ObjectTypeRegistry::file(Table& table, uint32_t index, std::unique_ptr<ObjectType> type)
{
    // Growth leaves spare room: index 8192 in a table of 8192 gives 9216 entries. The types
    // themselves do not move, only the pointers that own them, so ObjectType pointers handed out
    // earlier stay valid.
    if (index >= table.entries.size())
        table.entries.resize(size_t(index) + TABLE_GROWTH);
    table.entries[index] = std::move(type);
    if (index >= table.end)
        table.end = size_t(index) + 1;
}

int ObjectTypeRegistry::layoutForVersion(int version)
{
    return dataFileLayoutForVersion(version);
}

bool ObjectTypeRegistry::loadDataFile(const std::string& path)
{
    if (isLoaded) {
        printf(gettext("LOADING DATA FILE %s BUT ALREADY LOADED\n"), path.c_str());
        return false;
    }
    return loadDataFile(path, ClientVersion::chosen());
}

bool ObjectTypeRegistry::loadDataFile(const std::string& path, int version)
{
    if (isLoaded) {
        printf(gettext("LOADING DATA FILE %s BUT ALREADY LOADED\n"), path.c_str());
        return false;
    }
    // Refused before the file is opened; the user gets an error box, unlike a file that cannot be
    // opened, which only returns false.
    if (layoutForVersion(version) == 0) {
        std::string text = gettext(
            "Unrecognized data files.\n\n* Please install a supported version of data files, or override\n"
            "  autodetection manually in configuration.\n\n* You may be attempting to use a too new version "
            "of data files.\n"
            "  Check if a new version of $$PRODUCTSHORT$$ came out which\n  supports this version of data "
            "files.");
        // Replaced after the gettext call, because the translation is looked up by the text with
        // the placeholder still in it.
        text = replace_all("$$PRODUCTSHORT$$", "ZUNT", text);
        show_error_box(text, gettext("Data files not recognized"));
        return false;
    }
    FILE* f = zunt_fopen(path, "rb");
    if (!f)
        return false;
    DataFileReader reader(f);
    bool ok = readTypes(reader, layoutForVersion(version));
    fclose(f);
    return ok;
}

bool ObjectTypeRegistry::loadDataFileBytes(const uint8_t* data, size_t size, int version)
{
    // Refuses quietly, without the message or the error box of loadDataFile.
    if (isLoaded || layoutForVersion(version) == 0)
        return false;
    if (size == 0)
        return false;
    // The cast is needed because fmemopen takes a non-const pointer; mode "rb" does not write
    // through it. The stream uses the caller's buffer directly, so the data must stay alive until
    // fclose.
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!f)
        return false;
    DataFileReader reader(f);
    bool ok = readTypes(reader, layoutForVersion(version));
    fclose(f);
    return ok;
}

bool ObjectTypeRegistry::readTypes(DataFileReader& r, int layout)
{
    // Skips the four signature bytes. The first u16 after them is the highest item id, not a
    // number of items; the other three are counts.
    r.skip(4);
    uint32_t highestItem = r.u16();
    uint32_t outfits = r.u16();
    uint32_t effects = r.u16();
    uint32_t distances = r.u16();
    if (r.failed())
        return false;
    // One running id spans all four kinds. With highestItem 5000, 200 outfits, 30 effects and 10
    // distances, total is 5240: id 5001 is outfit 1, 5201 is effect 1 and 5231 is distance 1.
    const uint32_t total = highestItem + outfits + effects + distances;

    // Items start at 100, so the first record gets that id. Running out of bytes between two
    // records ends the loop normally; running out inside one is a failure.
    for (uint32_t id = FIRST_ITEM_ID; r.remaining() > 0 && id <= total; ++id) {
        std::unique_ptr<ObjectType> type(new ObjectType(id));
        bool ok;
        if (layout == LAYOUT_740)
            ok = readFlags740(r, *type);
        else if (layout == LAYOUT_755)
            ok = readFlags755(r, *type);
        else
            ok = readFlags780(r, *type);
        ok = ok && !r.failed() && readSizesAndSprites(r, layout, *type);
        // Types filed before the bad record go as well, and isLoaded stays false, so another load
        // may be tried.
        if (!ok) {
            clearAll();
            return false;
        }
        // Subtracting the preceding ranges makes the outfit, effect and distance tables start at
        // index 1.
        if (id <= highestItem)
            file(m_items, id, std::move(type));
        else if (id <= highestItem + outfits)
            file(m_outfits, id - highestItem, std::move(type));
        else if (id <= highestItem + outfits + effects)
            file(m_effects, id - highestItem - outfits, std::move(type));
        else
            file(m_distances, id - highestItem - outfits - effects, std::move(type));
    }
    isLoaded = true;
    return true;
}

uint32_t ObjectTypeRegistry::unloadTableGfx(Table& table, size_t first)
{
    for (size_t i = first; i < table.end; ++i) {
        if (table.entries[i])
            table.entries[i]->unloadGfx();
    }
    // With end 5001 and first 100 this returns 5001; for an empty table it returns `first`.
    return uint32_t(table.end > first ? table.end : first);
}

uint32_t ObjectTypeRegistry::clearTable(Table& table, size_t first)
{
    // Taken before `end` is reset below, as the return value depends on it.
    const size_t stop = table.end > first ? table.end : first;
    // Deleting a type also frees its sprites through its destructor. The slots remain as nulls, so
    // the table keeps its size and later lookups return null.
    for (size_t i = first; i < table.end; ++i)
        table.entries[i].reset();
    // Nothing is ever filed below `first`.
    table.end = 0;
    return uint32_t(stop);
}

void ObjectTypeRegistry::clearAll()
{
    clearTable(m_items, 0);
    clearTable(m_outfits, 0);
    clearTable(m_effects, 0);
    clearTable(m_distances, 0);
    // Needed even though the load failed: types filed before the failure have just been deleted.
    ++s_generation;
}

void ObjectTypeRegistry::unloadGfx()
{
    if (!isLoaded)
        return;
    printf(gettext("Unloaded %d item gfx\n"), int(unloadTableGfx(m_items, FIRST_ITEM_ID)));
    printf(gettext("Unloaded %d outfit gfx\n"), int(unloadTableGfx(m_outfits, 1)));
    printf(gettext("Unloaded %d effect gfx\n"), int(unloadTableGfx(m_effects, 1)));
    printf(gettext("Unloaded %d distance gfx\n"), int(unloadTableGfx(m_distances, 1)));
}

bool ObjectTypeRegistry::unloadDataFile()
{
    // Nothing to delete, so the generation stays as it is.
    if (!isLoaded)
        return true;
    printf(gettext("Unloaded %d item objects\n"), int(clearTable(m_items, FIRST_ITEM_ID)));
    printf(gettext("Unloaded %d outfit objects\n"), int(clearTable(m_outfits, 1)));
    printf(gettext("Unloaded %d effect objects\n"), int(clearTable(m_effects, 1)));
    printf(gettext("Unloaded %d distance objects\n"), int(clearTable(m_distances, 1)));
    // Advanced once for all four tables, after the last type is gone.
    ++s_generation;
    // Lets loadDataFile accept a file again.
    isLoaded = false;
    return true;
}
