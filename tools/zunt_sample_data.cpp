// Writes a small set of game data files for trying the client without the game's own:
//   zunt_sample_data DIR [PROTOCOL]   ->   DIR/Lumeth.dat, DIR/Lumeth.spr, DIR/Lumeth.pic
//   zunt_sample_data --follow DIR     ->   DIR/Lumeth.dat again, in the layout DIR/zunt.cfg asks for
// The data file is written in the layout the client reads for PROTOCOL (the option `protocol`;
// 0 or none: recognised from the signatures, which are 8.54's), so the same world shows at every
// version. --follow rewrites Lumeth.dat only when it is the sample's own, in any layout, for the
// protocol stored in DIR/zunt.cfg as the client reads it; any other file is left alone.
// Fonts: "system" and "gamefont" from a Debian console font (tools/sample_console_fonts.cpp),
// "minifont" and "aafont" from a table of their own (tools/sample_minifont.cpp).

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/config_file.h"
#include "app/protocol_versions.h"
#include "app/text_number.h"
#include "tools/data_writers/dat_writer.h"
#include "tools/data_writers/pic_writer.h"
#include "tools/data_writers/spr_writer.h"
#include "tools/sample_console_fonts.h"
#include "tools/sample_minifont.h"
#include "tools/sample_ui_sheet.h"

namespace {

// Lumeth.dat's signature in the 7.40 and 7.55 layouts: no row of the signature table has it, so
// a client that recognises the version from the signatures refuses the file instead of reading
// it in the 7.80 layout.
const uint32_t OLDER_LAYOUT_SIGNATURE = 0x5453554Eu;

PicImage background(SampleNoise& noise)
{
    PicImage p(20, 15);
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            int v = 20 + y * 40 / p.height() + noise.next(6);
            p.set(x, y, rgb(v, v + 8, v + 24));
        }
    return p;
}

// Eight 32 x 32 frames, frame 0 the darkest: (8 - k) of every 8 rows black, spread evenly. Whole
// rows keep every block far below the block size limit.
PicImage lightFrames()
{
    PicImage p(8, 1);
    for (int k = 0; k < 8; ++k)
        for (int y = 0; y < 32; ++y)
            if ((y + 1) * (8 - k) / 8 != y * (8 - k) / 8)
                p.fillRect(32 * k, y, 32, 1, 0x000000);
    return p;
}

// A standing figure in template colours: head yellow, body red, legs green, feet blue; the
// drawn sprite is the same figure in greys.
void figure(SprImage& drawn, SprImage& templ, int dir)
{
    struct Part {
        int x, y, w, h;
        uint32_t tmpl;
        uint32_t grey;
    } parts[] = {
        {12, 3, 8, 8, 0xFFFF00, 0xE0C8B0},
        {10, 11, 12, 10, 0xFF0000, 0xD0D0D0},
        {11, 21, 10, 7, 0x00FF00, 0xC0C0C0},
        {10, 28, 12, 3, 0x0000FF, 0x909090},
    };
    for (const Part& p : parts) {
        drawn.fillRect(p.x, p.y, p.w, p.h, p.grey);
        templ.fillRect(p.x, p.y, p.w, p.h, p.tmpl);
    }
    int eye = dir == 1 ? 18 : dir == 3 ? 13 : -1;
    if (dir == 2) {
        drawn.fillRect(14, 6, 1, 1, 0x202020);
        drawn.fillRect(17, 6, 1, 1, 0x202020);
    } else if (eye >= 0) {
        drawn.fillRect(eye, 6, 1, 1, 0x202020);
    }
    drawn.fillRect(10, 11, 12, 1, 0x606060);
}

// A sack tied at its neck.
SprImage bagSprite()
{
    SprImage s;
    for (int y = 12; y < 30; ++y) {
        const int half = y < 20 ? 6 + (y - 12) : 14 - (y - 20) / 3;
        for (int x = 16 - half; x < 16 + half; ++x)
            s.set(x, y, (x + y) % 7 == 0 ? rgb(112, 74, 40) : rgb(140, 96, 52));
    }
    s.fillRect(12, 6, 8, 4, rgb(140, 96, 52));
    s.fillRect(11, 10, 10, 2, rgb(200, 170, 90));
    s.fillRect(11, 29, 10, 1, rgb(90, 60, 30));
    return s;
}

