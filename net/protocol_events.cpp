/*
 * Passes network and world events to the current game mode and writes the protocol error report.
 * The forwarders test the global mode pointer at the time of the call, so an event that arrives
 * without a mode is dropped, not queued. A few handlers also change world, friend-list or player
 * state, and do so with or without a mode. The report is separate: it reads the failed protocol's
 * name, error text, recent opcodes and current message, logs them, then shows a shorter text in a
 * box.
 */
#include "net/protocol_events.h"

#include <cstdio>

#include "app/error_box.h"
#include "app/globals.h"
#include "app/logger.h"
#include "app/text_number.h"
#include "modes/interface/game_mode.h"
#include "net/connection.h"
#include "net/network_message.h"
#include "net/protocol.h"

#include "world/player_globals.h"
#include "world/vip_list.h"
#include "world/world_model.h"
#include "world/world_notifications.h"

namespace ProtocolEvents {

void showMessage(int kind, const std::string& text)
{
    if (!currentGameMode)
        return;
    // Kinds other than the message of the day go through with number and text unchanged.
    if (kind != MESSAGE_MOTD) {
        currentGameMode->showMessage(kind, text);
        return;
    }
    // The message of the day: a decimal number ("%d", held to the int range), a line feed, the
    // message.
    int number = atoiSaturated(text);
    size_t lf = text.find('\n');
    // Cuts at the first line feed, so later ones stay in the body: "5\nHello" gives number 5 and
    // body "Hello". Without a line feed the whole text is the body, digits included.
    std::string body = lf == std::string::npos ? text : text.substr(lf + 1);
    currentGameMode->showMotd(number, body);
}

void showWaitingList(const std::string& text, int seconds)
{
    if (!currentGameMode)
        return;
    // With 30 seconds the server's text is followed by a blank line and "Retry in 30 seconds".
    std::string full = text + "\n\nRetry in " + std::to_string(seconds) + " seconds";
    currentGameMode->showMessage(MESSAGE_ERROR, full);
}

void onConnectionError(int code)
{
    // A close by the peer is handled as the end of the session, without an error text. Other codes
    // are passed on with their text and leave the world model as it is here.
    if (code != ERROR_PEER_CLOSED) {
        if (currentGameMode)
            currentGameMode->onConnectionError(code, Connection::getErrorText(code));
        return;
    }
    // Comes before the mode is told, so its close handler runs after the world has been cleared;
    // the clearing also happens when there is no mode.
    clearWorldModel();
    if (currentGameMode)
        currentGameMode->onConnectionClosed();
}

void openCharlist(const CharacterList& list, uint16_t premiumDays)
{
    if (currentGameMode)
        currentGameMode->openCharlist(list, premiumDays);
}

void onTextMessage(TextMessageClass cls, const std::string& text)
{
    if (currentGameMode)
        currentGameMode->onTextMessage(cls, text);
}

void onEnterGame()
{
    // A new game brings the new account's friends; none of the previous login's may show.
    VipList::getInstance()->clear();
    if (currentGameMode)
        currentGameMode->onEnterGame();
}

void onCancelWalk(uint8_t direction)
{
    (void)direction;
    if (currentGameMode)
        currentGameMode->onCancelWalk();
}

void onCancelAttack()
{
    // Writes the player state directly, so the target is dropped even without a game mode.
    PlayerGlobals::getInstance()->attackTargetId = 0;
}

void onStepAccepted()
{
    if (currentGameMode)
        currentGameMode->onStepAccepted();
}

void onPublicSpeak(SpeakClass cls, uint32_t statementId, const std::string& name, uint16_t level,
                   const Position& pos, const std::string& text)
{
    if (currentGameMode)
        currentGameMode->onPublicSpeak(cls, statementId, name, level, pos, text);
}

void onChannelSpeak(SpeakClass cls, uint32_t statementId, const std::string& name, uint16_t level,
                    uint16_t channelId, const std::string& text)
{
    if (currentGameMode)
        currentGameMode->onChannelSpeak(cls, statementId, name, level, channelId, text);
}

void onPrivateSpeak(SpeakClass cls, uint32_t statementId, const std::string& name, uint16_t level,
                    const std::string& text)
{
    if (currentGameMode)
        currentGameMode->onPrivateSpeak(cls, statementId, name, level, text);
}

void onCreatureMove(uint32_t id, const Position& oldPos, const Position& newPos)
{
    if (currentGameMode)
        currentGameMode->onCreatureMove(id, oldPos, newPos);
}

void onStatsChange()
{
    if (currentGameMode)
        currentGameMode->onStatsChange();
}

void onSkillsChange()
{
    if (currentGameMode)
        currentGameMode->onSkillsChange();
}

void openContainer(int index)
{
    if (currentGameMode)
        currentGameMode->openContainer(index);
}

// Also installed as a world hook, as are closeTrade and onCreatureMove; a changed signature must
// still fit the hook it is assigned to.
void closeContainer(int index)
{
    if (currentGameMode)
        currentGameMode->closeContainer(index);
}

void openShop(const ShopItemList& items)
{
    if (currentGameMode)
        currentGameMode->openShop(items);
}

void closeShop()
{
    if (currentGameMode)
        currentGameMode->closeShop();
}

void openTrade(uint8_t ownOffer)
{
    // The wire byte becomes a flag: 0 is false, any other value true.
    if (currentGameMode)
        currentGameMode->openTrade(ownOffer != 0);
}

void closeTrade()
{
    if (currentGameMode)
        currentGameMode->closeTrade();
}

void onPlayerMoney(uint32_t money)
{
    if (currentGameMode)
        currentGameMode->onPlayerMoney(money);
}

void showTutorialHint(uint8_t hintId)
{
    if (currentGameMode)
        currentGameMode->showTutorialHint(hintId);
}

void onMinimapMark(uint8_t markType, const Position& pos, const std::string& description)
{
    (void)markType;
    (void)pos;
    (void)description;
}

void openOutfitWindow(const Outfit& current, const OutfitList& outfits)
{
    if (currentGameMode)
        currentGameMode->openOutfitWindow(current, outfits);
}

void onTileUpdate(const Position& pos)
{
    if (currentGameMode)
        currentGameMode->onTileUpdate(pos);
}

void openTextWindow(uint32_t windowId, uint16_t itemId, uint16_t maxLength, const std::string& text,
                    const std::string& writer, const std::string& date)
{
    if (currentGameMode)
        currentGameMode->openTextWindow(windowId, itemId, maxLength, text, writer, date);
}

void onDeath()
{
    if (currentGameMode)
        currentGameMode->onDeath();
}

void onPlayerIcons() {}

void onCreatureAppear(uint32_t id)
{
    if (currentGameMode)
        currentGameMode->onCreatureAppear(id);
}

void onCreatureDisappear(uint32_t id)
{
    if (currentGameMode)
        currentGameMode->onCreatureDisappear(id);
}

void onCreatureChange(uint32_t id, uint8_t health)
{
    if (currentGameMode)
        currentGameMode->onCreatureChange(id, health);
}

void onVipLogin(uint32_t id)
{
    if (currentGameMode)
        currentGameMode->onVipLogin(id);
}

void onVipLogout(uint32_t id)
{
    if (currentGameMode)
        currentGameMode->onVipLogout(id);
}

void onVipState(uint32_t id, const std::string& name, uint8_t online)
{
    if (currentGameMode)
        currentGameMode->onVipState(id, name, online != 0);
}

void installWorldNotifications()
{
    // Must stay a reference: assigning to a copy would leave the shared hooks unset.
    WorldNotifications& hooks = worldNotifications();
    hooks.closeContainer = closeContainer;
    hooks.closeTrade = closeTrade;
    hooks.onCreatureMove = onCreatureMove;
}

}  // namespace ProtocolEvents

