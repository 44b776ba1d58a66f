/*
 * Turns server messages into changes of PlayerGlobals, ContainerRegistry and Inventory, and
 * reports player values and opened or closed windows through ProtocolEvents. The fixed fields of a
 * message are read first and hasReadError() is tested before they are used, so a message cut short
 * there changes no state. Items follow one at a time through getItem(), and ownership passes to a
 * container or slot only once it has accepted the item. Returning true lets parsing go on, while
 * false gives up the message. Shop offers are not stored here, only handed to their event.
 */
#include "net/protocol_game.h"

#include <memory>
#include <string>
#include <utility>

#include "net/protocol_events.h"
#include "net/shop_item.h"
#include "world/container.h"
#include "world/container_registry.h"
#include "world/inventory.h"
#include "world/item.h"
#include "world/player_globals.h"

// The player's own state and what the player holds or deals in: statistics, skills and icons
// (0xA0 to 0xA2), containers (0x6E to 0x72), equipment slots (0x78, 0x79), the trade (0x7D to
// 0x7F) and the shop (0x7A to 0x7C). An item that is read but not placed is deleted.

namespace {

// Fist to fishing, as 0xA1 sends them.
const int FIGHTING_SKILLS = SKILL_FISHING - SKILL_FIST + 1;
// The highest percentage accepted: 100 passes, 101 fails the message.
const int MAX_PERCENT = 100;

// An item read for a holder: deleted unless the holder took it.
using ReadItem = std::unique_ptr<Item>;

}  // namespace

// Stages the statistics in locals, so a short or invalid message leaves PlayerGlobals as it was.
// The reads follow the wire order and the version flags decide which fields exist; one read too
// many or too few would shift every field after it.
bool ProtocolGame::parsePlayerStats(NetworkMessage& message)
{
    // Every field is read before anything is tested or stored.
    const uint16_t health = message.getU16();
    const uint16_t maxHealth = message.getU16();
    // The 32-bit form is divided by 100 and loses its remainder: 45050 on the wire is stored as
    // 450. The 16-bit form is stored as it comes. Only the chosen read runs, so either four or two
    // bytes are taken.
    const uint32_t capacity = m_version.capacityU32 ? message.getU32() / 100 : message.getU16();
    const uint32_t experience = message.getU32();
    const uint16_t level = message.getU16();
    const uint8_t levelPercent = m_version.levelPercents ? message.getU8() : 0;
    const uint16_t mana = message.getU16();
    const uint16_t maxMana = message.getU16();
    const uint8_t magicLevel = message.getU8();
    uint8_t magicPercent = 0;
    uint8_t soul = 0;
    uint16_t stamina = 0;
    if (m_version.levelPercents) {
        magicPercent = message.getU8();
        soul = message.getU8();
        stamina = message.getU16();
    }
    if (message.hasReadError())
        return failRead(message);
    // Health may equal its maximum: 150 of 150 passes, 151 of 150 fails. In versions without level
    // percents both percentages are still 0 here and pass.
    if (maxHealth < health || levelPercent > MAX_PERCENT || magicPercent > MAX_PERCENT)
        return fail("Player stats - values.");

    PlayerGlobals* player = PlayerGlobals::getInstance();
    player->setStat(STAT_HEALTH, health);
    player->setStat(STAT_MAX_HEALTH, maxHealth);
    player->setStat(STAT_CAPACITY, capacity);
    player->setStat(STAT_EXPERIENCE, experience);
    // Level and magic level are kept as skills, with a value and a percent, rather than as
    // statistics.
    player->setSkill(SKILL_LEVEL, SKILL_VALUE, level);
    // When the wire has no percent, the stored one is left alone instead of being overwritten with
    // the local 0.
    if (m_version.levelPercents)
        player->setSkill(SKILL_LEVEL, SKILL_PERCENT, levelPercent);
    player->setStat(STAT_MANA, mana);
    player->setStat(STAT_MAX_MANA, maxMana);
    player->setSkill(SKILL_MAGIC_LEVEL, SKILL_VALUE, magicLevel);
    if (m_version.levelPercents) {
        player->setSkill(SKILL_MAGIC_LEVEL, SKILL_PERCENT, magicPercent);
        player->setStat(STAT_SOUL, soul);
        player->setStat(STAT_STAMINA, stamina);
    }
    // Raised after the last store, so a listener that reads PlayerGlobals finds the complete new
    // set.
    ProtocolEvents::onStatsChange();
    return true;
}