// Gold coins, more of them for each of a stack's eight pictures (1, 2, 3, 4, 5 to 9, 10 to 24,
// 25 to 49, 50 and more).
SprImage coinsSprite(int picture)
{
    static const int COINS[8] = {1, 2, 3, 4, 5, 6, 8, 10};
    static const int PLACES[10][2] = {{16, 24}, {10, 24}, {22, 24}, {13, 18}, {19, 18},
                                      {7, 18},  {25, 18}, {16, 12}, {10, 12}, {22, 12}};
    SprImage s;
    for (int n = COINS[picture] - 1; n >= 0; --n)
        for (int y = -4; y <= 4; ++y)
            for (int x = -4; x <= 4; ++x)
                if (x * x + y * y <= 18)
                    s.set(PLACES[n][0] + x, PLACES[n][1] + y,
                          x * x + y * y >= 11 ? rgb(170, 120, 20) : rgb(240, 200, 60));
    return s;
}

// A red flask with a cork.
SprImage potionSprite()
{
    SprImage s;
    for (int y = -7; y <= 7; ++y)
        for (int x = -7; x <= 7; ++x)
            if (x * x + y * y <= 50)
                s.set(16 + x, 21 + y, x < -3 && y < -1 ? rgb(250, 140, 140) : rgb(200, 24, 30));
    s.fillRect(13, 7, 6, 8, rgb(210, 220, 230));
    s.fillRect(13, 4, 6, 3, rgb(150, 100, 50));
    return s;
}

// Sprite ids: 1 empty, 2..9 the figure (four directions, each drawn and its colour template),
// 10 grass, 11 the bag, 12..19 the coins (by count), 20 the potion.
struct SampleSprites {
    uint16_t empty = 0, grass = 0, bag = 0, potion = 0;
    std::vector<uint16_t> coins, figure;
};

// The sample's object types in a layout: item 100 grass, 101 a bag, 102 gold coins (a stack drawn
// by its count, with its count), 103 a potion;
// outfits 1 to 57 empty and 58 the figure; one effect and one missile, empty.
DatFile sampleDat(DatLayout layout, uint32_t signature, const SampleSprites& sprites)
{
    DatFile dat(layout, signature);
    DatObject& ground = dat.addItem();
    ground.ground = true;
    ground.groundSpeed = 150;
    ground.minimap = true;
    ground.minimapColor = 24;
    ground.spriteIds = {sprites.grass};
    DatObject& bag = dat.addItem();
    bag.container = true;
    bag.spriteIds = {sprites.bag};
    DatObject& coins = dat.addItem();
    coins.stackable = true;
    coins.setSize(1, 1, 1, 4, 2, 1, 1);
    coins.spriteIds = sprites.coins;
    dat.addItem().spriteIds = {sprites.potion};
    for (int i = 1; i < 58; ++i)
        dat.addOutfit().spriteIds = {sprites.empty};
    DatObject& icon = dat.addOutfit();
    icon.setSize(1, 1, 2, 4, 1, 1, 1);
    icon.spriteIds = sprites.figure;
    dat.addEffect().spriteIds = {sprites.empty};
    dat.addMissile().spriteIds = {sprites.empty};
    return dat;
}

// Lumeth.dat for a protocol option: in the layout the client reads for it, or, for 0 (recognise
// from the signatures), in the one 8.54's signatures select.
DatFile datForProtocol(int protocol, const SampleSprites& sprites)
{
    const int layout = protocol == 0 ? 780 : dataFileLayoutForVersion(protocol);
    if (layout == 740)
        return sampleDat(DatLayout::V740, OLDER_LAYOUT_SIGNATURE, sprites);
    if (layout == 755)
        return sampleDat(DatLayout::V755, OLDER_LAYOUT_SIGNATURE, sprites);
    return sampleDat(DatLayout::V780, datSignatureRowAt(16).dat, sprites);
}

