/*
 * Reads speech, text messages, channel data, text and outfit windows, VIP changes, hints and map
 * marks, and passes the usable ones to ProtocolEvents. A parser takes its fields in wire order and
 * tests hasReadError() before it reports success or raises an event. Several messages have no use
 * here but are still read field by field, since the next opcode starts right behind them. Speech
 * and text-message classes are translated to internal numbers first, and speechPayload() then
 * decides how the rest of a speech is laid out.
 */
#include "net/protocol_game.h"

#include <cstdio>
#include <string>
#include <utility>

#include "net/outfit_list_entry.h"
#include "net/protocol_events.h"
#include "world/types/object_type_registry.h"
#include "world/types/outfit.h"
#include "world/vip_list.h"

// Speech (0xAA), the server's text messages (0xB4), the channels (0xAB to 0xB3), the text
// window (0x96, 0x97), the outfit window (0xC8), the VIP list (0xD2 to 0xD4), tutorial hints and
// minimap marks (0xDC, 0xDD), and the messages read and dropped (0xF0, 0xF1).

namespace {

// The wire classes of 0xB4 that are translated; the others fail the message.
const uint8_t FIRST_TEXT_CLASS = 17;
// Inclusive, so 17 and 38 are both accepted.
const uint8_t LAST_TEXT_CLASS = 38;
// Upper limit of the outfit list; a window with 25 entries is accepted, one with 26 fails.
const int MAX_OUTFITS = 25;

// What follows the class byte of a speech, by internal class.
enum class SpeechPayload { Public, Private, Channel, NumberAndText, Text, None };

// Chooses the layout by internal class, so it must be given a translated value. By the 8.20 table,
// wire 4 is internal 18 and Public, while an untranslated 4 would be taken for Private and the
// position misread as text.
SpeechPayload speechPayload(SpeakClass cls)
{
    switch (cls) {
    case 1:
    case 2:
    case 3:
    case 16:
    case 17:
    case 18:
    case 19: return SpeechPayload::Public;
    case 4:
    case 9:
    case 11: return SpeechPayload::Private;
    case 5:
    case 10:
    case 12:
    case 14:
    case 23: return SpeechPayload::Channel;
    case 6: return SpeechPayload::NumberAndText;
    case 7:
    case 8: return SpeechPayload::Text;
    // Classes 20, 21 and 22 occur in the tables but have no layout here, so they end up as None.
    default: return SpeechPayload::None;
    }
}

}  // namespace

// Reads the common head of a speech, then the part that depends on its class. Three layouts raise
// an event, two are read and dropped, and an unknown one fails the message.
bool ProtocolGame::parseCreatureSpeak(NetworkMessage& message)
{
    // Before 7.80 there is no statement id and no level; the events get 0 for both.
    uint32_t statementId = 0;
    uint16_t level = 0;
    if (m_version.speakerDetails)
        statementId = message.getU32();
    const std::string name = message.getString();
    // The level follows the name while the statement id precedes it, which is why the same version
    // flag is tested twice.
    if (m_version.speakerDetails)
        level = message.getU16();
    const uint8_t wire = message.getU8();
    // The class byte must be known to be real before it is translated and used to choose a layout.
    if (message.hasReadError())
        return failRead(message);
    const SpeakClass cls = translateSpeakClassToInternal(wire);
    printf("Translated incoming %02x into %02x\n", unsigned(wire), unsigned(cls));

    // Each branch tests for read errors again, because the first test covered only the head.
    switch (speechPayload(cls)) {
    case SpeechPayload::Public: {
        Position pos;
        message.getPosition(pos);
        const std::string text = message.getString();
        if (message.hasReadError())
            return failRead(message);
        ProtocolEvents::onPublicSpeak(cls, statementId, name, level, pos, text);
        return true;
    }
    // No receiver is on the wire; the text follows the class byte directly.
    case SpeechPayload::Private: {
        const std::string text = message.getString();
        if (message.hasReadError())
            return failRead(message);
        ProtocolEvents::onPrivateSpeak(cls, statementId, name, level, text);
        return true;
    }
    case SpeechPayload::Channel: {
        const uint16_t channelId = message.getU16();
        const std::string text = message.getString();
        if (message.hasReadError())
            return failRead(message);
        ProtocolEvents::onChannelSpeak(cls, statementId, name, level, channelId, text);
        return true;
    }
    // Both fields are taken only to reach the next opcode; no event is raised.
    case SpeechPayload::NumberAndText:
        message.getU32();
        message.getString();
        return message.hasReadError() ? failRead(message) : true;
    case SpeechPayload::Text: message.getString(); return message.hasReadError() ? failRead(message) : true;
    case SpeechPayload::None: break;
    }
    // The payload stays unread.
    return fail("Creature speak - type.");
}

