/*
 * Builds the bytes of a dat file from objects in memory, writes them to disk on request and can
 * generate a large sample. writeDatFile calls buildDatFile, which puts out a signature and four
 * counts and then runs writeObject over the items, outfits, effects and missiles in that order.
 * One automatic sprite id counter passes through all of them. The layout selects the flag codes,
 * and an attribute it cannot express makes the whole build fail.
 */
#include "tools/data_writers/dat_writer.h"

#include <cstdio>

namespace {

// Callers address rows by position, counting from 1, so inserting or sorting rows changes what
// they get. The last column is no unique key: 850 stands in rows 13 and 14.
const DatSignatureRow kRows[] = {
    {0x439d5a33, 0x439852be, 0x4450c8d8, 790},
    {0x459e7b73, 0x45880fe8, 0x45670923, 792},
    {0x467fd7e6, 0x467f9e74, 0x45670923, 800},
    {0x475d3747, 0x475d0b01, 0x4742fcd7, 810},
    {0x47f60e37, 0x47ebb9b2, 0x4742fcd7, 811},
    {0x486905aa, 0x4868ecc9, 0x48562106, 820},
    {0x486cca2b, 0x4868ecc9, 0x48562106, 821},
    {0x489980a1, 0x489980a5, 0x48562106, 822},
    {0x48da1fb6, 0x48c8e712, 0x48562106, 831},
    {0x493d607a, 0x493d4e7c, 0x49144178, 840},
    {0x49b7cc19, 0x49b140ea, 0x49144178, 841},
    {0x49c233c9, 0x49b140ea, 0x49144178, 842},
    {0x4a49c5eb, 0, 0, 850},
    {0x4a4cc0dc, 0x4a44fd4e, 0x4a2fa8d6, 850},
    {0x4ae97492, 0x4acb5230, 0x4ae5c3d3, 853},
    {0x4b28b89e, 0x4b1e2c87, 0x4ae5c3d3, 854},
};
const int kRowCount = sizeof(kRows) / sizeof(kRows[0]);

void putU8(std::string* out, uint8_t v)
{
    out->push_back(static_cast<char>(v));
}

// Low byte first: 0x1234 is written as 34 12.
void putU16(std::string* out, uint16_t v)
{
    out->push_back(static_cast<char>(v & 0xFF));
    out->push_back(static_cast<char>(v >> 8));
}

// The low half goes first, so 0x439d5a33 is written as 33 5a 9d 43.
void putU32(std::string* out, uint32_t v)
{
    putU16(out, static_cast<uint16_t>(v & 0xFFFF));
    putU16(out, static_cast<uint16_t>(v >> 16));
}

// Codes of one layout's attribute flags; -1 where the layout has none.
struct FlagCodes {
    // The tables below fill these fields by position, so a new field needs a value at the same
    // place in all three. The codes need not rise in this order: kCodes780 has 0x07 for multiUse
    // and 0x06 for useFirst.
    int ground, top1, top2, top3, container, stackable, multiUse, useFirst, charges, fluid, splash,
        blocksWalk, blocksPath, fixedPattern, animateAlways, light, offset, elevation, minimap;
};

const FlagCodes kCodes740 = {0x00, 0x01, 0x02, -1,   0x03, 0x04, 0x05, 0x06, -1,  0x09,
                             0x0A, 0x0B, 0x0E, 0x19, 0x1C, 0x10, 0x14, 0x13, 0x16};
const FlagCodes kCodes755 = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, -1,   -1,  0x0A,
                             0x0B, 0x0C, 0x0F, 0x11, -1,   0x15, 0x18, 0x19, 0x1C};
const FlagCodes kCodes780 = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x07, 0x06, 0x08, 0x0B,
                             0x0C, 0x0D, 0x10, 0x12, 0x1C, 0x16, 0x19, 0x1A, 0x1D};

