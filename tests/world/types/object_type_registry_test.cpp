/*
 * Writes small dat files with the dat writer, loads them through the object type registry and
 * compares the types that come out. The registry is one shared instance that refuses a second
 * load, so the fixture resets it around each test, and tests that load several files reset it
 * between loads. Most tests pass an explicit version; the others leave it out, and the layout then
 * follows options.protocol or, when that is 0, the signatures of the data files. The sprite tests
 * also swap the sprite hooks and the current engine, which are global too and have to be put back
 * afterwards.
 */
#include "world/types/object_type_registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>

#include "app/globals.h"
#include "app/options.h"
#include "tools/data_writers/dat_writer.h"
#include "world/types/object_type.h"

namespace {

// A temporary folder that lives as long as the object and is removed with its contents. An empty
// m_path means that the folder could not be made.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp writes the final name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/zunt-objtypes-XXXXXX";
        char* p = mkdtemp(tmpl);
        if (p)
            m_path = p;
    }
    ~TempDir()
    {
        if (!m_path.empty())
            std::system(("rm -rf '" + m_path + "'").c_str());
    }
    // An empty name gives the folder itself with a slash at its end, which one test passes to
    // chdir.
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Fetched anew on each call because resetRegistry destroys the instance: a pointer kept across a
// reset, to the registry or to one of its types, would dangle.
ObjectTypeRegistry* registry()
{
    return ObjectTypeRegistry::getInstance();
}

