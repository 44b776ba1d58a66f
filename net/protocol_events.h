#ifndef ZUNT_NET_PROTOCOL_EVENTS_H
#define ZUNT_NET_PROTOCOL_EVENTS_H

#include <cstdint>
#include <string>

#include "net/character_list.h"
#include "net/outfit_list_entry.h"
#include "net/shop_item.h"
#include "net/speak_class.h"
#include "world/types/outfit.h"
#include "world/types/position.h"

class Protocol;

// Notifications from the network layer and the world model to the current game mode. Every
// forwarder does nothing when there is no current game mode.
namespace ProtocolEvents {

// Kinds of message windows; the numbers are what the game mode receives.
enum MessageKind : int { MESSAGE_ERROR = 0, MESSAGE_INFO = 1, MESSAGE_MOTD = 2 };

// A message of the day starts with its number and a line feed; it reaches the mode as showMotd.
void showMessage(int kind, const std::string& text);
void showWaitingList(const std::string& text, int seconds);
void onConnectionError(int code);

void openCharlist(const CharacterList& list, uint16_t premiumDays);
void onTextMessage(TextMessageClass cls, const std::string& text);
void onEnterGame();
void onCancelWalk(uint8_t direction);
void onCancelAttack();
void onStepAccepted();
void onPublicSpeak(SpeakClass cls, uint32_t statementId, const std::string& name, uint16_t level,
                   const Position& pos, const std::string& text);
void onChannelSpeak(SpeakClass cls, uint32_t statementId, const std::string& name, uint16_t level,
                    uint16_t channelId, const std::string& text);
void onPrivateSpeak(SpeakClass cls, uint32_t statementId, const std::string& name, uint16_t level,
                    const std::string& text);
void onCreatureMove(uint32_t id, const Position& oldPos, const Position& newPos);
void onStatsChange();
void onSkillsChange();
void openContainer(int index);
void closeContainer(int index);
void openShop(const ShopItemList& items);
void closeShop();
void openTrade(uint8_t ownOffer);
void closeTrade();
void onPlayerMoney(uint32_t money);
void showTutorialHint(uint8_t hintId);
void onMinimapMark(uint8_t markType, const Position& pos, const std::string& description);
void openOutfitWindow(const Outfit& current, const OutfitList& outfits);
void onTileUpdate(const Position& pos);
void openTextWindow(uint32_t windowId, uint16_t itemId, uint16_t maxLength, const std::string& text,
                    const std::string& writer, const std::string& date);
void onDeath();
void onPlayerIcons();
void onCreatureAppear(uint32_t id);
void onCreatureDisappear(uint32_t id);
void onCreatureChange(uint32_t id, uint8_t health);
void onVipLogin(uint32_t id);
void onVipLogout(uint32_t id);
void onVipState(uint32_t id, const std::string& name, uint8_t online);

// Makes closeContainer, closeTrade and onCreatureMove the world model's notification hooks;
// the start-up calls it once, before anything of the world runs.
void installWorldNotifications();

}  // namespace ProtocolEvents

// Logs the protocol error (or, with error false, warning) report of the protocol that failed,
// with a dump of its current message, and shows it in an error box.
void protocolErrorReport(const Protocol& protocol, bool error);

#endif
