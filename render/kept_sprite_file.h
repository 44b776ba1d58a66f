#ifndef ZUNT_RENDER_KEPT_SPRITE_FILE_H
#define ZUNT_RENDER_KEPT_SPRITE_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

class DataFileReader;

// The sprite file stays open from one sprite's load to the next: a type's sprites are loaded
// again whenever an item of it comes back after the last one went, and opening the file costs
// more than reading a sprite from it.
//
// A descriptor of the plain file the name leads to from the working folder, kept while the name
// still leads to that very file (and opened again once it leads to another); -1 when it leads to
// no readable plain file there, for the caller to look the name up as before. Read it with
// pread: its offset is shared by every caller. size is the file's size now; identity, when
// given, tells the opened file from every one opened before in this process.
//
// Within a round the name is checked at the round's first load from it only.
int keptSpriteFile(const std::string& name, long& size, uint64_t* identity = nullptr);
// The names checked so far (tests watch it).
uint64_t keptSpriteFileChecks();

// A type's sprites are loaded one after the other, from the same file: while a round is open
// they are read from the file the name led to at the round's first load, as if all were loaded
// at that moment (the name is looked up once), through two readers the round's loads share, one
// for the header and index and one for the blocks, whose windows stay from one load to the
// next. Rounds nest; closing the outermost one ends the sharing.
void openSpriteFileRound();
void closeSpriteFileRound();

// The readers the open round shares for the descriptor keptSpriteFile gave, over the size it
// found; null outside a round. One that failed is made afresh, so each load reads as with a
// reader of its own.
DataFileReader* keptSpriteIndexReader(int fd);
DataFileReader* keptSpriteBlockReader(int fd);

// Sprites decoded lately from the kept file: a sprite loaded again whose block holds the same
// bytes as when it was decoded, in the same pixel layout, takes the pixels decoded then instead
// of decoding the block again. Entries are keyed by the sprite's id and hold the block's bytes,
// so a file written again in place is decoded anew; all go when the name leads to another file.
// The least recently used go first once their bytes pass the limit.
struct DecodedSpriteKey {
    uint64_t identity;
    int id;
    // The surface's masks, red, green, blue, alpha, and whether the key colour is cleared.
    uint32_t masks[4];
    bool clearKey;
};
// The 32x32 pixels (rows of 32, the surface's bytes) decoded from the block, or null.
const uint32_t* decodedSpritePixels(const DecodedSpriteKey& key, const uint8_t* block, size_t blockBytes);
// Keeps the pixels decoded from the block (rows of pitch bytes) for the key.
void keepDecodedSprite(const DecodedSpriteKey& key, const uint8_t* block, size_t blockBytes,
                       const uint8_t* pixels, int pitch);
// Drops every decoded sprite (an engine does when it goes).
void clearDecodedSprites();
// Bytes the decoded sprites take now, the limit (0 keeps none) and the loads served from them so
// far.
constexpr size_t DECODED_SPRITE_LIMIT = size_t{8} << 20;
size_t decodedSpriteBytes();
void setDecodedSpriteLimit(size_t bytes);
uint64_t decodedSpriteHits();

#endif
