/*
 * Keeps an area's colours and speeds in two flat arrays, mirrors the colours into a sprite, and
 * carries both arrays and the marks to and from a cache file. The constructor makes the sprite
 * before load() because loading ends by painting it, and the destructor saves. A tile update
 * changes the arrays first and then one pixel. load() and save() share m_fileUnreadable, which
 * load() sets and save() obeys.
 */
#include "world/minimap_area.h"

#include <SDL/SDL.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/file_utils.h"
#include "app/globals.h"
#include "app/logger.h"
#include "render/engine.h"
#include "render/sprite.h"
#include "world/types/data_file_reader.h"

namespace {

constexpr uint8_t DEFAULT_SPEED = 255;

// unique_ptr calls this only for a non-null pointer, so fclose never gets null.
struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};

// Reads up to n bytes into the buffer: all of them when the file holds them, else what is left.
// The number of bytes read.
size_t readUpTo(DataFileReader& in, uint8_t* buffer, size_t n)
{
    const size_t left = static_cast<size_t>(in.remaining());
    const size_t take = left < n ? left : n;
    // A failed read counts as nothing read, so callers comparing the result with n treat it as a
    // cut.
    if (take == 0 || !in.read(buffer, take))
        return 0;
    return take;
}

void appendU32(std::vector<uint8_t>& out, uint32_t value)
{
    // Lowest byte first whatever the host's order: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The file a save replaces: the one a read through zunt_fopen finds (the name itself, else the
// first search directory holding it), else the name in the working directory.
std::string saveTarget(const std::string& name)
{
    if (file_readable(name))
        return name;
    for (const std::string& directory : searchPath) {
        const std::string full = directory + "/" + name;
        if (file_readable(full))
            return full;
    }
    return name;
}

bool writeAll(int fd, const std::vector<uint8_t>& data)
{
    // write may take fewer bytes than asked, so the loop goes on from done. A call interrupted by
    // a signal is repeated; a result of 0 counts as failure, which keeps the loop from spinning.
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

MinimapArea::MinimapArea(uint32_t x, uint32_t y, uint32_t z)
    : m_colours(TILES, 0), m_speeds(TILES, DEFAULT_SPEED), m_originX(x & 0xFF00), m_originY(y & 0xFF00),
      m_z(z & 0xFF)
{
    if (currentEngine)
        m_sprite.reset(currentEngine->createBlankSprite(SIDE, SIDE, 0, 0, 0, 0));
    // Every tile update locks and unlocks the image: kept run-length encoded, SDL would decode and
    // encode all of it each time (about half a millisecond a tile, a second per map description).
    if (SDL_Surface* image = m_sprite ? m_sprite->getSurface() : nullptr)
        SDL_SetAlpha(image, image->flags & SDL_SRCALPHA, SDL_ALPHA_OPAQUE);
    load();
}

MinimapArea::~MinimapArea()
{
    save();
}

void MinimapArea::colorToRGB(uint8_t colour, uint8_t& red, uint8_t& green, uint8_t& blue)
{
    // Base-6 digits, red highest: 86 = 2*36 + 2*6 + 2 gives 102, 102, 102. For 216 the red digit
    // is 6, and 306 is cut to 50.
    red = static_cast<uint8_t>(51 * (colour / 36));
    green = static_cast<uint8_t>(51 * ((colour / 6) % 6));
    blue = static_cast<uint8_t>(51 * (colour % 6));
}

std::string MinimapArea::fileNameOf(uint32_t x, uint32_t y, uint32_t z)
{
    char name[32];
    // For x 32100, y 31900, z 7 the high bytes are 125 and 124, giving "12512407.map".
    snprintf(name, sizeof name, "%03u%03u%02u.map", unsigned((x & 0xFF00) >> 8), unsigned((y & 0xFF00) >> 8),
             unsigned(z & 0xFF));
    return name;
}

void MinimapArea::paintTile(uint32_t x, uint32_t y, int index, uint8_t colour, int speed)
{
    // Stored before the sprite is looked at, so an area without one still saves the change.
    m_colours[index] = colour;
    m_speeds[index] = static_cast<uint8_t>(speed & 0xFF);
    if (!m_sprite)
        return;
    SDL_Surface* surface = m_sprite->lockSurface();
    if (!surface)
        return;
    uint8_t r, g, b;
    colorToRGB(colour, r, g, b);
    m_sprite->putPixel(int(x & 0xFF), int(y & 0xFF), SDL_MapRGB(surface->format, r, g, b));
    m_sprite->unlockSurface();
}

void MinimapArea::load()
{
    std::fill(m_colours.begin(), m_colours.end(), 0);
    std::fill(m_speeds.begin(), m_speeds.end(), DEFAULT_SPEED);
    m_marks.clear();
    m_fileUnreadable = false;

    const std::string name = fileName();
    std::unique_ptr<FILE, FileCloser> file(zunt_fopen(name, "rb"));
    if (!file) {
        struct stat st;
        // A name that exists but did not open blocks later saves. lstat does not follow links, so
        // a dangling link counts as existing too. With no such entry the defaults stand and saving
        // stays allowed.
        m_fileUnreadable = ::lstat(name.c_str(), &st) == 0;
        paintSprite();
        return;
    }

    DataFileReader in(file.get());
    bool whole =
        readUpTo(in, m_colours.data(), TILES) == TILES && readUpTo(in, m_speeds.data(), TILES) == TILES;
    // A file of colours and speeds alone has no marks.
    if (whole && in.remaining() > 0) {
        uint32_t count = in.u32();
        whole = !in.failed();  // a cut count reads as 0
        // Bounds the loop whatever count the file claims: 500 reads as 100.
        if (count > MAX_MARKS)
            count = MAX_MARKS;
        for (uint32_t i = 0; whole && i < count; ++i) {
            MinimapMark mark;
            mark.x = in.u32();
            mark.y = in.u32();
            mark.type = in.u32();
            const uint16_t length = in.u16();
            // A mark cut within its fixed fields is dropped, unlike one cut within its text.
            if (in.failed()) {
                whole = false;
                break;
            }
            // A text cut short keeps what was read of it.
            mark.text.resize(length);
            const size_t got = readUpTo(in, reinterpret_cast<uint8_t*>(&mark.text[0]), length);
            mark.text.resize(got);
            // An empty text gives 0 == 0 and counts as whole. A short one is still added below,
            // then ends the loop.
            whole = got == length;
            m_marks.push_back(std::move(mark));
        }
    }
    if (!whole)
        logPrintf(0, LOG_WARNING, "The minimap file %s ends early; what came before the cut is kept.\n",
                  name.c_str());
    paintSprite();
}

bool MinimapArea::save()
{
    if (m_fileUnreadable)
        return false;

    std::vector<uint8_t> data;
    data.reserve(2 * TILES + 4);
    data.insert(data.end(), m_colours.begin(), m_colours.end());
    data.insert(data.end(), m_speeds.begin(), m_speeds.end());
    appendU32(data, static_cast<uint32_t>(m_marks.size()));
    for (const MinimapMark& mark : m_marks) {
        appendU32(data, mark.x);
        appendU32(data, mark.y);
        appendU32(data, mark.type);
        // The length field has two bytes, so a longer text is cut to match it; otherwise a reader
        // would take the excess for the next mark.
        const size_t length = mark.text.size() > 0xFFFF ? 0xFFFF : mark.text.size();
        data.push_back(static_cast<uint8_t>(length));
        data.push_back(static_cast<uint8_t>(length >> 8));
        data.insert(data.end(), mark.text.begin(), mark.text.begin() + static_cast<long>(length));
    }

    const std::string target = saveTarget(fileName());
    // Beside the target, so the rename stays within one directory and replaces the old file in one
    // step.
    const std::string temp = target + ".tmp";
    // O_EXCL refuses an existing name instead of writing into it; a leftover is removed and the
    // open tried once more.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        // Left behind by an interrupted save.
        ::unlink(temp.c_str());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    if (fd < 0)
        return false;
    // Flushed before the rename, so the final name is not given to data still waiting to reach the
    // disk.
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    // close can report a late write error, which must also stop the rename.
    if (::close(fd) != 0)
        ok = false;
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0)
        ok = false;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

void MinimapArea::paintSprite()
{
    if (!m_sprite)
        return;
    SDL_Surface* surface = m_sprite->lockSurface();
    if (!surface)
        return;
    // Same layout as tileIndex, x times SIDE plus y: tile (2, 3) is byte 515.
    for (int x = 0; x < SIDE; ++x) {
        for (int y = 0; y < SIDE; ++y) {
            uint8_t r, g, b;
            colorToRGB(m_colours[x * SIDE + y], r, g, b);
            m_sprite->putPixel(x, y, SDL_MapRGB(surface->format, r, g, b));
        }
    }
    m_sprite->unlockSurface();
}
