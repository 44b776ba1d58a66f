/*
 * Gives tests a game mode whose callbacks can be checked as plain strings. Each override formats
 * its arguments and hands the finished line to add, which appends it to `events`; matching and has
 * then search that list, and clear empties it between steps. Numbers and enum values are written
 * in decimal, flags as 1 or 0, and positions through pos. Texts are inserted without escaping, so
 * a '|' inside a name or message looks like a separator.
 */
#ifndef ZUNT_TESTS_SUPPORT_RECORDING_GAME_MODE_H
#define ZUNT_TESTS_SUPPORT_RECORDING_GAME_MODE_H

#include <string>
#include <vector>

#include "modes/interface/game_mode.h"

namespace testsupport {

// A game mode that records every event it receives as one text line: the operation's name and
// its arguments, separated by '|'. A character list adds one line per entry after its own:
// "char|name|world|a.b.c.d|port".
class RecordingGameMode : public GameMode {
public:
    // In order of arrival, so a test can also check which of two events came first.
    std::vector<std::string> events;

    void clear() { events.clear(); }
    // Lines that start with prefix.
    std::vector<std::string> matching(const std::string& prefix) const
    {
        // A prefix matches inside a number too: "keyPress|1" also finds "keyPress|13". A line
        // shorter than the prefix does not match, and an empty prefix returns every line.
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.compare(0, prefix.size(), prefix) == 0)
                out.push_back(e);
        return out;
    }
    bool has(const std::string& line) const
    {
        // The whole line must be equal, arguments included, so "keyPress|1" does not find
        // "keyPress|13".
        for (const std::string& e : events)
            if (e == line)
                return true;
        return false;
    }

    static std::string pos(const Position& p)
    {
        // Commas keep a position together as one field between the '|' separators, such as
        // "100,200,7".
        return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
    }