// Collects all the skills in arrays before storing the first, because a bad percent in the last
// skill must not leave the earlier ones already changed.
bool ProtocolGame::parsePlayerSkills(NetworkMessage& message)
{
    uint8_t levels[FIGHTING_SKILLS] = {};
    uint8_t percents[FIGHTING_SKILLS] = {};
    // Level and percent alternate on the wire, skill by skill, so both are read in the same pass.
    for (int i = 0; i < FIGHTING_SKILLS; ++i) {
        levels[i] = message.getU8();
        if (m_version.levelPercents)
            percents[i] = message.getU8();
    }
    if (message.hasReadError())
        return failRead(message);
    // Where the version sends no percents, the array still holds its initial zeros and passes.
    for (uint8_t percent : percents)
        if (percent > MAX_PERCENT)
            return fail("Player skills - values.");

    PlayerGlobals* player = PlayerGlobals::getInstance();
    for (int i = 0; i < FIGHTING_SKILLS; ++i) {
        // Index 0 is SKILL_FIST and the last index is SKILL_FISHING, so the skill constants
        // between them must stay in wire order.
        player->setSkill(SKILL_FIST + i, SKILL_VALUE, levels[i]);
        if (m_version.levelPercents)
            player->setSkill(SKILL_FIST + i, SKILL_PERCENT, percents[i]);
    }
    ProtocolEvents::onSkillsChange();
    return true;
}

bool ProtocolGame::parsePlayerIcons(NetworkMessage& message)
{
    const uint16_t icons = message.getU16();
    if (message.hasReadError())
        return failRead(message);
    // The icons are replaced as one 16-bit value; nothing of the previous value is merged in.
    PlayerGlobals::getInstance()->icons = icons;
    ProtocolEvents::onPlayerIcons();
    return true;
}

// Opens the container at the given index and fills it with the items that follow. A count of 0 is
// valid and opens an empty container.
bool ProtocolGame::parseContainerOpen(NetworkMessage& message)
{
    const uint8_t index = message.getU8();
    const uint16_t itemId = message.getU16();
    const std::string name = message.getString();
    const uint8_t capacity = message.getU8();
    const uint8_t hasParent = message.getU8();
    const uint8_t count = message.getU8();
    if (message.hasReadError())
        return failRead(message);
    // Tested before a container is made (or an open one replaced).
    if (count > capacity)
        return fail("Open container - size > cap.");
    Container* container = ContainerRegistry::getInstance()->newContainer(index);
    if (!container)
        return fail("Open container - !container.");
    container->name = name;
    container->itemId = itemId;
    container->capacity = capacity;
    // Only the value 1 counts as having a parent; any other byte gives false.
    container->hasParent = hasParent == 1;
    // A container that fails part-way stays open with what it holds, without its open event.
    for (int i = 0; i < count; ++i) {
        ReadItem item(getItem(message, -1));
        if (!item)
            return fail("Container Open - !item.");
        // get() lends the pointer without giving it up, so a refused item is still deleted when
        // the function returns.
        if (!container->addItem(item.get()))
            return fail("Container Open - addItem.");
        // The container holds the item from here on; without the release it would be deleted at
        // the end of this pass.
        item.release();
    }
    ProtocolEvents::openContainer(index);
    return true;
}

bool ProtocolGame::parseContainerClose(NetworkMessage& message)
{
    const uint8_t index = message.getU8();
    if (message.hasReadError())
        return failRead(message);
    // An index past 14 is refused by the registry and still announced as received.
    ContainerRegistry::getInstance()->closeContainer(index);
    // Raised after the registry call, so a listener no longer finds an open container there.
    ProtocolEvents::closeContainer(index);
    return true;
}

// Puts one new item at the front of an open container. No event is raised here.
bool ProtocolGame::parseContainerAdd(NetworkMessage& message)
{
    const uint8_t index = message.getU8();
    if (message.hasReadError())
        return failRead(message);
    // The item is read before the container is looked up, because its bytes must be consumed even
    // if there is nowhere to put it.
    ReadItem item(getItem(message, -1));
    if (!item)
        return fail("Container add - !item.");
    Container* container = ContainerRegistry::getInstance()->getContainer(index);
    // A container that is not open is no error: the item is dropped and parsing goes on with the
    // next bytes.
    if (!container)
        return true;
    if (!container->addItemAtFront(item.get()))
        return fail("Container add - addItem.");
    item.release();
    return true;
}

// Hands a new item to a slot of an open container. As in parseContainerAdd, an unopened container
// only drops the item, while a slot the container refuses fails the message.
bool ProtocolGame::parseContainerUpdate(NetworkMessage& message)
{
    const uint8_t index = message.getU8();
    const uint8_t slot = message.getU8();
    if (message.hasReadError())
        return failRead(message);
    ReadItem item(getItem(message, -1));
    if (!item)
        return fail("Container update - !item.");
    Container* container = ContainerRegistry::getInstance()->getContainer(index);
    if (!container)
        return true;
    if (!container->updateItem(slot, item.get()))
        return fail("Container update - updateItem.");
    item.release();
    return true;
}