bool ProtocolGame::parseChannelList(NetworkMessage& message)
{
    // Channel id and name of each channel: read and dropped.
    const uint8_t count = message.getU8();
    // Stops at the first read error, so a false count in a short message does not keep the loop
    // running.
    for (int i = 0; i < count && !message.hasReadError(); ++i) {
        message.getU16();
        message.getString();
    }
    return message.hasReadError() ? failRead(message) : true;
}

// Takes a channel id and name and drops them; no channel is opened here.
bool ProtocolGame::parseOpenChannel(NetworkMessage& message)
{
    message.getU16();
    message.getString();
    return message.hasReadError() ? failRead(message) : true;
}

// This and the parsers up to 0xB3 keep nothing. Their reads still have to match the layout
// exactly, because a wrong width would make the following bytes look like opcodes.
bool ProtocolGame::parseOpcodeAD(NetworkMessage& message)
{
    message.getString();
    return message.hasReadError() ? failRead(message) : true;
}

bool ProtocolGame::parseOpcodeAE(NetworkMessage& message)
{
    message.getU16();
    return message.hasReadError() ? failRead(message) : true;
}

bool ProtocolGame::parseOpcodeAF(NetworkMessage& message)
{
    message.getU16();
    return message.hasReadError() ? failRead(message) : true;
}

bool ProtocolGame::parseOpcodeB0(NetworkMessage& message)
{
    message.getU16();
    return message.hasReadError() ? failRead(message) : true;
}

bool ProtocolGame::parseOpcodeB1(NetworkMessage& message)
{
    message.getU16();
    return message.hasReadError() ? failRead(message) : true;
}

bool ProtocolGame::parseOpcodeB2(NetworkMessage& message)
{
    message.getU16();
    message.getString();
    return message.hasReadError() ? failRead(message) : true;
}

bool ProtocolGame::parseOpcodeB3(NetworkMessage& message)
{
    message.getU16();
    return message.hasReadError() ? failRead(message) : true;
}

// Reads the class and the text together, so even a message refused for its class has been consumed
// whole.
bool ProtocolGame::parseTextMessage(NetworkMessage& message)
{
    const uint8_t wire = message.getU8();
    const std::string text = message.getString();
    if (message.hasReadError())
        return failRead(message);
    // Tested on the wire value, before any translation.
    if (wire < FIRST_TEXT_CLASS || wire > LAST_TEXT_CLASS) {
        printf("text msg type 0x%02x\n", unsigned(wire));
        return fail("text message - type.");
    }
    // Passing the range test does not mean being in a table: 30 is in range but missing from the
    // 8.20 table, which ends at 26. By that table 17 becomes 25.
    ProtocolEvents::onTextMessage(translateTextClassToInternal(wire), text);
    return true;
}

// Passes the window on as received. The text length is not compared with maxLength here.
bool ProtocolGame::parseTextWindow(NetworkMessage& message)
{
    const uint32_t windowId = message.getU32();
    const uint16_t itemId = message.getU16();
    const uint16_t maxLength = message.getU16();
    const std::string text = message.getString();
    const std::string writer = message.getString();
    const std::string date = message.getString();
    if (message.hasReadError())
        return failRead(message);
    ProtocolEvents::openTextWindow(windowId, itemId, maxLength, text, writer, date);
    return true;
}

bool ProtocolGame::parseOpcode97(NetworkMessage& message)
{
    message.getU8();
    message.getU32();
    message.getString();
    return message.hasReadError() ? failRead(message) : true;
}

