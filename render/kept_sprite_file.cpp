/*
 * Keeps one sprite file open between loads and remembers the pixels of sprites decoded from it. A
 * load first asks keptSpriteFile for the descriptor, size and identity, then reads through the
 * shared readers if a round is open. It can then offer the block's bytes to decodedSpritePixels,
 * and on a miss hand the decoded result to keepDecodedSprite. The identity ties the two halves
 * together: reopening the file raises it, and the first sprite kept under a new identity empties
 * the store.
 */
#include "render/kept_sprite_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "world/types/data_file_reader.h"

namespace {

struct KeptFile {
    std::string name;
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    // Tells this file from the ones opened before: the count of files opened so far.
    uint64_t identity = 0;
    // Never goes down, so an identity is not used twice in a process; the first file gets 1, and 0
    // stands for none yet.
    uint64_t opened = 0;
    uint64_t checks = 0;
    // The open round's view: the name checked once, the size then, and the shared readers.
    int rounds = 0;
    bool checked = false;
    long size = 0;
    std::optional<DataFileReader> index;
    std::optional<DataFileReader> blocks;
};

// Made on first use and kept to the end of the process (its descriptor closes with it).
KeptFile& kept()
{
    static KeptFile* file = new KeptFile();
    return *file;
}

int checkName(KeptFile& k, const std::string& name, long& size)
{
    ++k.checks;
    struct stat named;
    // A failure here leaves the earlier descriptor open, to be used again if the name leads back
    // to the same file.
    if (stat(name.c_str(), &named) != 0 || !S_ISREG(named.st_mode))
        return -1;
    size = static_cast<long>(named.st_size);
    // Device and inode can stand for the file because the open descriptor keeps its inode number
    // from being reused. A file renamed over the name has another inode and is opened anew; one
    // written in place keeps descriptor and identity, and just its size is renewed.
    if (k.fd < 0 || k.name != name || k.device != named.st_dev || k.inode != named.st_ino) {
        if (k.fd >= 0)
            close(k.fd);
        k.fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat opened;
        // What was opened is kept under its own identity, should the name have moved meanwhile.
        if (k.fd >= 0 && (fstat(k.fd, &opened) != 0 || !S_ISREG(opened.st_mode))) {
            close(k.fd);
            k.fd = -1;
        }
        if (k.fd < 0)
            return -1;
        k.name = name;
        k.device = opened.st_dev;
        k.inode = opened.st_ino;
        k.identity = ++k.opened;
        size = static_cast<long>(opened.st_size);
    }
    return k.fd;
}

void endRoundView(KeptFile& k)
{
    k.checked = false;
    k.index.reset();
    k.blocks.reset();
}

DataFileReader* sharedReader(KeptFile& k, std::optional<DataFileReader>& reader, int fd)
{
    // The pointer handed out lasts until the round's view ends or a failed reader is replaced.
    if (k.rounds == 0 || !k.checked || fd < 0 || fd != k.fd)
        return nullptr;
    // One that failed is made afresh: each load reads as with a reader of its own.
    if (!reader || reader->failed())
        reader.emplace(k.fd, k.size);
    return &*reader;
}

}  // namespace

int keptSpriteFile(const std::string& name, long& size, uint64_t* identity)
{
    KeptFile& k = kept();
    if (k.rounds > 0 && k.checked && k.name == name) {
        size = k.size;
    } else {
        // Must come before checkName, which may close the descriptor the shared readers were made
        // on.
        endRoundView(k);
        if (checkName(k, name, size) < 0)
            return -1;
        if (k.rounds > 0) {
            k.checked = true;
            k.size = size;
        }
    }
    if (identity)
        *identity = k.identity;
    return k.fd;
}

uint64_t keptSpriteFileChecks()
{
    return kept().checks;
}

void openSpriteFileRound()
{
    ++kept().rounds;
}

void closeSpriteFileRound()
{
    KeptFile& k = kept();
    // A close without an open round is ignored; going from 2 to 1 keeps the view.
    if (k.rounds > 0 && --k.rounds == 0)
        endRoundView(k);
}

DataFileReader* keptSpriteIndexReader(int fd)
{
    KeptFile& k = kept();
    return sharedReader(k, k.index, fd);
}

DataFileReader* keptSpriteBlockReader(int fd)
{
    KeptFile& k = kept();
    return sharedReader(k, k.blocks, fd);
}

