#ifndef ZUNT_TOOLS_DATA_WRITERS_DAT_WRITER_H
#define ZUNT_TOOLS_DATA_WRITERS_DAT_WRITER_H

// Writes object-type data files ("Lumeth.dat") in the 7.40, 7.55 and 7.80 layouts from a short
// description in code.
//
//   DatFile dat(DatLayout::V780, datSignatureOfRow(13));
//   DatObject& ground = dat.addItem();      // item 100
//   ground.ground = true; ground.groundSpeed = 150;
//   dat.addOutfit().setSize(1, 1, 1, 4, 1, 1, 2).firstSpriteId = 10;
//   writeDatFile(dir + "/Lumeth.dat", dat);

#include <cstdint>
#include <string>
#include <vector>

enum class DatLayout { V740, V755, V780 };

// The layout a client version reads (740..754: 7.40, 755..779: 7.55, 780 and above: 7.80).
DatLayout datLayoutForVersion(int version);

// One row of the data-file signature table: the first U32 of Lumeth.dat, .spr and .pic and the
// client version it is recognised as. Rows are numbered from 1 to 16.
struct DatSignatureRow {
    uint32_t dat;
    uint32_t spr;
    uint32_t pic;
    int version;
};
const DatSignatureRow& datSignatureRowAt(int row);
int datSignatureRowCount();
uint32_t datSignatureOfRow(int row);

// One object type. Attributes a layout cannot express make the write fail.
struct DatObject {
    bool ground = false;
    uint16_t groundSpeed = 0;
    uint8_t topOrder = 0;  // 1 to 3 (7.40 knows 1 and 2); 0 none
    bool container = false;  // in 7.55 this also marks the type multi-use
    bool stackable = false;
    bool multiUse = false;
    bool useFirst = false;  // not in 7.55
    bool charges = false;  // 7.80 only
    bool fluidContainer = false;
    bool splash = false;
    bool blocksWalk = false;
    bool blocksPath = false;
    bool fixedPattern = false;
    bool animateAlways = false;  // not in 7.55
    bool light = false;
    uint16_t lightLevel = 0;
    uint16_t lightColor = 0;
    bool offset = false;  // 7.40 can only write offsets of 8, 8
    uint16_t offsetX = 0;
    uint16_t offsetY = 0;
    bool elevation = false;
    uint16_t elevationHeight = 0;
    bool minimap = false;
    uint16_t minimapColor = 0;
    // Raw flag bytes (with their data) written after the attributes above, before the end byte.
    std::vector<uint8_t> extraFlags;

    uint8_t width = 1;
    uint8_t height = 1;
    uint8_t exactSize = 32;  // the extra size byte, written when width or height is above 1
    uint8_t layers = 1;
    uint8_t xdiv = 1;
    uint8_t ydiv = 1;
    uint8_t zdiv = 1;  // not written in 7.40
    uint8_t animcount = 1;
    // Sprite ids; when empty, the product of the sizes is written as consecutive ids starting at
    // firstSpriteId (or, when that is 0, continuing after the previous type's automatic ids).
    std::vector<uint16_t> spriteIds;
    uint16_t firstSpriteId = 0;

    DatObject& setSize(uint8_t w, uint8_t h, uint8_t layerCount, uint8_t x, uint8_t y, uint8_t z,
                       uint8_t anim);
    // The product of the sizes as the reader computes it.
    uint64_t spriteCount(DatLayout layout) const;
};

struct DatFile {
    DatLayout layout = DatLayout::V780;
    uint32_t signature = 0;
    // Items start at id 100.
    std::vector<DatObject> items;
    std::vector<DatObject> outfits;
    std::vector<DatObject> effects;
    std::vector<DatObject> missiles;
    // Header counts; -1 means taken from the lists (highest item id = 99 + number of items).
    int32_t highestItemIdOverride = -1;
    int32_t outfitCountOverride = -1;
    int32_t effectCountOverride = -1;
    int32_t missileCountOverride = -1;

    DatFile() = default;
    DatFile(DatLayout l, uint32_t sig) : layout(l), signature(sig) {}
    DatObject& addItem();
    DatObject& addOutfit();
    DatObject& addEffect();
    DatObject& addMissile();
};

// The file's bytes. False (and an empty result) when an object uses an attribute its layout
// cannot write.
bool buildDatFile(const DatFile& dat, std::string* out);
bool writeDatFile(const std::string& path, const DatFile& dat);

// A large file for benchmarks: `itemCount` items with a spread of flags and sizes, 300 outfits,
// 40 effects, 40 missiles, sprite ids spread over `spriteCount` sprites.
DatFile makeLargeDatFile(DatLayout layout, uint32_t signature, int itemCount, int spriteCount);

#endif