static const char STARS[] = "********************************************************";

// Expects the caller to have set the error text already. It changes nothing in the protocol, so
// stopping or carrying on after the report is up to the caller.
void protocolErrorReport(const Protocol& protocol, bool error)
{
    const std::string line = protocol.getName() + ": " + protocol.getErrorText();

    logPrintf(0, LOG_INFO, "\n%s\n", STARS);
    // The flag picks between two fixed formats; the line goes in as an argument, so a percent sign
    // in the error text is not taken as a format.
    logPrintf(0, LOG_INFO, error ? "PROTOCOL ERROR: %s\n" : "PROTOCOL WARNING: %s\n", line.c_str());
    logPrintf(0, LOG_INFO, "Last received cmd: ");
    for (uint8_t op : protocol.getRecentPackets())
        logPrintf(0, LOG_INFO, "%02x ", op);
    logPrintf(0, LOG_INFO, "\n");
    logPrintf(0, LOG_INFO, "Total Received: %d\n", protocol.getReceivedCount());
    const NetworkMessage* msg = protocol.getCurrentMessage();
    // Without a current message the dump is left out, and the rest of the report still appears.
    if (msg) {
        // Positions are counted from the header start, leaving out the unused room in front of it.
        // With start 6, read position 14 and size 26 the log shows (8/14), both in hexadecimal.
        int start = msg->getHeaderStart();
        logPrintf(0, LOG_INFO, "Last received msg: (%x/%x)\n", unsigned(msg->getReadPos() - start),
                  unsigned(msg->getSize() - start));
        int n = msg->getSize() - start;
        const uint8_t* bytes = msg->getBuffer() + start;
        // One row for every 16 bytes: 20 bytes give rows 0000 and 0010, the second with four
        // bytes. An empty message gives no rows.
        for (int offset = 0; offset < n; offset += 16) {
            // A row takes 7 characters of offset, 48 of hex, 2 of separator, 16 of text and the
            // terminator: 74 of these 80. Because nothing is cut off, adding snprintf's results
            // keeps pos at the true end; a wider row needs a larger array.
            char text[16 * 3 + 16 + 16];
            int pos = snprintf(text, sizeof text, "%04x : ", unsigned(offset));
            for (int i = 0; i < 16; ++i) {
                // Missing bytes of a short last row become three blanks, the width of one hex
                // entry, so the text column stays aligned.
                if (offset + i < n)
                    pos += snprintf(text + pos, sizeof text - pos, "%02x ", bytes[offset + i]);
                else
                    pos += snprintf(text + pos, sizeof text - pos, "   ");
            }
            pos += snprintf(text + pos, sizeof text - pos, "; ");
            for (int i = 0; i < 16; ++i) {
                char c = ' ';
                if (offset + i < n) {
                    uint8_t b = bytes[offset + i];
                    // Only printable ASCII is shown as itself: 0x41 appears as A, while 0x0a
                    // appears as a dot and cannot break the row.
                    c = (b >= 32 && b <= 126) ? char(b) : '.';
                }
                text[pos++] = c;
            }
            // The text column was stored character by character over snprintf's terminator, so the
            // row needs a new one before it is logged.
            text[pos] = 0;
            logPrintf(0, LOG_INFO, "%s\n", text);
        }
    }
    logPrintf(0, LOG_INFO, "%s\n", STARS);

    // The box repeats the name and error line but not the opcodes or the dump, which go to the log
    // alone; hence its request for the output's last lines.
    std::string box = std::string(error ? "There was a protocol error: " : "There was a protocol warning: ") +
                      line +
                      "\n"
                      "\n"
                      "You use Windows version: please see stdout.txt for more information.\n"
                      "\n"
                      "Report this bug if you are able to reproduce it.\n"
                      "Tell us what we have to do to reproduce the bug, and provide us with\n"
                      "last 20 lines of output as described above.\n"
                      "\n"
                      "In your report please also include debug record file " +
                      recordFileName +
                      ".\n"
                      "Note, this will include information which can be used to identify\n"
                      "your character, your VIP list, your full chat log for the session\n"
                      "(including private messages). It will not include username, password,\n"
                      "or server name.\n"
                      "\n";
    show_error_box(box, "Protocol error");
}
