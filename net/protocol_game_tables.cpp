/*
 * Translates speak and text-message classes between wire and internal numbers for versions that
 * renumbered them. renumberingOf() picks the tables and failure texts of a version, and the lookup
 * functions search those tables from first to last pair. Pairs are written as wire, then internal.
 */
#include "net/protocol_game_tables.h"

#include <cstdio>

namespace protocol_tables {

namespace {

// Wire 15 and 17 have no entry. For example, wire 4 becomes 18, and internal 4 goes back out as 6.
// Internal values must stay unique for the reverse search to be exact.
const ClassPair SPEAK_820[] = {
    {1, 1},   {2, 2},  {3, 3},   {4, 18},  {5, 19},  {6, 4},   {7, 5},   {8, 20},  {9, 21},
    {10, 22}, {11, 9}, {12, 10}, {13, 11}, {14, 12}, {16, 14}, {18, 16}, {19, 17},
};

// Differs from 8.20 from wire 8 on: 8 now gives 23, and the former 8 to 14 move up by one.
const ClassPair SPEAK_840[] = {
    {1, 1},   {2, 2},   {3, 3},  {4, 18},  {5, 19},  {6, 4},   {7, 5},   {8, 23},  {9, 20},
    {10, 21}, {11, 22}, {12, 9}, {13, 10}, {14, 11}, {15, 12}, {17, 14}, {19, 16}, {20, 17},
};

// Wire 18 and 22 both give 20.
const ClassPair TEXT_820[] = {
    {17, 25}, {18, 20}, {19, 17}, {20, 18}, {21, 19}, {22, 20}, {23, 21}, {24, 22}, {25, 23}, {26, 24},
};

// Wire 18 and 23 both give 20.
const ClassPair TEXT_840[] = {
    {17, 25}, {18, 20}, {19, 17}, {20, 26}, {21, 18}, {22, 19},
    {23, 20}, {24, 21}, {25, 22}, {26, 23}, {27, 24},
};

// N is deduced from the array, so adding a pair adjusts the count by itself.
template <size_t N>
constexpr ClassTable tableOf(const ClassPair (&pairs)[N])
{
    return ClassTable{pairs, N};
}

}  // namespace

constexpr ClassTable SPEAK_CLASSES_820 = tableOf(SPEAK_820);
constexpr ClassTable SPEAK_CLASSES_840 = tableOf(SPEAK_840);
constexpr ClassTable TEXT_CLASSES_820 = tableOf(TEXT_820);
constexpr ClassTable TEXT_CLASSES_840 = tableOf(TEXT_840);

namespace {

const Renumbering RENUMBERING_820 = {SPEAK_CLASSES_820, TEXT_CLASSES_820,
                                     "speakclass translatetointernal failed\n", nullptr,
                                     "text message - 8.2 translation problem\n"};
// Shares the 8.20 tables; only the text-message failure line differs.
const Renumbering RENUMBERING_830 = {SPEAK_CLASSES_820, TEXT_CLASSES_820,
                                     "speakclass translatetointernal failed\n", nullptr,
                                     "text message - 8.3 translation problem\n"};
// Printed without a line end.
const Renumbering RENUMBERING_840 = {
    SPEAK_CLASSES_840, TEXT_CLASSES_840, "speakclass translatetointernal failed",
    "speakclass translatefrominternal failed", "text message - 8.4 translation problem"};

}  // namespace

// Callers must test for null, which means no translation is needed.
const Renumbering* renumberingOf(ClassNumbering numbering)
{
    switch (numbering) {
    case CLASSES_820: return &RENUMBERING_820;
    case CLASSES_830: return &RENUMBERING_830;
    case CLASSES_840: return &RENUMBERING_840;
    case CLASSES_AS_INTERNAL: break;
    }
    return nullptr;
}

bool wireToInternal(const ClassTable& table, uint8_t wire, int& out)
{
    for (size_t i = 0; i < table.count; ++i) {
        if (table.pairs[i].wire == wire) {
            out = table.pairs[i].internal;
            return true;
        }
    }
    return false;
}

// Stops at the first match, so a duplicated internal value would always give the earlier wire
// value.
bool internalToWire(const ClassTable& table, int internal, uint8_t& out)
{
    for (size_t i = 0; i < table.count; ++i) {
        if (table.pairs[i].internal == internal) {
            out = table.pairs[i].wire;
            return true;
        }
    }
    return false;
}

int translateToInternal(const ClassTable& table, uint8_t wire, int unknown, const char* unknownText)
{
    // Preset to the fallback, because a failed lookup leaves it untouched.
    int internal = unknown;
    if (!wireToInternal(table, wire, internal))
        fputs(unknownText, stdout);
    return internal;
}

}  // namespace protocol_tables