SprFile sampleSprites(SampleNoise& noise, SampleSprites& ids)
{
    SprFile spr(datSignatureRowAt(16).spr);
    ids.empty = static_cast<uint16_t>(spr.addEmpty());
    for (int dir4 = 0; dir4 < 4; ++dir4) {
        SprImage drawn, templ;
        figure(drawn, templ, dir4);
        ids.figure.push_back(static_cast<uint16_t>(spr.add(drawn)));
        ids.figure.push_back(static_cast<uint16_t>(spr.add(templ)));
    }
    SprImage grass;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int r = 40 + noise.next(20);
            const int g = 110 + noise.next(40);
            const int b = 30 + noise.next(20);
            grass.set(x, y, rgb(r, g, b));
        }
    ids.grass = static_cast<uint16_t>(spr.add(grass));
    ids.bag = static_cast<uint16_t>(spr.add(bagSprite()));
    for (int picture = 0; picture < 8; ++picture)
        ids.coins.push_back(static_cast<uint16_t>(spr.add(coinsSprite(picture))));
    ids.potion = static_cast<uint16_t>(spr.add(potionSprite()));
    return spr;
}

bool readBytes(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// The option `protocol` of a configuration file, as the client reads it (0 when the file or the
// key is missing or the value is no supported version).
int storedProtocol(const std::string& path)
{
    ConfigFile cfg;
    if (!cfg.load(path))
        return 0;
    const int protocol = atoiSaturated(cfg.getValue("network", "protocol"));
    cfg.clear();
    return findProtocolVersion(protocol) ? protocol : 0;
}

int writeSample(const std::string& dir, int protocol)
{
    ConsoleFont terminus12;
    if (!loadConsoleFont("Lat15-Terminus12x6.psf.gz", terminus12))
        return 1;
    SampleNoise noise;
    SampleSprites sprites;
    SprFile spr = sampleSprites(noise, sprites);
    const DatFile dat = datForProtocol(protocol, sprites);

    PicFile pic(datSignatureRowAt(16).pic);
    const PicImage sheet = uiSheet(noise);
    pic.add(background(noise));  // 0 main menu background
    pic.add(PicImage(1, 1, 0x000000));  // 1 not used
    pic.add(systemFontSheet(terminus12));  // 2 "system"
    pic.add(sheet);  // 3 UI sheet
    pic.add(gameFontSheet(terminus12));  // 4 "gamefont"
    pic.add(miniFontSheet(0xFFFFFF));  // 5 "minifont"
    pic.add(lightFrames());  // 6 light frames
    pic.add(aaFontSheet(0xFFFFFF));  // 7 "aafont"

    if (!writeDatFile(dir + "/Lumeth.dat", dat) || !writeSprFile(dir + "/Lumeth.spr", spr) ||
        !writePicFile(dir + "/Lumeth.pic", pic)) {
        fprintf(stderr, "zunt_sample_data: cannot write the data files into %s\n", dir.c_str());
        return 1;
    }
    printf("Wrote %s/Lumeth.dat, %s/Lumeth.spr and %s/Lumeth.pic\n", dir.c_str(), dir.c_str(), dir.c_str());
    return 0;
}

int follow(const std::string& dir)
{
    const std::string path = dir + "/Lumeth.dat";
    std::string present;
    if (!readBytes(path, present)) {
        fprintf(stderr, "zunt_sample_data: cannot read %s\n", path.c_str());
        return 1;
    }
    SampleNoise noise;
    SampleSprites sprites;
    sampleSprites(noise, sprites);
    bool sample = false;
    for (int protocol : {740, 760, 0}) {
        std::string bytes;
        sample = sample || (buildDatFile(datForProtocol(protocol, sprites), &bytes) && bytes == present);
    }
    if (!sample)
        return 0;
    const int protocol = storedProtocol(dir + "/zunt.cfg");
    std::string wanted;
    if (!buildDatFile(datForProtocol(protocol, sprites), &wanted))
        return 1;
    if (wanted == present)
        return 0;
    if (!writeDatFile(path, datForProtocol(protocol, sprites))) {
        fprintf(stderr, "zunt_sample_data: cannot write %s\n", path.c_str());
        return 1;
    }
    printf("Wrote %s again in the layout of protocol %d\n", path.c_str(), protocol);
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && strcmp(argv[1], "--follow") == 0)
        return follow(argv[2]);
    if (argc == 2 || argc == 3) {
        const int protocol = argc == 3 ? atoiSaturated(argv[2]) : 0;
        if (protocol != 0 && !findProtocolVersion(protocol)) {
            fprintf(stderr, "zunt_sample_data: %s is not a supported protocol\n", argv[2]);
            return 2;
        }
        return writeSample(argv[1], protocol);
    }
    fprintf(stderr, "usage: zunt_sample_data DIR [PROTOCOL]\n       zunt_sample_data --follow DIR\n");
    return 2;
}