    void showMessageBox(const std::string& text, const std::string& title, tovelContainer*) override
    {
        // The text comes before the title, and the third argument is not recorded.
        add("showMessageBox|" + text + "|" + title);
    }
    void keyPress(int key) override { add("keyPress|" + std::to_string(key)); }
    void onResize(float w, float h) override
    {
        // std::to_string writes a float with six decimals, so 800 by 600 is recorded as
        // "onResize|800.000000|600.000000".
        add("onResize|" + std::to_string(w) + "|" + std::to_string(h));
    }
    void onQuitRequest() override { add("onQuitRequest"); }
    void onConnectionError(int code, const std::string& text) override
    {
        add("onConnectionError|" + std::to_string(code) + "|" + text);
    }
    void onConnectionClosed() override { add("onConnectionClosed"); }
    void showMotd(int number, const std::string& text) override
    {
        add("showMotd|" + std::to_string(number) + "|" + text);
    }
    void showMessage(int kind, const std::string& text) override
    {
        add("showMessage|" + std::to_string(kind) + "|" + text);
    }
    void openCharlist(const CharacterList& list, uint16_t premiumDays) override
    {
        // Added before the entries, so the count is there even for an empty list, and the "char"
        // lines that follow belong to it.
        add("openCharlist|" + std::to_string(list.size()) + "|" + std::to_string(premiumDays));
        for (const CharacterEntry& c : list) {
            // The lowest byte is the first part of the address: 0x0100007F gives 127.0.0.1.
            std::string ip = std::to_string(c.ipv4 & 0xFF) + "." + std::to_string((c.ipv4 >> 8) & 0xFF) +
                             "." + std::to_string((c.ipv4 >> 16) & 0xFF) + "." + std::to_string(c.ipv4 >> 24);
            add("char|" + c.name + "|" + c.world + "|" + ip + "|" + std::to_string(c.port));
        }
    }
    void onEnterGame() override { add("onEnterGame"); }
    void onStepAccepted() override { add("onStepAccepted"); }
    void onCancelWalk() override { add("onCancelWalk"); }
    void onTextMessage(TextMessageClass cls, const std::string& text) override
    {
        // The class is written as its enum number, so expected lines depend on the values of
        // TextMessageClass.
        add("onTextMessage|" + std::to_string(cls) + "|" + text);
    }
    void onPublicSpeak(SpeakClass cls, uint32_t id, const std::string& name, int level, const Position& p,
                       const std::string& text) override
    {
        // The text comes last, so a '|' in it cannot shift the fields before it.
        add("onPublicSpeak|" + std::to_string(cls) + "|" + std::to_string(id) + "|" + name + "|" +
            std::to_string(level) + "|" + pos(p) + "|" + text);
    }
    void onChannelSpeak(SpeakClass cls, uint32_t id, const std::string& name, int level, uint16_t channel,
                        const std::string& text) override
    {
        // Same order as onPublicSpeak, with the channel number in place of the position.
        add("onChannelSpeak|" + std::to_string(cls) + "|" + std::to_string(id) + "|" + name + "|" +
            std::to_string(level) + "|" + std::to_string(channel) + "|" + text);
    }
    void onPrivateSpeak(SpeakClass cls, uint32_t id, const std::string& name, int level,
                        const std::string& text) override
    {
        // Has neither position nor channel, so the text directly follows the level.
        add("onPrivateSpeak|" + std::to_string(cls) + "|" + std::to_string(id) + "|" + name + "|" +
            std::to_string(level) + "|" + text);
    }
    void onPlayerMoney(uint32_t money) override { add("onPlayerMoney|" + std::to_string(money)); }
    void onCreatureAppear(uint32_t id) override { add("onCreatureAppear|" + std::to_string(id)); }
    void onCreatureDisappear(uint32_t id) override { add("onCreatureDisappear|" + std::to_string(id)); }
    void onCreatureChange(uint32_t id, int health) override
    {
        add("onCreatureChange|" + std::to_string(id) + "|" + std::to_string(health));
    }
    void onCreatureMove(uint32_t id, const Position& from, const Position& to) override
    {
        // The old position comes first: a step east by creature 5 gives
        // "onCreatureMove|5|100,200,7|101,200,7".
        add("onCreatureMove|" + std::to_string(id) + "|" + pos(from) + "|" + pos(to));
    }
    void onSkillsChange() override { add("onSkillsChange"); }
    void onStatsChange() override { add("onStatsChange"); }
    void openContainer(int index) override { add("openContainer|" + std::to_string(index)); }
    void closeContainer(int index) override { add("closeContainer|" + std::to_string(index)); }
    void openShop(const ShopItemList& items) override
    {
        // The goods stay on the shop's own line, unlike the character list. One item reads
        // "openShop|1|rope,5,0,50,8,0": name, item id, subtype, buy price, sell price and third
        // value. An empty shop gives "openShop|0".
        std::string line = "openShop|" + std::to_string(items.size());
        for (const ShopItem& i : items)
            line += "|" + i.name + "," + std::to_string(i.itemId) + "," + std::to_string(i.subtype) + "," +
                    std::to_string(i.buyPrice) + "," + std::to_string(i.sellPrice) + "," +
                    std::to_string(i.thirdValue);
        add(line);
    }
    void closeShop() override { add("closeShop"); }
    // The std::string is needed because two character pointers cannot be added with +.
    void openTrade(bool ownOffer) override { add(std::string("openTrade|") + (ownOffer ? "1" : "0")); }
    void closeTrade() override { add("closeTrade"); }
    void openTextWindow(uint32_t windowId, uint16_t itemId, uint16_t maxLength, const std::string& text,
                        const std::string& writer, const std::string& date) override
    {
        // The window id, item id and length limit come before the three free texts, so their
        // places are fixed whatever the texts contain.
        add("openTextWindow|" + std::to_string(windowId) + "|" + std::to_string(itemId) + "|" +
            std::to_string(maxLength) + "|" + text + "|" + writer + "|" + date);
    }
    void openOutfitWindow(const Outfit& current, const OutfitList& outfits) override
    {
        // The current outfit is one field of seven numbers, in the order type, head, body, legs,
        // feet, item, addons; the number of offered outfits follows.
        std::string line = "openOutfitWindow|" + std::to_string(current.lookType) + "," +
                           std::to_string(current.head) + "," + std::to_string(current.body) + "," +
                           std::to_string(current.legs) + "," + std::to_string(current.feet) + "," +
                           std::to_string(current.lookItem) + "," + std::to_string(current.addons) + "|" +
                           std::to_string(outfits.size());
        for (const OutfitListEntry& o : outfits)
            line += "|" + std::to_string(o.lookType) + "," + o.name + "," + std::to_string(o.addons);
        add(line);
    }
    // std::to_string promotes the uint8_t to int, so hint 65 is recorded as "65" and not as the
    // letter A.
    void showTutorialHint(uint8_t hintId) override { add("showTutorialHint|" + std::to_string(hintId)); }
    void onDeath() override { add("onDeath"); }
    void onTileUpdate(const Position& p) override { add("onTileUpdate|" + pos(p)); }
    void onVipLogin(uint32_t id) override { add("onVipLogin|" + std::to_string(id)); }
    void onVipLogout(uint32_t id) override { add("onVipLogout|" + std::to_string(id)); }
    void onVipState(uint32_t id, const std::string& name, bool online) override
    {
        add("onVipState|" + std::to_string(id) + "|" + name + "|" + (online ? "1" : "0"));
    }

private:
    // The overrides all store through here, so a change to how lines are kept needs only this
    // place.
    void add(const std::string& line) { events.push_back(line); }
};

}  // namespace testsupport

#endif