// Flushes first so that text still in the C buffer counts as captured. It also ends the capture,
// so a CaptureStdout has to come before each call.
std::string flushedStdout()
{
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Unloads (without its lines on the test output) and deletes the registry.
void resetRegistry()
{
    // gtest allows one stdout capture at a time, so resetRegistry must not be called while a test
    // has its own capture open.
    testing::internal::CaptureStdout();
    registry()->unloadDataFile();
    ObjectTypeRegistry::destroyInstance();
    flushedStdout();
}

// Gives a version that selects the layout. For 7.55 and 7.80 it is one inside the range, 760 and
// 854, and not the first of it.
int versionOf(DatLayout layout)
{
    switch (layout) {
    case DatLayout::V740: return 740;
    case DatLayout::V755: return 760;
    default: return 854;
    }
}

// Every field that a record sets, for comparing a loaded type with an expected one.
std::string describe(const ObjectType& t)
{
    // The id isn't part of the text, so callers compare it themselves. A field added to ObjectType
    // has to be added here too, or the flag tables won't notice a wrong value in it.
    char buf[512];
    snprintf(
        buf, sizeof buf,
        "ground=%d speed=%u order=%u container=%d stackable=%d multiuse=%d charges=%d fluid=%d splash=%d "
        "walk=%d path=%d fixed=%d animate=%d usefirst=%d light=%u/%u offset=%u,%u elevation=%d minimap=%u "
        "size=%ux%u layers=%u div=%u,%u,%u anim=%u sprites=%u",
        t.isGround, t.groundSpeed, t.stackOrder, t.isContainer, t.isStackable, t.isMultiUse, t.hasCharges,
        t.isFluidContainer, t.isSplash, t.blocksWalk, t.blocksPath, t.fixedPattern, t.animateAlways,
        t.useFirst, t.lightLevel, t.lightColor, t.offsetX, t.offsetY, t.hasElevation, t.minimapColor, t.width,
        t.height, t.layers, t.xdiv, t.ydiv, t.zdiv, t.animcount, t.spriteCount);
    std::string s = buf;
    // Appended outside the fixed buffer, because a sprite list can have any length.
    for (uint16_t id : t.spriteIds)
        s += " " + std::to_string(id);
    return s;
}

// A type as one plain 1x1 record of the layout reads it.
void plainRecord(ObjectType& t, DatLayout layout)
{
    // These are the values such a record brings besides what the ObjectType constructor sets. zdiv
    // is 1 in the 7.40 layout as well, though its records have no byte for it.
    t.layers = 1;
    t.zdiv = 1;
    t.spriteCount = 1;
    (void)layout;
}

// One flag as it stands in a record, and the change it makes to a type that plainRecord has
// prepared. The FF that ends a record's flags isn't part of the row; the writer adds it.
struct FlagRow {
    std::vector<uint8_t> bytes;  // the flag and its data
    std::function<void(ObjectType&)> effect;
};

// For flags that change nothing describe shows. Their data still has to be read past, or the bytes
// after it would be taken for flags.
const std::function<void(ObjectType&)> none = [](ObjectType&) {};

// Data words are stored low byte first. Rows with FF FF as data catch a loader that forgets to
// skip them, since it would take the first FF for the end of the flags. The minimap row uses 2A
// 01, which is 0x012A, to show that the high byte is kept.
const std::vector<FlagRow> kFlags740 = {
    {{0x00, 0x96, 0x00},
     [](ObjectType& t) {
         // 96 00 is 150. The ground flag also settles the stack order, at 0, with no flag of its
         // own for that.
         t.isGround = true;
         t.groundSpeed = 150;
         t.stackOrder = 0;
     }},
    {{0x01}, [](ObjectType& t) { t.stackOrder = 1; }},
    {{0x02}, [](ObjectType& t) { t.stackOrder = 2; }},
    {{0x03}, [](ObjectType& t) { t.isContainer = true; }},
    {{0x04}, [](ObjectType& t) { t.isStackable = true; }},
    {{0x05}, [](ObjectType& t) { t.isMultiUse = true; }},
    {{0x06}, [](ObjectType& t) { t.useFirst = true; }},
    {{0x07, 0x12, 0x34}, none},
    {{0x08, 0xFF, 0xFF}, none},
    {{0x09}, [](ObjectType& t) { t.isFluidContainer = true; }},
    {{0x0A}, [](ObjectType& t) { t.isSplash = true; }},
    {{0x0B}, [](ObjectType& t) { t.blocksWalk = true; }},
    {{0x0C}, none},
    {{0x0D}, none},
    {{0x0E}, [](ObjectType& t) { t.blocksPath = true; }},
    {{0x0F}, none},
    {{0x10, 0x07, 0x00, 0xD7, 0x00},
     [](ObjectType& t) {
         // The level comes before the colour: 07 00 is 7 and D7 00 is 215.
         t.lightLevel = 7;
         t.lightColor = 215;
     }},
    {{0x11}, none},
    {{0x12}, none},
    {{0x13, 0x08, 0x00}, [](ObjectType& t) { t.hasElevation = true; }},
    {{0x14},
     [](ObjectType& t) {
         // In this layout the flag has no data and means an offset of 8 both ways, which is why
         // the writer refuses other offsets for 7.40.
         t.offsetX = 8;
         t.offsetY = 8;
     }},
    {{0x16, 0x2A, 0x01}, [](ObjectType& t) { t.minimapColor = 0x012A; }},
    {{0x17}, none},
    {{0x18}, none},
    {{0x19}, [](ObjectType& t) { t.fixedPattern = true; }},
    {{0x1A}, none},
    {{0x1B}, none},
    {{0x1C}, [](ObjectType& t) { t.animateAlways = true; }},
    {{0x1D, 0xFF, 0xFF}, none},
};

// The numbers don't carry over from 7.40: 0x03 was a container there and is stack order 3 here.
// Three different flags, 0x06, 0x07 and 0x1D, lead to isMultiUse, and the last of them also has
// two bytes of data.
const std::vector<FlagRow> kFlags755 = {
    {{0x00, 0x64, 0x00},
     [](ObjectType& t) {
         t.isGround = true;
         t.groundSpeed = 100;
         t.stackOrder = 0;
     }},
    {{0x01}, [](ObjectType& t) { t.stackOrder = 1; }},
    {{0x02}, [](ObjectType& t) { t.stackOrder = 2; }},
    {{0x03}, [](ObjectType& t) { t.stackOrder = 3; }},
    {{0x04},
     [](ObjectType& t) {
         // Of the three layouts this is the one whose container flag also sets isMultiUse.
         // OptionChoosesTheLayout depends on that to tell 7.55 from 7.80.
         t.isContainer = true;
         t.isMultiUse = true;
     }},
    {{0x05}, [](ObjectType& t) { t.isStackable = true; }},
    {{0x06}, [](ObjectType& t) { t.isMultiUse = true; }},
    {{0x07}, [](ObjectType& t) { t.isMultiUse = true; }},
    {{0x08, 0xFF, 0xFF}, none},
    {{0x09, 0x01, 0x02}, none},
    {{0x0A}, [](ObjectType& t) { t.isFluidContainer = true; }},
    {{0x0B}, [](ObjectType& t) { t.isSplash = true; }},
    {{0x0C}, [](ObjectType& t) { t.blocksWalk = true; }},
    {{0x0D}, none},
    {{0x0E}, none},
    {{0x0F}, [](ObjectType& t) { t.blocksPath = true; }},
    {{0x10}, none},
    {{0x11}, [](ObjectType& t) { t.fixedPattern = true; }},
    {{0x12}, none},
    {{0x13}, none},
    {{0x14}, none},
    {{0x15, 0x03, 0x00, 0x10, 0x00},
     [](ObjectType& t) {
         t.lightLevel = 3;
         t.lightColor = 16;
     }},
    {{0x17}, none},
    {{0x18, 0x05, 0x00, 0x06, 0x00},
     [](ObjectType& t) {
         // Here the offset is stored, x first. The two values differ so that a swap of x and y
         // would show.
         t.offsetX = 5;
         t.offsetY = 6;
     }},
    {{0x19, 0x10, 0x00}, [](ObjectType& t) { t.hasElevation = true; }},
    {{0x1A}, none},
    {{0x1B}, none},
    {{0x1C, 0x81, 0x00}, [](ObjectType& t) { t.minimapColor = 0x81; }},
    {{0x1D, 0xFF, 0xFF}, [](ObjectType& t) { t.isMultiUse = true; }},
    {{0x1E}, none},
};

// The charges flag takes 0x08, and the flags after it sit one higher than in 7.55: light is 0x16
// here and 0x15 there, the offset 0x19 and 0x18. A change to one table therefore can't simply be
// copied to the other.
const std::vector<FlagRow> kFlags780 = {
    {{0x00, 0xC8, 0x00},
     [](ObjectType& t) {
         t.isGround = true;
         t.groundSpeed = 200;
         t.stackOrder = 0;
     }},
    {{0x01}, [](ObjectType& t) { t.stackOrder = 1; }},
    {{0x02}, [](ObjectType& t) { t.stackOrder = 2; }},
    {{0x03}, [](ObjectType& t) { t.stackOrder = 3; }},
    {{0x04}, [](ObjectType& t) { t.isContainer = true; }},
    {{0x05}, [](ObjectType& t) { t.isStackable = true; }},
    {{0x06}, [](ObjectType& t) { t.useFirst = true; }},
    {{0x07}, [](ObjectType& t) { t.isMultiUse = true; }},
    {{0x08}, [](ObjectType& t) { t.hasCharges = true; }},
    {{0x09, 0xFF, 0xFF}, none},
    {{0x0A, 0x01, 0x00}, none},
    {{0x0B}, [](ObjectType& t) { t.isFluidContainer = true; }},
    {{0x0C}, [](ObjectType& t) { t.isSplash = true; }},
    {{0x0D}, [](ObjectType& t) { t.blocksWalk = true; }},
    {{0x0E}, none},
    {{0x0F}, none},
    {{0x10}, [](ObjectType& t) { t.blocksPath = true; }},
    {{0x11}, none},
    {{0x12}, [](ObjectType& t) { t.fixedPattern = true; }},
    {{0x13}, none},
    {{0x14}, none},
    {{0x15}, none},
    {{0x16, 0x02, 0x00, 0xB4, 0x00},
     [](ObjectType& t) {
         // 02 00 is level 2, B4 00 is colour 180.
         t.lightLevel = 2;
         t.lightColor = 180;
     }},
    {{0x17}, none},
    {{0x18}, none},
    {{0x19, 0x10, 0x00, 0x20, 0x00},
     [](ObjectType& t) {
         // 10 00 is 16 for x, 20 00 is 32 for y.
         t.offsetX = 16;
         t.offsetY = 32;
     }},
    {{0x1A, 0x08, 0x00}, [](ObjectType& t) { t.hasElevation = true; }},
    {{0x1B}, none},
    {{0x1C}, [](ObjectType& t) { t.animateAlways = true; }},
    {{0x1D, 0xD7, 0x00}, [](ObjectType& t) { t.minimapColor = 215; }},
    {{0x1E, 0xFF, 0xFF}, none},
    {{0x1F}, none},
    {{0x20}, none},
};

// Gives each test an empty registry and a temporary folder. Tests that use the registry without
// this fixture have to reset it themselves.
class ObjectTypeRegistryTest : public testing::Test {
protected:
    void SetUp() override { resetRegistry(); }
    void TearDown() override
    {
        resetRegistry();
        // options is global: a protocol left behind would choose the layout for later loads that
        // pass no version.
        options.protocol = 0;
    }

    // Writes the file and loads it with an explicit version, so neither options.protocol nor the
    // signatures matter. A failed write is reported but doesn't stop the load. For a second load
    // in the same test, call resetRegistry first, or the registry refuses it.
    bool load(const DatFile& dat, int version)
    {
        std::string path = dir.file("Lumeth.dat");
        EXPECT_TRUE(writeDatFile(path, dat));
        return registry()->loadDataFile(path, version);
    }

    // One item per flag row, each with its own sprite id, then a plain item: a flag that reads
    // the wrong amount of data shifts every record after it.
    void checkFlagTable(DatLayout layout, const std::vector<FlagRow>& rows)
    {
        // Item ids start at 100, so row i becomes item 100 + i, with sprite id 1000 + i to tell
        // its record from its neighbours.
        DatFile dat(layout, 0x12345678);
        for (size_t i = 0; i < rows.size(); ++i) {
            DatObject& o = dat.addItem();
            o.extraFlags = rows[i].bytes;
            o.spriteIds = {uint16_t(1000 + i)};
        }
        // This item guards the last flag of the table, which no other row follows.
        dat.addItem().spriteIds = {999};
        ASSERT_TRUE(load(dat, versionOf(layout)));
        for (size_t i = 0; i < rows.size(); ++i) {
            ObjectType expected(uint32_t(100 + i));
            plainRecord(expected, layout);
            expected.spriteIds = {uint16_t(1000 + i)};
            // Applied after plainRecord, so that a flag's effect has the last word over the plain
            // values.
            rows[i].effect(expected);
            const ObjectType* t = registry()->getItemType(uint16_t(100 + i));
            ASSERT_NE(t, nullptr) << "flag " << int(rows[i].bytes[0]);
            EXPECT_EQ(describe(*t), describe(expected)) << "flag " << int(rows[i].bytes[0]);
            // Checked apart because describe leaves the id out.
            EXPECT_EQ(t->id, 100 + i);
        }
        const ObjectType* last = registry()->getItemType(uint16_t(100 + rows.size()));
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->spriteIds, std::vector<uint16_t>{999});
        EXPECT_TRUE(registry()->isLoaded);
    }

    TempDir dir;
};

