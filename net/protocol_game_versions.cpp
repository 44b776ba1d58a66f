/*
 * Turns a client version number into a new game protocol object of the matching class. The number
 * is looked up twice: findProtocolVersion gives the version's row, then CLASSES gives the function
 * that builds the class. Both lookups have to succeed, so a new version needs a row in each table.
 */
#include "net/protocol_game_versions.h"

#include "net/protocol_74.h"
#include "net/protocol_76.h"
#include "net/protocol_78.h"
#include "net/protocol_80.h"
#include "net/protocol_81.h"
#include "net/protocol_811.h"
#include "net/protocol_82.h"
#include "net/protocol_821.h"
#include "net/protocol_822.h"
#include "net/protocol_83.h"
#include "net/protocol_831.h"
#include "net/protocol_84.h"
#include "net/protocol_841.h"
#include "net/protocol_842.h"
#include "net/protocol_85.h"
#include "net/protocol_853.h"
#include "net/protocol_854.h"

#include "app/protocol_versions.h"

namespace {

using Maker = ProtocolGame* (*)(const ProtocolVersion&, const std::string&, const std::string&,
                                const std::string&, bool);

// A constructor has no address that a table could store, so each class gets its own instance of
// this function, all with the signature of Maker.
template <class T>
ProtocolGame* make(const ProtocolVersion& version, const std::string& account, const std::string& password,
                   const std::string& characterName, bool gm)
{
    return new T(version, account, password, characterName, gm);
}

// The class of each row of the version table.
const struct {
    int number;
    Maker make;
} CLASSES[] = {
    {740, make<ProtocolGame74>},  {760, make<ProtocolGame76>},  {780, make<ProtocolGame78>},
    {800, make<ProtocolGame80>},  {810, make<ProtocolGame81>},  {811, make<ProtocolGame811>},
    {820, make<ProtocolGame82>},  {821, make<ProtocolGame821>}, {822, make<ProtocolGame822>},
    {830, make<ProtocolGame83>},  {831, make<ProtocolGame831>}, {840, make<ProtocolGame84>},
    {841, make<ProtocolGame841>}, {842, make<ProtocolGame842>}, {850, make<ProtocolGame85>},
    {853, make<ProtocolGame853>}, {854, make<ProtocolGame854>},
};

}  // namespace

ProtocolGame* makeGameProtocol(int version, const std::string& account, const std::string& password,
                               const std::string& characterName, bool gm)
{
    const ProtocolVersion* row = findProtocolVersion(version);
    if (row == nullptr)
        return nullptr;
    // For 811 the sixth entry matches and its maker builds a ProtocolGame811 from the row found
    // above. The numbers are distinct, so the order of the entries does not matter.
    for (const auto& c : CLASSES)
        if (c.number == version)
            return c.make(*row, account, password, characterName, gm);
    return nullptr;
}