const FlagCodes& codesOf(DatLayout layout)
{
    switch (layout) {
    case DatLayout::V740: return kCodes740;
    case DatLayout::V755: return kCodes755;
    default: return kCodes780;
    }
}

// Appends a plain flag; false when the layout has no such flag.
bool flag(std::string* out, int code)
{
    if (code < 0)
        return false;
    putU8(out, static_cast<uint8_t>(code));
    return true;
}

// Writes the flags, the terminator, the dimensions and then the sprite ids. On failure it may
// leave half an object in out, which buildDatFile clears.
bool writeObject(std::string* out, const DatObject& o, DatLayout layout, uint32_t* nextAutoId)
{
    const FlagCodes& c = codesOf(layout);
    if (o.ground) {
        if (!flag(out, c.ground))
            return false;
        putU16(out, o.groundSpeed);
    }
    // The flag is written as a side effect of the test: flag runs only when the attribute is set,
    // and the branch is taken only when the layout lacks it. The similar lines below work the same
    // way.
    if (o.topOrder == 1 && !flag(out, c.top1))
        return false;
    if (o.topOrder == 2 && !flag(out, c.top2))
        return false;
    if (o.topOrder == 3 && !flag(out, c.top3))
        return false;
    if (o.topOrder > 3)
        return false;
    if (o.container && !flag(out, c.container))
        return false;
    if (o.stackable && !flag(out, c.stackable))
        return false;
    if (o.useFirst && !flag(out, c.useFirst))
        return false;
    if (o.multiUse && !flag(out, c.multiUse))
        return false;
    if (o.charges && !flag(out, c.charges))
        return false;
    if (o.fluidContainer && !flag(out, c.fluid))
        return false;
    if (o.splash && !flag(out, c.splash))
        return false;
    if (o.blocksWalk && !flag(out, c.blocksWalk))
        return false;
    if (o.blocksPath && !flag(out, c.blocksPath))
        return false;
    if (o.fixedPattern && !flag(out, c.fixedPattern))
        return false;
    if (o.light) {
        if (!flag(out, c.light))
            return false;
        putU16(out, o.lightLevel);
        putU16(out, o.lightColor);
    }
    if (o.offset) {
        if (!flag(out, c.offset))
            return false;
        // In this layout the flag carries no numbers, so only an offset of 8, 8 is accepted and
        // any other is refused instead of being lost.
        if (layout == DatLayout::V740) {
            if (o.offsetX != 8 || o.offsetY != 8)
                return false;
        } else {
            putU16(out, o.offsetX);
            putU16(out, o.offsetY);
        }
    }
    if (o.elevation) {
        if (!flag(out, c.elevation))
            return false;
        putU16(out, o.elevationHeight);
    }
    if (o.animateAlways && !flag(out, c.animateAlways))
        return false;
    if (o.minimap) {
        if (!flag(out, c.minimap))
            return false;
        putU16(out, o.minimapColor);
    }
    // Raw bytes, copied without a check against the layout. They must come before the 0xFF that
    // ends the flag list.
    out->append(o.extraFlags.begin(), o.extraFlags.end());
    putU8(out, 0xFF);

    putU8(out, o.width);
    putU8(out, o.height);
    // The extra size byte exists only for objects larger than 1 x 1.
    if (o.width > 1 || o.height > 1)
        putU8(out, o.exactSize);
    putU8(out, o.layers);
    putU8(out, o.xdiv);
    putU8(out, o.ydiv);
    // V740 has no byte for zdiv, and spriteCount counts it as 1 there to match.
    if (layout != DatLayout::V740)
        putU8(out, o.zdiv);
    putU8(out, o.animcount);

    // Explicit ids are written as given, and the automatic counter does not advance.
    if (!o.spriteIds.empty()) {
        for (uint16_t id : o.spriteIds)
            putU16(out, id);
        return true;
    }
    uint64_t count = o.spriteCount(layout);
    // A firstSpriteId also moves the shared counter: starting at 10 with 4 sprites writes 10 to
    // 13, and the next automatic object begins at 14.
    uint32_t id = o.firstSpriteId != 0 ? o.firstSpriteId : *nextAutoId;
    for (uint64_t i = 0; i < count; ++i) {
        putU16(out, static_cast<uint16_t>(id));
        // Ids wrap from 65535 to 1, so the step never produces 0.
        id = (id >= 0xFFFF) ? 1 : id + 1;
    }
    *nextAutoId = id;
    return true;
}

}  // namespace