// No item follows the slot on the wire, so an unopened container can be skipped with nothing left
// to read.
bool ProtocolGame::parseContainerRemove(NetworkMessage& message)
{
    const uint8_t index = message.getU8();
    const uint8_t slot = message.getU8();
    if (message.hasReadError())
        return failRead(message);
    Container* container = ContainerRegistry::getInstance()->getContainer(index);
    if (!container)
        return true;
    if (!container->removeItem(slot))
        return fail("Container remove - removeItem.");
    return true;
}

// Fills an equipment slot. Unlike the container parsers there is no tolerated miss: a slot that
// Inventory refuses fails the message and the item is deleted.
bool ProtocolGame::parseInventorySet(NetworkMessage& message)
{
    const uint8_t slot = message.getU8();
    if (message.hasReadError())
        return failRead(message);
    ReadItem item(getItem(message, -1));
    if (!item)
        return fail("Inventory set - !item.");
    if (!Inventory::getInstance()->addItem(slot, item.get()))
        return fail("Inventory set - addItem.");
    item.release();
    return true;
}

bool ProtocolGame::parseInventoryReset(NetworkMessage& message)
{
    const uint8_t slot = message.getU8();
    if (message.hasReadError())
        return failRead(message);
    if (!Inventory::getInstance()->removeItem(slot))
        return fail("Inventory reset - removeItem.");
    return true;
}

bool ProtocolGame::parseTradeOwnOffer(NetworkMessage& message)
{
    return parseTradeOffer(message, true);
}

bool ProtocolGame::parseTradeCounterOffer(NetworkMessage& message)
{
    return parseTradeOffer(message, false);
}

// Builds one side of the trade for both offer messages, which share a layout and differ only in
// the registry container they fill.
bool ProtocolGame::parseTradeOffer(NetworkMessage& message, bool own)
{
    const std::string trader = message.getString();
    const uint8_t count = message.getU8();
    if (message.hasReadError())
        return failRead(message);
    ContainerRegistry* registry = ContainerRegistry::getInstance();
    Container* offer = own ? registry->newOwnTradeContainer() : registry->newCounterTradeContainer();
    if (!offer)
        return fail("Trade open - !container.");
    offer->name = trader;
    // The wire has no separate capacity, so the item count serves as one: an offer of 3 items gets
    // capacity 3.
    offer->capacity = count;
    // An offer that fails part-way stays with what it holds, without its open event.
    for (int i = 0; i < count; ++i) {
        ReadItem item(getItem(message, -1));
        if (!item)
            return fail("Trade open - !item.");
        if (!offer->addItem(item.get()))
            return fail("Container add - addItem.");
        item.release();
    }
    // The event gets 1 for the player's own offer and 0 for the other side's.
    ProtocolEvents::openTrade(own ? 1 : 0);
    return true;
}

// The message has no payload; the registry drops the trade before listeners are told.
bool ProtocolGame::parseTradeClose(NetworkMessage& message)
{
    (void)message;
    ContainerRegistry::getInstance()->closeTrade();
    ProtocolEvents::closeTrade();
    return true;
}

// Reads the offer list of a shop and passes it on. A count of 0 announces an empty shop.
bool ProtocolGame::parseShopOpen(NetworkMessage& message)
{
    const uint8_t count = message.getU8();
    if (message.hasReadError())
        return failRead(message);
    // Grown offer by offer as the bytes arrive; dropped whole when one is cut short.
    ShopItemList offers;
    for (int i = 0; i < count; ++i) {
        ShopItem offer;
        offer.itemId = message.getU16();
        offer.subtype = message.getU8();
        offer.name = message.getString();
        // The value is not used, but its four bytes lie before the prices and must be taken to
        // keep those aligned.
        if (m_version.shopOfferU32)
            message.getU32();
        offer.buyPrice = message.getU32();
        offer.sellPrice = message.getU32();
        // Tested for each offer, so a truncated message ends at the first incomplete one instead
        // of looping up to 255 times.
        if (message.hasReadError())
            return failRead(message);
        offers.push_back(std::move(offer));
    }
    ProtocolEvents::openShop(offers);
    return true;
}

// The money comes first on the wire but is stored only after the goods list has been read whole.
bool ProtocolGame::parsePlayerGoods(NetworkMessage& message)
{
    const uint32_t money = message.getU32();
    if (m_version.goodsList) {
        // Item id and amount of each kind the player carries: read, not kept.
        const uint8_t count = message.getU8();
        for (int i = 0; i < count && !message.hasReadError(); ++i) {
            message.getU16();
            message.getU8();
        }
    }
    if (message.hasReadError())
        return failRead(message);
    PlayerGlobals::getInstance()->money = money;
    ProtocolEvents::onPlayerMoney(money);
    return true;
}

// Only raises the event, as parseShopOpen leaves no shop state here to clear.
bool ProtocolGame::parseShopClose(NetworkMessage& message)
{
    (void)message;
    ProtocolEvents::closeShop();
    return true;
}
