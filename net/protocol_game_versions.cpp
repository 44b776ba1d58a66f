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

namespace {

template <class T>
ProtocolGame* make(const std::string& account, const std::string& password, const std::string& characterName,
                   bool gm)
{
    return new T(account, password, characterName, gm);
}

}  // namespace

ProtocolGame* makeGameProtocol(int version, const std::string& account, const std::string& password,
                               const std::string& characterName, bool gm)
{
    switch (version) {
    case 740: return make<ProtocolGame74>(account, password, characterName, gm);
    case 760: return make<ProtocolGame76>(account, password, characterName, gm);
    case 780: return make<ProtocolGame78>(account, password, characterName, gm);
    case 800: return make<ProtocolGame80>(account, password, characterName, gm);
    case 810: return make<ProtocolGame81>(account, password, characterName, gm);
    case 811: return make<ProtocolGame811>(account, password, characterName, gm);
    case 820: return make<ProtocolGame82>(account, password, characterName, gm);
    case 821: return make<ProtocolGame821>(account, password, characterName, gm);
    case 822: return make<ProtocolGame822>(account, password, characterName, gm);
    case 830: return make<ProtocolGame83>(account, password, characterName, gm);
    case 831: return make<ProtocolGame831>(account, password, characterName, gm);
    case 840: return make<ProtocolGame84>(account, password, characterName, gm);
    case 841: return make<ProtocolGame841>(account, password, characterName, gm);
    case 842: return make<ProtocolGame842>(account, password, characterName, gm);
    case 850: return make<ProtocolGame85>(account, password, characterName, gm);
    case 853: return make<ProtocolGame853>(account, password, characterName, gm);
    case 854: return make<ProtocolGame854>(account, password, characterName, gm);
    default: return nullptr;
    }
}