namespace {

constexpr size_t SPRITE_PIXELS = 32 * 32;

struct DecodedSprite {
    DecodedSpriteKey key;
    std::vector<uint8_t> block;
    uint32_t pixels[SPRITE_PIXELS];
};

struct DecodedSprites {
    uint64_t identity = 0;
    size_t bytes = 0;
    size_t limit = DECODED_SPRITE_LIMIT;
    uint64_t hits = 0;
    // Most recently used first.
    std::list<DecodedSprite> order;
    // List iterators stay valid when entries are spliced or others erased, so a hit can reorder
    // the list without touching this table.
    std::unordered_map<int, std::list<DecodedSprite>::iterator> byId;

    void clear()
    {
        byId.clear();
        order.clear();
        bytes = 0;
    }
    void drop(std::list<DecodedSprite>::iterator entry)
    {
        // Size and id are read from the entry, so the list node goes last.
        bytes -= sizeOf(*entry);
        byId.erase(entry->key.id);
        order.erase(entry);
    }
    void trim()
    {
        // Evicts from the back, and even the newest entry goes if it alone passes the limit.
        // Pixels take 4096 bytes each, so 8 MiB holds fewer than 2048 sprites.
        while (bytes > limit && !order.empty())
            drop(std::prev(order.end()));
    }
    // The entry, its bytes and about what its list and table nodes take besides.
    static size_t sizeOf(const DecodedSprite& entry)
    {
        // Must give the same result when an entry is added and dropped, or the total drifts; the
        // block is therefore left unchanged once stored.
        return sizeof entry + entry.block.capacity() + 8 * sizeof(void*);
    }
};

DecodedSprites& decoded()
{
    static DecodedSprites* sprites = new DecodedSprites();
    return *sprites;
}

bool sameFormat(const DecodedSpriteKey& a, const DecodedSpriteKey& b)
{
    return a.clearKey == b.clearKey && std::memcmp(a.masks, b.masks, sizeof a.masks) == 0;
}

}  // namespace

const uint32_t* decodedSpritePixels(const DecodedSpriteKey& key, const uint8_t* block, size_t blockBytes)
{
    DecodedSprites& d = decoded();
    if (key.identity != d.identity)
        return nullptr;
    auto found = d.byId.find(key.id);
    if (found == d.byId.end())
        return nullptr;
    const DecodedSprite& entry = *found->second;
    // An empty block has no bytes to compare (and the entry's may have no storage).
    if (!sameFormat(entry.key, key) || entry.block.size() != blockBytes ||
        (blockBytes != 0 && std::memcmp(entry.block.data(), block, blockBytes) != 0))
        return nullptr;
    // The returned pixels belong to the entry and last until it is dropped.
    d.order.splice(d.order.begin(), d.order, found->second);
    ++d.hits;
    return entry.pixels;
}

void keepDecodedSprite(const DecodedSpriteKey& key, const uint8_t* block, size_t blockBytes,
                       const uint8_t* pixels, int pitch)
{
    DecodedSprites& d = decoded();
    if (key.identity != d.identity) {
        d.clear();
        d.identity = key.identity;
    }
    // An entry with the same id but other bytes or masks is replaced, so an id has one entry at
    // most.
    auto found = d.byId.find(key.id);
    if (found != d.byId.end())
        d.drop(found->second);
    if (d.limit == 0)
        return;
    d.order.emplace_front();
    DecodedSprite& entry = d.order.front();
    entry.key = key;
    entry.block.assign(block, block + blockBytes);
    // Packs the rows: with a pitch of 160, row 2 is read from byte 320 and stored from pixel 64.
    for (size_t row = 0; row < 32; ++row)
        std::memcpy(entry.pixels + row * 32, pixels + row * static_cast<size_t>(pitch), 32 * 4);
    d.byId[key.id] = d.order.begin();
    // Counted after the block is assigned, since its capacity is part of the size.
    d.bytes += DecodedSprites::sizeOf(entry);
    d.trim();
}

void clearDecodedSprites()
{
    decoded().clear();
}

size_t decodedSpriteBytes()
{
    return decoded().bytes;
}

void setDecodedSpriteLimit(size_t bytes)
{
    DecodedSprites& d = decoded();
    d.limit = bytes;
    // A lower limit takes effect at once; 0 empties the store.
    d.trim();
}

uint64_t decodedSpriteHits()
{
    return decoded().hits;
}
