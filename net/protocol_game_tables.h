#ifndef ZUNT_NET_PROTOCOL_GAME_TABLES_H
#define ZUNT_NET_PROTOCOL_GAME_TABLES_H

#include <cstddef>
#include <cstdint>

#include "app/protocol_versions.h"
#include "net/speak_class.h"

// Wire values of speak and text-message classes and their internal values, for the versions
// that renumbered them. A speak-class table is read in both directions: it is its own inverse.
namespace protocol_tables {

struct ClassPair {
    uint8_t wire;
    uint8_t internal;
};

struct ClassTable {
    const ClassPair* pairs;
    size_t count;
};

// 8.20 (also used by 8.30) and 8.40.
extern const ClassTable SPEAK_CLASSES_820;
extern const ClassTable SPEAK_CLASSES_840;
extern const ClassTable TEXT_CLASSES_820;
extern const ClassTable TEXT_CLASSES_840;

// What a value missing from a table becomes: class 1 for speech (both ways), 22 for a text message.
const int UNKNOWN_SPEAK_CLASS = 1;
const int UNKNOWN_TEXT_CLASS = 22;

// A renumbering: its tables and what a value missing from them leaves on standard output.
struct Renumbering {
    const ClassTable& speak;
    const ClassTable& text;
    const char* unknownWireSpeak;
    // Null: an unknown internal speak class is reported as a warning instead.
    const char* unknownInternalSpeak;
    const char* unknownWireText;
};

// The tables of a version's class numbering; null where the wire numbers as the client does.
const Renumbering* renumberingOf(ClassNumbering numbering);

// False when the value is not in the table; out is then left alone.
bool wireToInternal(const ClassTable& table, uint8_t wire, int& out);
bool internalToWire(const ClassTable& table, int internal, uint8_t& out);

// The internal value of a wire value; one missing from the table gives `unknown` and prints
// `unknownText` on standard output.
int translateToInternal(const ClassTable& table, uint8_t wire, int unknown, const char* unknownText);

}  // namespace protocol_tables

#endif