TEST_F(ObjectTypeRegistryTest, Flags740)
{
    checkFlagTable(DatLayout::V740, kFlags740);
}
TEST_F(ObjectTypeRegistryTest, Flags755)
{
    checkFlagTable(DatLayout::V755, kFlags755);
}
TEST_F(ObjectTypeRegistryTest, Flags780)
{
    checkFlagTable(DatLayout::V780, kFlags780);
}

// The writer's named attributes reach the same fields in every layout that has them.
TEST_F(ObjectTypeRegistryTest, WriterAttributesRoundTrip)
{
    for (DatLayout layout : {DatLayout::V740, DatLayout::V755, DatLayout::V780}) {
        SCOPED_TRACE(versionOf(layout));
        // Each round of the loop loads a file, and a loaded registry would refuse the next one.
        resetRegistry();
        DatFile dat(layout, 0);
        DatObject& o = dat.addItem();
        o.ground = true;
        o.groundSpeed = 220;
        o.stackable = true;
        o.fluidContainer = true;
        o.blocksWalk = true;
        o.blocksPath = true;
        o.fixedPattern = true;
        o.light = true;
        o.lightLevel = 4;
        o.lightColor = 30;
        o.offset = true;
        // 8 both ways is the one offset that all three layouts can express.
        o.offsetX = o.offsetY = 8;
        o.elevation = true;
        o.minimap = true;
        o.minimapColor = 77;
        // The seven factors multiply to the sprite count: 2 * 1 * 1 * 2 * 1 * 1 * 2 = 8. No sprite
        // ids are given, so the writer numbers them 1 to 8. The sixth factor, zdiv, stays 1
        // because 7.40 can't store it.
        o.setSize(2, 1, 1, 2, 1, 1, 2);
        ASSERT_TRUE(load(dat, versionOf(layout)));
        const ObjectType* t = registry()->getItemType(100);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->isGround && t->isStackable && t->isFluidContainer && t->blocksWalk && t->blocksPath &&
                    t->fixedPattern && t->hasElevation);
        EXPECT_EQ(t->groundSpeed, 220);
        EXPECT_EQ(t->stackOrder, 0);
        EXPECT_EQ(t->lightLevel, 4);
        EXPECT_EQ(t->lightColor, 30);
        EXPECT_EQ(t->offsetX, 8);
        EXPECT_EQ(t->minimapColor, 77);
        EXPECT_EQ(t->spriteCount, 8u);
        EXPECT_EQ(t->spriteIds, (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    }
}

TEST_F(ObjectTypeRegistryTest, WriterRefusesAttributesItsLayoutLacks)
{
    // Each case sets one thing for which the layout has no flag; stack order 3, for instance, is
    // missing from the 7.40 table, which stops at 2.
    struct Case {
        DatLayout layout;
        std::function<void(DatObject&)> set;
    } cases[] = {
        {DatLayout::V740, [](DatObject& o) { o.charges = true; }},
        {DatLayout::V740, [](DatObject& o) { o.topOrder = 3; }},
        {DatLayout::V740,
         [](DatObject& o) {
             // One coordinate off 8 is enough to be refused, since the 7.40 flag has no data to
             // hold a 4.
             o.offset = true;
             o.offsetX = 4;
             o.offsetY = 8;
         }},
        {DatLayout::V755, [](DatObject& o) { o.useFirst = true; }},
        {DatLayout::V755, [](DatObject& o) { o.animateAlways = true; }},
        {DatLayout::V755, [](DatObject& o) { o.charges = true; }},
    };
    for (const Case& c : cases) {
        DatFile dat(c.layout, 0);
        c.set(dat.addItem());
        std::string bytes;
        EXPECT_FALSE(buildDatFile(dat, &bytes));
        // A refusal leaves the output empty, so no half-written file can be taken for a good one.
        EXPECT_TRUE(bytes.empty());
    }
}

// Sizes: the extra size byte only for types larger than one cell; 7.40 has no zdiv byte.
TEST_F(ObjectTypeRegistryTest, SizesAndSpriteIds)
{
    for (DatLayout layout : {DatLayout::V740, DatLayout::V780}) {
        SCOPED_TRACE(versionOf(layout));
        resetRegistry();
        DatFile dat(layout, 0);
        // Six sprites: width 2 times zdiv 3. The second item is there to show that the reader
        // stands at the right byte after this one.
        dat.addItem().setSize(2, 1, 1, 1, 1, 3, 1).spriteIds = {11, 12, 13, 14, 15, 16};
        dat.addItem().setSize(1, 1, 1, 1, 1, 1, 1).spriteIds = {21};
        // Without a zdiv byte the 7.40 loader counts 2 * 1 = 2 sprites. Four more ids in the file
        // would be read as the start of the next record.
        if (layout == DatLayout::V740)
            dat.items[0].spriteIds.resize(2);
        ASSERT_TRUE(load(dat, versionOf(layout)));
        const ObjectType* wide = registry()->getItemType(100);
        const ObjectType* plain = registry()->getItemType(101);
        ASSERT_TRUE(wide && plain);
        EXPECT_EQ(wide->width, 2);
        EXPECT_EQ(wide->height, 1);
        EXPECT_EQ(wide->zdiv, layout == DatLayout::V740 ? 1 : 3);
        EXPECT_EQ(wide->spriteCount, layout == DatLayout::V740 ? 2u : 6u);
        EXPECT_EQ(plain->spriteIds, std::vector<uint16_t>{21});
        EXPECT_FALSE(wide->hasCharges);
    }
}

// Records after the items go to the outfit, effect and missile tables by running id.
TEST_F(ObjectTypeRegistryTest, FilesTypesInTheirTables)
{
    // The running ids go on across the kinds: items 100 and 101, outfits 102 and 103, effect 104,
    // missile 105. The getters for outfits, effects and missiles count from 1 within their own
    // table instead.
    DatFile dat(DatLayout::V780, 0);
    dat.addItem().spriteIds = {1};
    dat.addItem().spriteIds = {2};
    dat.addOutfit().spriteIds = {3};
    dat.addOutfit().spriteIds = {4};
    dat.addEffect().spriteIds = {5};
    dat.addMissile().spriteIds = {6};
    ASSERT_TRUE(load(dat, 854));
    EXPECT_EQ(registry()->getItemType(101)->spriteIds[0], 2);
    EXPECT_EQ(registry()->getOutfitType(1)->spriteIds[0], 3);
    EXPECT_EQ(registry()->getOutfitType(2)->spriteIds[0], 4);
    // The type keeps its running id although it is looked up as outfit 2.
    EXPECT_EQ(registry()->getOutfitType(2)->id, 103u);
    EXPECT_EQ(registry()->getEffectType(1)->spriteIds[0], 5);
    EXPECT_EQ(registry()->getDistanceType(1)->spriteIds[0], 6);
    EXPECT_EQ(registry()->getDistanceType(1)->id, 105u);
    // From here on: index 0, an item id below 100 and indexes past the filed types all give null,
    // so callers can pass an unchecked id.
    EXPECT_EQ(registry()->getOutfitType(0), nullptr);
    EXPECT_EQ(registry()->getOutfitType(3), nullptr);
    EXPECT_EQ(registry()->getItemType(99), nullptr);
    EXPECT_EQ(registry()->getItemType(0xFFFF), nullptr);
    EXPECT_EQ(registry()->getEffectType(32), nullptr);
    EXPECT_EQ(registry()->getItemTableSize(), 8192u);
}

TEST_F(ObjectTypeRegistryTest, TableGrowsPastItsSize)
{
    DatFile dat(DatLayout::V780, 0);
    // 9117 items take the ids 100 to 9216. The last one equals the size of the table after its
    // first growth, so it is the first id to need a second one.
    dat.items.resize(9216 - 99);
    ASSERT_TRUE(load(dat, 854));
    // 8192 grew the table to 8192 + 1024 entries, 9216 then to 9216 + 1024.
    EXPECT_EQ(registry()->getItemTableSize(), 9216u + 1024u);
    EXPECT_NE(registry()->getItemType(9216), nullptr);
    // Inside the grown table, but nothing was filed there.
    EXPECT_EQ(registry()->getItemType(9217), nullptr);
}

TEST_F(ObjectTypeRegistryTest, UnknownFlagFailsAndFreesTheTypes)
{
    struct Case {
        DatLayout layout;
        uint8_t flag;
        // The exact text on stdout, with the flag in decimal: 0x15 is 21. Loading the 7.55 layout
        // fails without printing anything.
        const char* output;
    } cases[] = {
        {DatLayout::V740, 0x15, "unknown byte: 21\n"},
        {DatLayout::V740, 0x1E, "unknown byte: 30\n"},
        {DatLayout::V755, 0x16, ""},
        {DatLayout::V755, 0x1F, ""},
        {DatLayout::V780, 0x21, "unknown byte: 33\n"},
        {DatLayout::V780, 0xFE, "unknown byte: 254\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.flag));
        resetRegistry();
        DatFile dat(c.layout, 0);
        dat.addItem();
        // The known flag 0x01 comes first, so the failure happens in the middle of a record and
        // after a whole item has been read.
        dat.addItem().extraFlags = {0x01, c.flag};
        dat.addItem();
        std::string path = dir.file("Lumeth.dat");
        ASSERT_TRUE(writeDatFile(path, dat));
        // Opened after resetRegistry, which uses a capture of its own.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(registry()->loadDataFile(path, versionOf(c.layout)));
        EXPECT_EQ(flushedStdout(), c.output);
        EXPECT_FALSE(registry()->isLoaded);
        // Item 100 was read without trouble before the failure, yet it must be gone: a load either
        // succeeds or leaves no types.
        EXPECT_EQ(registry()->getItemType(100), nullptr);
    }
}

// A file that ends inside a record fails; one that ends between records loads what it has.
TEST_F(ObjectTypeRegistryTest, EndOfFile)
{
    DatFile dat(DatLayout::V780, 0);
    DatObject& a = dat.addItem();
    a.light = true;  // flags: 16 l l c c FF
    a.setSize(2, 2, 1, 1, 1, 1, 1);  // sizes: 2 2 32 1 1 1 1 1, sprites: 8 bytes
    dat.addItem().spriteIds = {7};
    dat.addOutfit();
    std::string bytes;
    ASSERT_TRUE(buildDatFile(dat, &bytes));
    // The offsets add up to 12, 18, 26 and 34. The last step is 2 * 2 = 4 sprite ids of two bytes
    // each.
    const size_t header = 12, flagsEnd = header + 6, sizesEnd = flagsEnd + 8, first = sizesEnd + 8;
    // The second item has no flags and is one cell large: the FF, seven size bytes without the
    // extra one, and one sprite id, so it ends at 34 + 10 = 44.
    const size_t second = first + 1 + 7 + 2;
    struct Case {
        size_t length;
        bool ok;
        // How many of the file's three types can be looked up after the load; 0 after a failure,
        // even when whole records came before the cut.
        int types;
    } cases[] = {
        {header, true, 0},       {header + 1, false, 0},
        {header + 3, false, 0},  {flagsEnd - 1, false, 0},
        {flagsEnd, false, 0},    {flagsEnd + 3, false, 0},
        {sizesEnd, false, 0},    {sizesEnd + 5, false, 0},
        {first - 1, false, 0},   {first, true, 1},
        {first + 4, false, 0},   {second, true, 2},
        {bytes.size(), true, 3}, {5, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        resetRegistry();
        std::string path = dir.file("Lumeth.dat");
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        fwrite(bytes.data(), 1, c.length, f);
        fclose(f);
        // A cut at 34 or 44 loads although the header announces more records, and the header alone
        // loads as an empty set of types. A cut at 5, inside the header, fails.
        EXPECT_EQ(registry()->loadDataFile(path, 854), c.ok);
        EXPECT_EQ(registry()->isLoaded, c.ok);
        int types = (registry()->getItemType(100) != nullptr) + (registry()->getItemType(101) != nullptr) +
                    (registry()->getOutfitType(1) != nullptr);
        EXPECT_EQ(types, c.types);
    }
}

TEST_F(ObjectTypeRegistryTest, MissingFileFails)
{
    EXPECT_FALSE(registry()->loadDataFile(dir.file("nothing.dat"), 854));
    EXPECT_FALSE(registry()->isLoaded);
}

TEST_F(ObjectTypeRegistryTest, SecondLoadIsRefused)
{
    DatFile dat(DatLayout::V780, 0);
    dat.addItem();
    std::string path = dir.file("Lumeth.dat");
    ASSERT_TRUE(writeDatFile(path, dat));
    ASSERT_TRUE(registry()->loadDataFile(path, 854));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(registry()->loadDataFile(path, 854));
    EXPECT_EQ(flushedStdout(), "LOADING DATA FILE " + path + " BUT ALREADY LOADED\n");
    // The start-up form refuses before it reads any signature.
    options.protocol = 0;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(registry()->loadDataFile(path));
    // An exact match: had the signatures been read, their line would stand in this output as well.
    EXPECT_EQ(flushedStdout(), "LOADING DATA FILE " + path + " BUT ALREADY LOADED\n");
    // A refused load leaves what was loaded before untouched.
    EXPECT_TRUE(registry()->isLoaded);
    EXPECT_NE(registry()->getItemType(100), nullptr);
}

// The layout follows the protocol option: 760 reads the 7.55 layout, 780 the 7.80 one.
TEST_F(ObjectTypeRegistryTest, OptionChoosesTheLayout)
{
    DatFile dat(DatLayout::V755, 0);
    // Flag 0x04 means something different in each layout: a multi-use container in 7.55, stackable
    // in 7.40, a plain container in 7.80. One file can thus show which layout was used.
    dat.addItem().extraFlags = {0x04};
    std::string path = dir.file("Lumeth.dat");
    ASSERT_TRUE(writeDatFile(path, dat));
    struct Case {
        int protocol;
        bool container, multiUse, stackable;
    } cases[] = {{760, true, true, false}, {740, false, false, true}, {780, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol);
        resetRegistry();
        options.protocol = c.protocol;
        // Without a version argument, a protocol other than 0 decides the layout, and the
        // signature of 0 in this file plays no part.
        ASSERT_TRUE(registry()->loadDataFile(path));
        EXPECT_EQ(registry()->getItemType(100)->isContainer, c.container);
        EXPECT_EQ(registry()->getItemType(100)->isMultiUse, c.multiUse);
        EXPECT_EQ(registry()->getItemType(100)->isStackable, c.stackable);
    }
}

TEST_F(ObjectTypeRegistryTest, UnrecognisedVersionFails)
{
    DatFile dat(DatLayout::V780, 0);
    dat.addItem();
    std::string path = dir.file("Lumeth.dat");
    ASSERT_TRUE(writeDatFile(path, dat));
    // No display: the error box only writes its line.
    const char* display = getenv("DISPLAY");
    // A copy, because the pointer from getenv may not stay valid once the variable is unset.
    std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    // SDL's dummy video driver opens no window, so the test can run on a machine without a screen.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const std::string box = "Data files not recognized: Unrecognized data files.\n\n"
                            "* Please install a supported version of data files, or override\n"
                            "  autodetection manually in configuration.\n\n"
                            "* You may be attempting to use a too new version of data files.\n"
                            "  Check if a new version of ZUNT came out which\n"
                            "  supports this version of data files.\n";
    // All three lie below 740, the first version that has a layout. The file itself is well
    // formed, so the version alone causes the failure.
    for (int version : {0, 739, 700}) {
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(registry()->loadDataFile(path, version));
        EXPECT_EQ(flushedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), box);
        EXPECT_FALSE(registry()->isLoaded);
        EXPECT_EQ(registry()->getItemType(100), nullptr);
    }
    // If DISPLAY wasn't set before, it stays unset instead of becoming an empty value.
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
}

// With protocol 0 the layout comes from the data-file signatures in the working folder.
TEST_F(ObjectTypeRegistryTest, SignaturesChooseTheLayout)
{
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    // Detection takes no path and looks in the working folder, so the test has to move there; the
    // file names below are relative for the same reason.
    ASSERT_EQ(chdir(dir.file("").c_str()), 0);
    const char* display = getenv("DISPLAY");
    std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    options.protocol = 0;
    // Row 13 accepts any spr and pic signature, even missing files, so the dat file alone is
    // enough to be recognised. The second signature belongs to no row.
    struct Case {
        uint32_t signature;
        bool ok;
    } cases[] = {{datSignatureOfRow(13), true}, {0x01020304, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        resetRegistry();
        DatFile dat(DatLayout::V780, c.signature);
        dat.addItem().extraFlags = {0x08};  // charges exist only in the 7.80 layout
        ASSERT_TRUE(writeDatFile("Lumeth.dat", dat));
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        bool ok = registry()->loadDataFile("Lumeth.dat");
        std::string err = testing::internal::GetCapturedStderr();
        std::string out = flushedStdout();
        EXPECT_EQ(ok, c.ok);
        // The line is printed whether or not the signatures are recognised.
        EXPECT_NE(out.find("Data file signatures: "), std::string::npos) << out;
        if (c.ok)
            EXPECT_TRUE(registry()->getItemType(100)->hasCharges);
        else
            EXPECT_NE(err.find("Unrecognized data files."), std::string::npos) << err;
    }
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
    // Leaves the folder before the fixture removes it, and gives later tests their working folder
    // back.
    ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(ObjectTypeRegistryTest, LayoutForVersion)
{
    // Both sides of each boundary: 739 and 740, 754 and 755, 779 and 780. A version below 740
    // gives 0, no layout, while there is no upper bound among these cases.
    struct Case {
        int version, layout;
    } cases[] = {{0, 0},     {739, 0},   {740, 740}, {754, 740}, {755, 755},
                 {760, 755}, {779, 755}, {780, 780}, {790, 780}, {854, 780}};
    for (const Case& c : cases)
        EXPECT_EQ(ObjectTypeRegistry::layoutForVersion(c.version), c.layout) << c.version;
}

// More than 65535 sprites in one record, and running ids past 65535.
TEST_F(ObjectTypeRegistryTest, LargeCountsAreNotCut)
{
    DatFile dat(DatLayout::V780, 0);
    // 1 * 1 * 255 * 255 * 2 = 130050. Kept in 16 bits, the count would wrap to 64514 and the rest
    // of the ids would be read as records.
    dat.addItem().setSize(1, 1, 255, 255, 2, 1, 1);  // 130050 sprites
    // Comes out right only if all 260100 bytes of sprite ids before it were read.
    dat.addItem().spriteIds = {42};
    ASSERT_TRUE(load(dat, 854));
    EXPECT_EQ(registry()->getItemType(100)->spriteCount, 130050u);
    EXPECT_EQ(registry()->getItemType(100)->spriteIds.size(), 130050u);
    EXPECT_EQ(registry()->getItemType(101)->spriteIds, std::vector<uint16_t>{42});

    resetRegistry();
    DatFile wide(DatLayout::V780, 0);
    // 65436 items take the ids 100 to 65535, so the first outfit gets 0x10000 and the second
    // 0x10001. A 16-bit running id would start again at 0 and file them wrongly.
    wide.items.resize(0xFFFF - 99);
    wide.addOutfit().spriteIds = {1};
    wide.addOutfit().spriteIds = {2};
    wide.addMissile().spriteIds = {3};
    ASSERT_TRUE(load(wide, 854));
    ASSERT_NE(registry()->getOutfitType(2), nullptr);
    EXPECT_EQ(registry()->getOutfitType(2)->id, 0x10001u);
    EXPECT_EQ(registry()->getOutfitType(2)->spriteIds[0], 2);
    EXPECT_EQ(registry()->getDistanceType(1)->spriteIds[0], 3);
    EXPECT_EQ(registry()->getItemType(100)->spriteIds.size(), 1u);
}

// A sprite list longer than the rest of the file is refused before anything is allocated.
TEST_F(ObjectTypeRegistryTest, ImpossibleSpriteListFails)
{
    DatFile dat(DatLayout::V780, 0);
    // 255 to the seventh power is about 7 * 10^16, far past 32 bits, so the check needs a product
    // that doesn't wrap. The file holds just three ids.
    dat.addItem().setSize(255, 255, 255, 255, 255, 255, 255).spriteIds = {1, 2, 3};
    EXPECT_FALSE(load(dat, 854));
    EXPECT_FALSE(registry()->isLoaded);
}

// With a highest item id below 100 the first records land high in the outfit table, leaving
// its first entries empty; unloading still reaches them.
TEST_F(ObjectTypeRegistryTest, UnloadWalksPastGaps)
{
    DatFile dat(DatLayout::V780, 0);
    // Types are filed by running id minus the highest item id. The first record still has id 100,
    // so it becomes outfit 100 - 50 = 50, and the eleven records fill outfits 50 to 60.
    dat.highestItemIdOverride = 50;
    // Makes 50 + 60 = 110 the last outfit id, which is the id of the eleventh record.
    dat.outfitCountOverride = 60;
    for (int i = 0; i < 11; ++i)
        dat.addOutfit().spriteIds = {uint16_t(i)};
    ASSERT_TRUE(load(dat, 854));
    // The last empty entry before the first filed type. A walk that stopped at the first gap would
    // never get to the types behind it.
    EXPECT_EQ(registry()->getOutfitType(49), nullptr);
    ASSERT_NE(registry()->getOutfitType(50), nullptr);
    ASSERT_NE(registry()->getOutfitType(60), nullptr);
    EXPECT_EQ(registry()->getOutfitType(60)->spriteIds[0], 10);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(registry()->unloadDataFile());
    // Each line gives the id at which its walk stopped: past the last filed type.
    EXPECT_EQ(flushedStdout(), "Unloaded 100 item objects\nUnloaded 61 outfit objects\n"
                               "Unloaded 1 effect objects\nUnloaded 1 distance objects\n");
    EXPECT_FALSE(registry()->isLoaded);
    EXPECT_EQ(registry()->getOutfitType(60), nullptr);
    testing::internal::CaptureStdout();
    // Unloading an empty registry succeeds and prints nothing, which lets resetRegistry run at any
    // time.
    EXPECT_TRUE(registry()->unloadDataFile());
    registry()->unloadGfx();
    EXPECT_EQ(flushedStdout(), "");
}

// Stands in for the drawing level: each sprite is a distinct address, made and freed through
// the sprite hooks and counted. The data level only asks whether an engine is current, so any
// non-null engine pointer will do.
class ObjectTypeGfxTest : public ObjectTypeRegistryTest {
protected:
    void SetUp() override
    {
        // The base class resets the registry first, while the previous hooks are still in place,
        // so types left from before are freed by the hooks that were set for them.
        ObjectTypeRegistryTest::SetUp();
        previousHooks = objectTypeSpriteHooks();
        previousEngine = currentEngine;
        currentEngine = reinterpret_cast<Engine*>(&made);
        // Neither lambda captures anything; they reach the counters because those are static
        // members.
        objectTypeSpriteHooks().create = [](uint16_t spriteId) {
            made.push_back(spriteId);
            ++liveSprites;
            // One heap byte per sprite, so no two live sprites share an address.
            return reinterpret_cast<Sprite*>(new char(0));
        };
        objectTypeSpriteHooks().destroy = [](Sprite* sprite) {
            --liveSprites;
            // Cast back to char before the delete, because the object was made as a char and not
            // as a Sprite.
            delete reinterpret_cast<char*>(sprite);
        };
        // The counters are static and keep their values from one test to the next.
        made.clear();
        liveSprites = 0;
    }
    void TearDown() override
    {
        // The order matters: this deletes the remaining types, whose sprites came from the hooks
        // above and have to go back through them. With the previous hooks already restored, those
        // bytes would be handed to the wrong function.
        ObjectTypeRegistryTest::TearDown();
        currentEngine = previousEngine;
        objectTypeSpriteHooks() = previousHooks;
    }
    static inline std::vector<uint16_t> made;
    static inline int liveSprites = 0;
    ObjectTypeSpriteHooks previousHooks;
    Engine* previousEngine = nullptr;
};

TEST_F(ObjectTypeGfxTest, LoadsSpritesOnceAndUnloads)
{
    DatFile dat(DatLayout::V780, 0);
    dat.addItem().setSize(1, 1, 1, 3, 1, 1, 1).spriteIds = {5, 9, 7};
    // A factor of 0 gives a type without any sprites.
    dat.addItem().setSize(1, 1, 0, 1, 1, 1, 1);
    ASSERT_TRUE(load(dat, 854));
    ObjectType* t = registry()->getItemType(100);
    EXPECT_FALSE(t->isGfxLoaded());
    t->loadGfx();
    EXPECT_TRUE(t->isGfxLoaded());
    EXPECT_EQ(made, (std::vector<uint16_t>{5, 9, 7}));
    // A second call makes no new sprites; the count stays at three.
    t->loadGfx();
    EXPECT_EQ(made.size(), 3u);
    EXPECT_EQ(t->getSprite(2), t->getSprites()[2].get());
    // An index past the last sprite gives null.
    EXPECT_EQ(t->getSprite(3), nullptr);

    ObjectType* empty = registry()->getItemType(101);
    empty->loadGfx();
    // With nothing to load, the type goes on reporting that its graphics aren't loaded.
    EXPECT_FALSE(empty->isGfxLoaded());

    testing::internal::CaptureStdout();
    registry()->unloadGfx();
    // As with the unload lines, these are the ids at which the walks stopped and not counts of
    // freed graphics: items 100 and 101 end at 102, and the empty tables stop at their first
    // index, 1.
    EXPECT_EQ(flushedStdout(), "Unloaded 102 item gfx\nUnloaded 1 outfit gfx\nUnloaded 1 effect gfx\n"
                               "Unloaded 1 distance gfx\n");
    EXPECT_EQ(liveSprites, 0);
    EXPECT_FALSE(t->isGfxLoaded());
    // Dropping the graphics leaves the types themselves loaded.
    EXPECT_TRUE(registry()->isLoaded);
}

TEST_F(ObjectTypeGfxTest, DeletingTypesDeletesTheirSprites)
{
    DatFile dat(DatLayout::V740, 0);
    dat.addItem().setSize(1, 1, 1, 2, 1, 1, 1);
    ASSERT_TRUE(load(dat, 740));
    registry()->getItemType(100)->loadGfx();
    EXPECT_EQ(liveSprites, 2);
    // The graphics are not unloaded beforehand: deleting a type has to free its sprites by itself.
    resetRegistry();
    EXPECT_EQ(liveSprites, 0);
}

TEST_F(ObjectTypeGfxTest, NothingIsLoadedWithoutAnEngineOrHooks)
{
    DatFile dat(DatLayout::V780, 0);
    dat.addItem().setSize(1, 1, 1, 2, 1, 1, 1);
    ASSERT_TRUE(load(dat, 854));
    ObjectType* t = registry()->getItemType(100);
    currentEngine = nullptr;
    t->loadGfx();
    EXPECT_FALSE(t->isGfxLoaded());
    // The engine is back before the hooks are cleared, so the second half tests missing hooks
    // alone.
    currentEngine = reinterpret_cast<Engine*>(&made);
    objectTypeSpriteHooks() = ObjectTypeSpriteHooks();
    t->loadGfx();
    EXPECT_FALSE(t->isGfxLoaded());
    EXPECT_TRUE(made.empty());
}

TEST(DatWriter, SignatureRowsAndLargeFiles)
{
    EXPECT_EQ(datSignatureRowCount(), 16);
    EXPECT_EQ(datSignatureOfRow(13), 0x4a49c5ebu);
    EXPECT_EQ(datSignatureRowAt(16).version, 854);
    DatFile dat = makeLargeDatFile(DatLayout::V780, datSignatureOfRow(16), 10000, 40000);
    std::string bytes;
    ASSERT_TRUE(buildDatFile(dat, &bytes));
    // The signature of row 16, 0x4b28b89e, is stored low byte first, so the file starts with 9e
    // and its fourth byte is 4b.
    EXPECT_EQ(uint8_t(bytes[0]), 0x9e);
    EXPECT_EQ(uint8_t(bytes[3]), 0x4b);
    // This test doesn't use the fixture, so it empties the registry itself, before the load and
    // again at the end.
    resetRegistry();
    ASSERT_TRUE(
        registry()->loadDataFileBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 854));
    // 10000 items starting at id 100 end at 10099.
    EXPECT_NE(registry()->getItemType(10099), nullptr);
    EXPECT_NE(registry()->getOutfitType(300), nullptr);
    EXPECT_NE(registry()->getDistanceType(40), nullptr);
    // The file has forty missiles, so 41 is the first index without one.
    EXPECT_EQ(registry()->getDistanceType(41), nullptr);
    resetRegistry();
}

}  // namespace