// Each layout holds from its threshold up to the next: 779 gives V755, 780 gives V780, and
// everything below 755 gives V740.
DatLayout datLayoutForVersion(int version)
{
    if (version >= 780)
        return DatLayout::V780;
    if (version >= 755)
        return DatLayout::V755;
    return DatLayout::V740;
}

const DatSignatureRow& datSignatureRowAt(int row)
{
    // A row number outside 1 to kRowCount falls back to the first row instead of failing.
    if (row < 1 || row > kRowCount)
        row = 1;
    return kRows[row - 1];
}

int datSignatureRowCount()
{
    return kRowCount;
}

uint32_t datSignatureOfRow(int row)
{
    return datSignatureRowAt(row).dat;
}

DatObject& DatObject::setSize(uint8_t w, uint8_t h, uint8_t layerCount, uint8_t x, uint8_t y, uint8_t z,
                              uint8_t anim)
{
    width = w;
    height = h;
    layers = layerCount;
    xdiv = x;
    ydiv = y;
    zdiv = z;
    animcount = anim;
    return *this;
}

uint64_t DatObject::spriteCount(DatLayout layout) const
{
    // The 64-bit product cannot overflow, as seven 8-bit factors stay below 2^56. A 1 x 1 object
    // with 2 layers, 4 x 1 x 1 patterns and 3 frames needs 24 sprites.
    uint64_t z = layout == DatLayout::V740 ? 1 : zdiv;
    return uint64_t(width) * height * layers * xdiv * ydiv * z * animcount;
}

// The reference holds only until the list grows again, so an object should be filled in before the
// next one is added. The other add methods behave alike.
DatObject& DatFile::addItem()
{
    items.emplace_back();
    return items.back();
}
DatObject& DatFile::addOutfit()
{
    outfits.emplace_back();
    return outfits.back();
}
DatObject& DatFile::addEffect()
{
    effects.emplace_back();
    return effects.back();
}
DatObject& DatFile::addMissile()
{
    missiles.emplace_back();
    return missiles.back();
}

bool buildDatFile(const DatFile& dat, std::string* out)
{
    out->clear();
    // The header stores the highest item id, not a count. Items start at 100, so ten items give
    // 109 and none gives 99. An override of 0 or more replaces the number without changing which
    // objects are written.
    uint32_t highest = dat.highestItemIdOverride >= 0 ? uint32_t(dat.highestItemIdOverride)
                                                      : uint32_t(99 + dat.items.size());
    uint32_t outfits =
        dat.outfitCountOverride >= 0 ? uint32_t(dat.outfitCountOverride) : uint32_t(dat.outfits.size());
    uint32_t effects =
        dat.effectCountOverride >= 0 ? uint32_t(dat.effectCountOverride) : uint32_t(dat.effects.size());
    uint32_t missiles =
        dat.missileCountOverride >= 0 ? uint32_t(dat.missileCountOverride) : uint32_t(dat.missiles.size());
    // Each number must fit the 16 bits it gets in the header.
    if (highest > 0xFFFF || outfits > 0xFFFF || effects > 0xFFFF || missiles > 0xFFFF)
        return false;
    size_t types = dat.items.size() + dat.outfits.size() + dat.effects.size() + dat.missiles.size();
    // 12 is the exact header size, 4 bytes of signature and four 2-byte numbers. 24 per object is
    // only an estimate that saves reallocations.
    out->reserve(12 + types * 24);
    putU32(out, dat.signature);
    putU16(out, uint16_t(highest));
    putU16(out, uint16_t(outfits));
    putU16(out, uint16_t(effects));
    putU16(out, uint16_t(missiles));
    uint32_t nextAutoId = 1;
    for (const std::vector<DatObject>* list : {&dat.items, &dat.outfits, &dat.effects, &dat.missiles}) {
        for (const DatObject& o : *list) {
            if (!writeObject(out, o, dat.layout, &nextAutoId)) {
                out->clear();
                return false;
            }
        }
    }
    return true;
}

