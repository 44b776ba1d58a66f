#ifndef ZUNT_APP_PROTOCOL_VERSIONS_H
#define ZUNT_APP_PROTOCOL_VERSIONS_H

#include <cstddef>

// How a version numbers the speak and text-message classes on the wire: as the client does
// (7.40 to 8.11), or by the tables of 8.20, 8.30 (the 8.20 values with their own failure text)
// or 8.40.
enum ClassNumbering { CLASSES_AS_INTERNAL, CLASSES_820, CLASSES_830, CLASSES_840 };

// What the supported protocol versions differ in, one row per version; the version classes of
// the game protocol hold only behaviour. Kept with the options, the lowest level that asks.
struct ProtocolVersion {
    int number;  // the version by its digits: 740 for 7.40
    const char* name;  // the game protocol's name in error reports
    const char* className;  // the game protocol's class, in its trace lines
    bool experimental;  // choosing it warns first
    bool rsa;  // logins open with the RSA block and the rest is XTEA-enciphered
    bool checksum;  // every frame carries an Adler-32
    bool accountAsText;  // the account travels as a String instead of a U32 number
    bool machineBlock;  // the account login carries the client-machine block
    bool awaitsChallenge;  // the game login waits for the server's challenge (0x1F)
    int gmActionBytes;  // flag bytes of the GM-actions message
    bool lookTypeU16;  // an outfit's look type is a U16 (a U8 before)
    bool chargesCount;  // an item with charges carries its count byte
    bool tileAddStackPos;  // the tile-add message names the stack position to insert at
    bool creatureMarks;  // a creature carries its walk-blocking flag (and, when new, its emblem)
    bool pushOnAdd;  // a thing added by stack order goes before the things of its own order
    bool levelPercents;  // stats and skills carry the percents to the next level; stats also soul and stamina
    bool speakerDetails;  // speech carries the statement id and the speaker's level
    bool capacityU32;  // the capacity is a U32 in hundredths (a U16 before)
    bool shopOfferU32;  // a shop offer carries a U32, not kept, before its prices
    bool goodsList;  // the money message carries the player's goods after the money
    bool sharedExperience;  // the shared-experience request is sent (before, nothing goes out)
    bool opcode9E;  // request 0x9E is sent (before, nothing goes out)
    bool shopBuyFlags;  // a shop purchase carries its two flag bytes
    ClassNumbering classNumbering;  // the speak and text-message classes on the wire
};

extern const ProtocolVersion PROTOCOL_VERSIONS[];
extern const size_t PROTOCOL_VERSION_COUNT;

// The row of a supported version, or null.
const ProtocolVersion* findProtocolVersion(int number);

// Logins of a version above 7.60 open with the RSA block; the number is the one sent, which an
// override may make any value.
bool loginUsesRsa(int sentVersion);

// The map view's menu offers shared experience above 7.80: a version chosen from the data
// files (7.90, 7.92) may have no row.
bool offersSharedExperience(int version);

// The data-file layout a client version reads: 740 (7.40 to 7.54), 755 (7.55 to 7.79) or 780
// (7.80 and later, every recognised data-file version included); 0 below 7.40.
int dataFileLayoutForVersion(int version);

#endif
