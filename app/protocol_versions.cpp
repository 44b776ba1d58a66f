/*
 * Answers questions about a protocol version in two ways: an exact lookup in a constant table, and
 * threshold comparisons that also accept numbers without a row. The lookup hands out pointers into
 * the static table, which stay valid for the whole run and are not the caller's to free. Rows are
 * filled by position, so a field added to or moved in the struct must be matched in every row. The
 * thresholds do not read the table, so a change to a row leaves their answers as they were.
 */
#include "app/protocol_versions.h"

// clang-format off
const ProtocolVersion PROTOCOL_VERSIONS[] = {
    // number              class                     rsa           text          challenge  u16look       addpos        push          speaker       shop32        shared        buyflags
    //      name                              exper.        checksum      machine       gm         charges       marks         percents      cap32         goods         9E            numbering
    {740, "Protocol7.4", "ProtocolGame74",  true,  false, false, false, false, false, 28, false, false, false, false, true,  false, false, false, false, false, false, true,  false, CLASSES_AS_INTERNAL},
    {760, "Protocol7.6", "ProtocolGame76",  true,  false, false, false, false, false, 28, false, false, false, false, true,  true,  false, false, false, false, false, true,  false, CLASSES_AS_INTERNAL},
    {780, "Protocol7.8", "ProtocolGame78",  true,  true,  false, false, false, false, 28, true,  true,  false, false, true,  true,  true,  false, false, false, false, false, false, CLASSES_AS_INTERNAL},
    {800, "Protocol80",  "ProtocolGame80",  false, true,  false, false, false, false, 28, true,  true,  false, false, true,  true,  true,  false, false, false, false, false, false, CLASSES_AS_INTERNAL},
    {810, "Protocol81",  "ProtocolGame81",  false, true,  false, false, false, false, 22, true,  true,  false, false, true,  true,  true,  false, false, false, true,  false, false, CLASSES_AS_INTERNAL},
    {811, "Protocol811", "ProtocolGame811", false, true,  false, false, false, false, 22, true,  true,  false, false, true,  true,  true,  false, false, false, true,  false, false, CLASSES_AS_INTERNAL},
    {820, "Protocol82",  "ProtocolGame82",  false, true,  false, false, false, false, 22, true,  true,  false, false, true,  true,  true,  false, false, false, true,  true,  false, CLASSES_820},
    {821, "Protocol821", "ProtocolGame821", false, true,  false, false, false, false, 22, true,  true,  false, false, true,  true,  true,  false, false, false, true,  true,  false, CLASSES_820},
    {822, "Protocol822", "ProtocolGame822", false, true,  false, false, false, false, 22, true,  true,  false, false, true,  true,  true,  false, false, false, true,  true,  false, CLASSES_820},
    {830, "Protocol83",  "ProtocolGame83",  false, true,  true,  true,  false, false, 23, true,  true,  false, false, true,  true,  true,  true,  true,  true,  true,  true,  true,  CLASSES_830},
    {831, "Protocol831", "ProtocolGame831", false, true,  true,  true,  false, false, 23, true,  true,  false, false, true,  true,  true,  true,  true,  true,  true,  true,  true,  CLASSES_830},
    {840, "Protocol84",  "ProtocolGame84",  false, true,  true,  true,  false, false, 23, true,  true,  false, false, true,  true,  true,  true,  true,  true,  true,  true,  true,  CLASSES_840},
    {841, "Protocol841", "ProtocolGame841", false, true,  true,  true,  false, true,  23, true,  true,  true,  false, true,  true,  true,  true,  true,  true,  true,  true,  true,  CLASSES_840},
    {842, "Protocol842", "ProtocolGame842", false, true,  true,  true,  false, true,  23, true,  true,  true,  false, true,  true,  true,  true,  true,  true,  true,  true,  true,  CLASSES_840},
    {850, "Protocol85",  "ProtocolGame85",  false, true,  true,  true,  true,  true,  23, true,  true,  true,  false, true,  true,  true,  true,  true,  true,  true,  true,  true,  CLASSES_840},
    {853, "Protocol853", "ProtocolGame853", false, true,  true,  true,  true,  true,  23, true,  true,  true,  true,  false, true,  true,  true,  true,  true,  true,  true,  true,  CLASSES_840},
    {854, "Protocol854", "ProtocolGame854", false, true,  true,  true,  true,  true,  23, true,  true,  true,  true,  false, true,  true,  true,  true,  true,  true,  true,  true,  CLASSES_840},
};
// clang-format on

const size_t PROTOCOL_VERSION_COUNT = sizeof PROTOCOL_VERSIONS / sizeof PROTOCOL_VERSIONS[0];

// Only an exact number matches: 854 gives the last row, while 790 passes every row and gives null,
// so the result needs a check before use.
const ProtocolVersion* findProtocolVersion(int number)
{
    // The scan does not depend on the rows being in ascending order; with a duplicate number the
    // first row would win.
    for (const ProtocolVersion& row : PROTOCOL_VERSIONS)
        if (row.number == number)
            return &row;
    return nullptr;
}

bool offersSharedExperience(int version)
{
    // Wider than the rows' sharedExperience flag, which starts at 810: 780 gives false here, 800
    // already true.
    return version > 780;
}

bool loginUsesRsa(int sentVersion)
{
    // Compares instead of looking up a row, since an overridden number may have none: 760 gives
    // false, 761 true. For the listed versions this agrees with their rsa column.
    return sentVersion > 760;
}

int dataFileLayoutForVersion(int version)
{
    // The tests must run from the highest bound down, as the first one met decides: 854 stops
    // here, 760 fails this one and gives 755, 754 gives 740. With the 740 test first, every later
    // version would get the oldest layout.
    if (version >= 780)
        return 780;
    if (version >= 755)
        return 755;
    if (version >= 740)
        return 740;
    // Not a layout but the mark for none; zero and negative numbers end here too.
    return 0;
}