bool writeDatFile(const std::string& path, const DatFile& dat)
{
    std::string bytes;
    if (!buildDatFile(dat, &bytes))
        return false;
    // Opened only after the build succeeded, so an object that cannot be written leaves an
    // existing file untouched.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and the result of closing counts because
    // buffered bytes may be written only then.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

// The result depends only on the arguments. Each attribute used here has a code in all three
// layouts.
DatFile makeLargeDatFile(DatLayout layout, uint32_t signature, int itemCount, int spriteCount)
{
    DatFile dat(layout, signature);
    if (spriteCount < 1)
        spriteCount = 1;
    uint32_t next = 1;
    // Must run after setSize, because the number of ids follows from the dimensions.
    auto ids = [&](DatObject& o) {
        uint64_t n = o.spriteCount(layout);
        o.spriteIds.reserve(n);
        for (uint64_t i = 0; i < n; ++i) {
            o.spriteIds.push_back(static_cast<uint16_t>(next));
            // Cycles through 1 to spriteCount: with 3 sprites the ids run 1, 2, 3, 1.
            next = next % uint32_t(spriteCount) + 1;
        }
    };
    dat.items.reserve(itemCount);
    for (int i = 0; i < itemCount; ++i) {
        DatObject& o = dat.addItem();
        // Eight kinds of item in rotation, so that a long list mixes flags with and without values
        // and objects of different sizes.
        switch (i % 8) {
        case 0:
            o.ground = true;
            o.groundSpeed = uint16_t(100 + i % 100);
            o.minimap = true;
            o.minimapColor = uint16_t(i % 216);
            break;
        case 1:
            o.stackable = true;
            o.setSize(1, 1, 1, 4, 2, 1, 1);
            break;
        case 2:
            o.container = true;
            o.blocksWalk = true;
            break;
        case 3:
            o.fluidContainer = true;
            o.setSize(1, 1, 1, 4, 2, 1, 1);
            break;
        case 4:
            o.topOrder = 1;
            o.blocksPath = true;
            o.setSize(2, 2, 1, 1, 1, 1, 1);
            break;
        case 5:
            o.light = true;
            o.lightLevel = 7;
            o.lightColor = 215;
            o.setSize(1, 1, 1, 1, 1, 1, 3);
            break;
        case 6:
            o.elevation = true;
            o.elevationHeight = 8;
            o.multiUse = true;
            break;
        default:
            o.fixedPattern = true;
            o.setSize(1, 2, 2, 1, 1, 1, 1);
            break;
        }
        ids(o);
    }
    // The numbers of outfits, effects and missiles are fixed; only the items scale with the
    // argument.
    for (int i = 0; i < 300; ++i) {
        DatObject& o = dat.addOutfit();
        o.setSize(1, 1, 2, 4, 1, 1, 3);
        ids(o);
    }
    for (int i = 0; i < 40; ++i) {
        DatObject& o = dat.addEffect();
        o.setSize(1, 1, 1, 1, 1, 1, 8);
        ids(o);
    }
    for (int i = 0; i < 40; ++i) {
        DatObject& o = dat.addMissile();
        o.setSize(1, 1, 1, 3, 3, 1, 1);
        ids(o);
    }
    return dat;
}