// Reads the current outfit and the list to choose from, and opens the window only when both are
// complete. The list is local, so a failure at a late entry shows nothing of the earlier ones.
bool ProtocolGame::parseOutfitWindow(NetworkMessage& message)
{
    // The colours and addons go on as received; nothing here uses them as an index.
    Outfit current;
    if (!getOutfit(message, current))
        return fail("Outfit window - outfit error.");
    const uint8_t count = message.getU8();
    if (message.hasReadError())
        return failRead(message);
    // An empty list is refused as well, so the event always carries between 1 and 25 outfits.
    if (count == 0 || count > MAX_OUTFITS)
        return fail("Outfit window - n = 0 || n > 25.");
    ObjectTypeRegistry* types = ObjectTypeRegistry::getInstance();
    OutfitList outfits;
    for (int i = 0; i < count; ++i) {
        OutfitListEntry entry;
        entry.lookType = message.getU16();
        // Tested before the lookup, so that a value from a failed read is never searched for as an
        // outfit type.
        if (message.hasReadError())
            return failRead(message);
        // One look type unknown to the registry fails the whole window, not just that entry, and
        // its name and addons stay unread.
        if (!types->getOutfitType(entry.lookType))
            return fail("Outfit window  - outfit list error.");
        entry.name = message.getString();
        entry.addons = message.getU8();
        if (message.hasReadError())
            return failRead(message);
        // Moved rather than copied; entry is made anew in each pass and not used after this.
        outfits.push_back(std::move(entry));
    }
    printf("Current outfit: %d - %d %d %d %d - %d\n", int(current.lookType), int(current.head),
           int(current.body), int(current.legs), int(current.feet), int(current.lookItem));
    ProtocolEvents::openOutfitWindow(current, outfits);
    return true;
}

// Sets a VIP's name and online state under its id. This is where names enter the list, as login
// and logout carry only an id.
bool ProtocolGame::parseVipState(NetworkMessage& message)
{
    const uint32_t id = message.getU32();
    const std::string name = message.getString();
    const uint8_t online = message.getU8();
    if (message.hasReadError())
        return failRead(message);
    // Any value other than 0 counts as online in the list, while the event below gets the byte as
    // received.
    VipList::getInstance()->setEntry(id, name, online != 0);
    ProtocolEvents::onVipState(id, name, online);
    return true;
}

bool ProtocolGame::parseVipLogin(NetworkMessage& message)
{
    const uint32_t id = message.getU32();
    if (message.hasReadError())
        return failRead(message);
    // Announced also for an id without entry, which stays without one.
    VipList::getInstance()->setOnline(id, true);
    // The list is updated first, so a listener that looks the id up sees the new state.
    ProtocolEvents::onVipLogin(id);
    return true;
}

// Mirrors parseVipLogin() with the state set to offline; the entry itself is kept.
bool ProtocolGame::parseVipLogout(NetworkMessage& message)
{
    const uint32_t id = message.getU32();
    if (message.hasReadError())
        return failRead(message);
    VipList::getInstance()->setOnline(id, false);
    ProtocolEvents::onVipLogout(id);
    return true;
}

// Only the hint's number is on the wire; finding its text is left to the receiver of the event.
bool ProtocolGame::parseTutorialHint(NetworkMessage& message)
{
    const uint8_t hintId = message.getU8();
    if (message.hasReadError())
        return failRead(message);
    ProtocolEvents::showTutorialHint(hintId);
    return true;
}

bool ProtocolGame::parseMinimapMark(NetworkMessage& message)
{
    Position pos;
    message.getPosition(pos);
    const uint8_t markType = message.getU8();
    const std::string text = message.getString();
    if (message.hasReadError())
        return failRead(message);
    // The event takes the mark type first, although the position comes first on the wire.
    ProtocolEvents::onMinimapMark(markType, pos, text);
    return true;
}

// Reads and drops a list whose count is 16 bits wide. The error test in the loop matters most
// here, as a short message could otherwise cause up to 65535 useless passes.
bool ProtocolGame::parseOpcodeF0(NetworkMessage& message)
{
    const uint16_t count = message.getU16();
    for (int i = 0; i < count && !message.hasReadError(); ++i) {
        message.getU16();
        message.getString();
        message.getU8();
    }
    return message.hasReadError() ? failRead(message) : true;
}

// Reads and drops one number and a list of string pairs. The count has one byte here, not two as
// in parseOpcodeF0().
bool ProtocolGame::parseOpcodeF1(NetworkMessage& message)
{
    message.getU16();
    const uint8_t count = message.getU8();
    for (int i = 0; i < count && !message.hasReadError(); ++i) {
        message.getString();
        message.getString();
    }
    return message.hasReadError() ? failRead(message) : true;
}
