#ifndef ZUNT_TESTS_NET_GAME_WIRE_H
#define ZUNT_TESTS_NET_GAME_WIRE_H

// The game protocol of one version on a real connection over one end of a socket pair: a test
// writes the server's frames into the other end, one network step reads and parses them, and
// the frames the client sent come back from the other end. The connection is the current one
// (the error report names its protocol); the fixture data file is loaded; events go to a
// recording game mode. Every message table of the game protocol runs on this.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "net/connection.h"
#include "net/protocol_game.h"
#include "net/protocol_game_versions.h"
#include "render/type_reference.h"
#include "tests/support/game_messages.h"
#include "tests/support/recording_game_mode.h"
#include "tests/support/scoped_game_mode.h"
#include "tests/support/scripted_server.h"
#include "world/animated_text.h"
#include "world/container.h"
#include "world/container_registry.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/distance_effect.h"
#include "world/effect.h"
#include "world/inventory.h"
#include "world/item.h"
#include "world/map.h"
#include "world/player_globals.h"
#include "world/tile.h"
#include "world/types/object_type.h"
#include "world/types/object_type_registry.h"
#include "world/vip_list.h"
#include "world/world_model.h"

namespace gamewire {

using testsupport::Bytes;

const int ALL_VERSIONS[] = {740, 760, 780, 800, 810, 811, 820, 821, 822,
                            830, 831, 840, 841, 842, 850, 853, 854};

// A connection already connected over a socket.
class WireConnection : public Connection {
public:
    WireConnection(int fd, Protocol* protocol) : Connection("127.0.0.1", 0, nullptr, protocol)
    {
        m_socket = fd;
        m_state = STATE_CONNECTED;
    }
};

class GameWire {
public:
    explicit GameWire(int version) : m_version(version)
    {
        int fds[2] = {-1, -1};
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
            return;
        int big = 1 << 20;
        setsockopt(fds[0], SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
        setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
        fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
        fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
        m_peer = fds[1];
        m_protocol = makeGameProtocol(version, "1", "pw", "Knight", false);
        m_connection.reset(new WireConnection(fds[0], m_protocol));
        m_previous = currentConnection;
        currentConnection = m_connection.get();
    }
    ~GameWire()
    {
        currentConnection = m_previous;
        m_connection.reset();
        if (m_peer >= 0)
            ::close(m_peer);
    }
    GameWire(const GameWire&) = delete;
    GameWire& operator=(const GameWire&) = delete;

    bool ok() const { return m_connection && m_protocol; }
    int version() const { return m_version; }
    ProtocolGame* protocol() const { return m_protocol; }
    Connection* connection() const { return m_connection.get(); }

    // One frame per message, all written before one network step reads them.
    void deliver(const std::vector<Bytes>& messages)
    {
        Bytes frames;
        for (const Bytes& m : messages) {
            const size_t inner = m.size() + 2;
            frames.push_back(uint8_t(inner));
            frames.push_back(uint8_t(inner >> 8));
            frames.push_back(uint8_t(m.size()));
            frames.push_back(uint8_t(m.size() >> 8));
            frames.insert(frames.end(), m.begin(), m.end());
        }
        size_t off = 0;
        while (off < frames.size()) {
            ssize_t n = write(m_peer, frames.data() + off, frames.size() - off);
            if (n <= 0)
                break;
            off += static_cast<size_t>(n);
        }
        m_connection->executeNetwork();
    }
    void deliver(const Bytes& message) { deliver(std::vector<Bytes>{message}); }

    // The bodies of the frames the client sent since the last call, as hex.
    std::vector<std::string> sent()
    {
        uint8_t buffer[65536];
        for (;;) {
            ssize_t n = read(m_peer, buffer, sizeof buffer);
            if (n <= 0)
                break;
            m_sentBytes.insert(m_sentBytes.end(), buffer, buffer + n);
        }
        std::vector<std::string> frames;
        size_t at = 0;
        while (at + 2 <= m_sentBytes.size()) {
            size_t length = m_sentBytes[at] | (m_sentBytes[at + 1] << 8);
            if (at + 2 + length > m_sentBytes.size())
                break;
            frames.push_back(testsupport::toHex(m_sentBytes.data() + at + 2, length));
            at += 2 + length;
        }
        m_sentBytes.erase(m_sentBytes.begin(), m_sentBytes.begin() + static_cast<std::ptrdiff_t>(at));
        return frames;
    }

private:
    int m_version;
    int m_peer = -1;
    ProtocolGame* m_protocol = nullptr;
    std::unique_ptr<WireConnection> m_connection;
    Connection* m_previous = nullptr;
    Bytes m_sentBytes;
};

// What a test looks at, as text.
inline std::string pos(const Position& p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
}

// The number an effect or missile type is filed under, 0 for none.
inline int typeNumber(const ObjectType* type, bool missile)
{
    ObjectTypeRegistry* types = ObjectTypeRegistry::getInstance();
    const size_t count = missile ? types->getDistanceTableSize() : types->getEffectTableSize();
    for (size_t n = 1; type && n < count; ++n)
        if ((missile ? types->getDistanceType(uint16_t(n)) : types->getEffectType(uint16_t(n))) == type)
            return static_cast<int>(n);
    return 0;
}

// The stack from position 0: an item as its id (":count" when it has one), a creature as
// "c" and its id; then "fx" and the effect type of each magic effect. "-" for no tile.
inline std::string tileText(uint32_t x, uint32_t y, uint32_t z)
{
    Tile* tile = Map::getInstance()->getTile(x, y, z);
    if (!tile)
        return "-";
    std::string out;
    for (int i = 0; i < tile->getThingCount(); ++i) {
        Thing* thing = tile->getThingByStackPos(i);
        if (!out.empty())
            out += " ";
        if (Creature* c = thing->getCreature()) {
            out += "c" + std::to_string(c->id);
        } else if (Item* item = thing->getItem()) {
            out += std::to_string(item->getItemId());
            if (item->getCount() != 0)
                out += ":" + std::to_string(item->getCount());
        }
    }
    for (const auto& effect : tile->getEffects()) {
        out += std::string(out.empty() ? "" : " ") + "fx" +
               std::to_string(typeNumber(effect->m_type.get(), false));
    }
    return out.empty() ? "empty" : out;
}

// A held creature's fields: name, health, look and walk direction, outfit, light, speed,
// skull, shield, emblem, walk-blocking, square colour, position. "-" when not held.
inline std::string creatureText(uint32_t id)
{
    Creature* c = Creatures::getInstance()->getCreature(id);
    if (!c)
        return "-";
    const Outfit& o = c->outfit;
    return c->name + " h" + std::to_string(c->health) + " d" + std::to_string(c->lookDirection) + "/" +
           std::to_string(c->walkDirection) + " o" + std::to_string(o.lookType) + "," +
           std::to_string(o.head) + "," + std::to_string(o.body) + "," + std::to_string(o.legs) + "," +
           std::to_string(o.feet) + "," + std::to_string(o.lookItem) + "," + std::to_string(o.addons) + " l" +
           std::to_string(c->lightLevel) + "," + std::to_string(c->lightColor) + " s" +
           std::to_string(c->speed) + " k" + std::to_string(c->skull) + " p" + std::to_string(c->shield) +
           " e" + std::to_string(c->emblem) + " b" + (c->blocksWalk ? "1" : "0") + " q" +
           std::to_string(c->squareColor) + " @" + pos(c->position);
}

// Player id, position, world light and the enter-game flag.
inline std::string playerText()
{
    const PlayerGlobals* p = PlayerGlobals::getInstance();
    return "p" + std::to_string(p->playerId) + " @" + pos(p->position) + " light " +
           std::to_string(p->worldLightLevel) + "," + std::to_string(p->worldLightColor) + " flag " +
           std::to_string(p->enterGameFlag);
}

// The rising texts and missiles of a floor: "text colour x,y,z" and "missile type from>to".
inline std::string floorText(uint32_t z)
{
    std::string out;
    Map* map = Map::getInstance();
    for (const AnimatedText& t : *map->getAnimatedTexts(z))
        out += (out.empty() ? "" : "; ") + std::string("text ") + t.getText() + " " +
               std::to_string(t.getColor()) + " " + std::to_string(t.getX()) + "," +
               std::to_string(t.getY()) + "," + std::to_string(t.getZ());
    for (const auto& d : *map->getDistanceEffects(z)) {
        out += (out.empty() ? "" : "; ") + std::string("missile ") +
               std::to_string(typeNumber(d->m_type.get(), true)) + " " + pos(d->m_from) + ">" + pos(d->m_to);
    }
    return out.empty() ? "none" : out;
}

// The GM-action flags as hex, 32 bytes.
inline std::string gmText()
{
    return testsupport::toHex(PlayerGlobals::getInstance()->gmActions, PlayerGlobals::GM_ACTION_COUNT);
}

// An item as its id, ":count" when it has one.
inline std::string itemText(Item* item)
{
    if (!item)
        return "-";
    return std::to_string(item->getItemId()) +
           (item->getCount() != 0 ? ":" + std::to_string(item->getCount()) : std::string());
}

// A container or trade offer: name, item id, capacity, has-parent flag, then its items first to
// last. "-" for none.
inline std::string containerText(Container* c)
{
    if (!c)
        return "-";
    std::string out = c->name + " i" + std::to_string(c->itemId) + " cap" + std::to_string(c->capacity) +
                      " p" + (c->hasParent ? "1" : "0") + ":";
    for (int i = 0; i < c->getItemCount(); ++i)
        out += " " + itemText(c->getItem(i));
    return out;
}

// The equipment: "slot=item" for each slot that holds one; "empty" for none.
inline std::string inventoryText()
{
    std::string out;
    for (int slot = Inventory::FIRST_SLOT; slot <= Inventory::LAST_SLOT; ++slot)
        if (Item* item = Inventory::getInstance()->getItem(slot))
            out += (out.empty() ? "" : " ") + std::to_string(slot) + "=" + itemText(item);
    return out.empty() ? "empty" : out;
}

// The eight stats in index order, and the nine skills as level/percent.
inline std::string statsText()
{
    std::string out;
    for (int i = 0; i < PlayerGlobals::STAT_COUNT; ++i)
        out += (i ? " " : "") + std::to_string(PlayerGlobals::getInstance()->getStat(i));
    return out;
}

inline std::string skillsText()
{
    std::string out;
    for (int i = 0; i < PlayerGlobals::SKILL_COUNT; ++i)
        out += (i ? " " : "") + std::to_string(PlayerGlobals::getInstance()->getSkill(i, 0)) + "/" +
               std::to_string(PlayerGlobals::getInstance()->getSkill(i, 1));
    return out;
}

// The VIP entries in id order: "id name on|off"; "none" for an empty list.
inline std::string vipText()
{
    std::string out;
    for (const auto& e : VipList::getInstance()->getEntries())
        out += (out.empty() ? "" : "; ") + std::to_string(e.second.id) + " " + e.second.name +
               (e.second.online ? " on" : " off");
    return out.empty() ? "none" : out;
}

// One expected look at the world after a message: what to look at and what it must read.
//   "tile x,y,z", "creature id", "player", "floor z", "gm", "attack" (the attack target),
//   "skip" (the tile skip counter), "stats", "skills", "icons", "money", "container n",
//   "own offer", "counter offer", "inventory", "vip"
struct Look {
    std::string what;
    std::string text;
};

inline std::string look(const std::string& what, const ProtocolGame& protocol)
{
    unsigned a = 0, b = 0, c = 0;
    if (sscanf(what.c_str(), "tile %u,%u,%u", &a, &b, &c) == 3)
        return tileText(a, b, c);
    if (sscanf(what.c_str(), "creature %u", &a) == 1)
        return creatureText(a);
    if (sscanf(what.c_str(), "floor %u", &a) == 1)
        return floorText(a);
    if (what == "player")
        return playerText();
    if (what == "gm")
        return gmText();
    if (what == "attack")
        return std::to_string(PlayerGlobals::getInstance()->attackTargetId);
    if (what == "skip")
        return std::to_string(protocol.getTileSkip());
    if (sscanf(what.c_str(), "container %u", &a) == 1)
        return containerText(ContainerRegistry::getInstance()->getContainer(int(a)));
    if (what == "own offer")
        return containerText(ContainerRegistry::getInstance()->getOwnOffer());
    if (what == "counter offer")
        return containerText(ContainerRegistry::getInstance()->getCounterOffer());
    if (what == "inventory")
        return inventoryText();
    if (what == "stats")
        return statsText();
    if (what == "skills")
        return skillsText();
    if (what == "icons")
        return std::to_string(PlayerGlobals::getInstance()->icons);
    if (what == "money")
        return std::to_string(PlayerGlobals::getInstance()->money);
    if (what == "vip")
        return vipText();
    return "<unknown look " + what + ">";
}

// One row of a message table: messages that set the world up, the message under test, and
// what the game mode hears and the world holds afterwards. Each function gets the version, so
// one row covers all seventeen layouts.
struct MessageCase {
    std::string name;
    std::function<std::vector<Bytes>(int version)> before = {};
    std::function<Bytes(int version)> message = {};
    // Events after the set-up messages, in order.
    std::function<std::vector<std::string>(int version)> events = {};
    std::function<std::vector<Look>(int version)> looks = {};
    // Run after the set-up messages, before the message under test; what it sends is dropped.
    std::function<void(GameWire&)> prepare = {};
    // Lines the message prints on standard output, in this order (others may come between).
    std::vector<std::string> printed = {};
};

// Each of `lines` appears in `out` as a whole line, in this order.
inline ::testing::AssertionResult printedInOrder(const std::string& out,
                                                 const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        size_t found = out.find(line + "\n", at);
        while (found != std::string::npos && found > 0 && out[found - 1] != '\n')
            found = out.find(line + "\n", found + 1);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "missing or out of order: \"" << line << "\" in\n" << out;
        at = found + line.size() + 1;
    }
    return ::testing::AssertionSuccess();
}

// One row of a failure table: the message fails, the connection fails with code 18.
struct FailureCase {
    std::string name = {};
    std::function<std::vector<Bytes>(int)> before = {};
    std::function<Bytes(int)> message = {};
    // The texts reported, in order; the receive loop's "Unknown opcode." is added.
    std::vector<std::string> reports = {};
    std::vector<std::string> printed = {};
    // What stays changed (or unchanged) afterwards.
    std::function<std::vector<Look>(int)> looks = {};
    // Events after the set-up, code 18 excluded.
    std::vector<std::string> events = {};
    // The message ends here: no ping is put after it (the failing read needs the end).
    bool atEnd = false;
    // Versions the row applies to; all when null.
    std::function<bool(int)> versions = {};
    std::function<void()> prepare = {};
};

// Loads the fixture data file and leaves the world empty before and after each test.
class GameWireTest : public ::testing::Test {
protected:
    testsupport::RecordingGameMode mode;
    testsupport::ScopedGameMode current{&mode};

    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ObjectTypeRegistry* types = ObjectTypeRegistry::getInstance();
        if (!types->isLoaded) {
            const std::string dat = testsupport::gameFixtureDatBytes();
            ASSERT_TRUE(types->loadDataFileBytes(reinterpret_cast<const uint8_t*>(dat.data()), dat.size(),
                                                 testsupport::GAME_FIXTURE_DAT_VERSION));
        }
        freshWorld();
    }
    void TearDown() override
    {
        clearWorldModelForNewGame();
        ObjectTypeRegistry::getInstance()->unloadDataFile();
    }

    // The world cleared as a new game clears it, and what that clear keeps (the targets and the
    // money) reset as well.
    static void freshWorld()
    {
        clearWorldModelForNewGame();
        PlayerGlobals* player = PlayerGlobals::getInstance();
        player->attackTargetId = 0;
        player->followTargetId = 0;
        player->money = 0;
    }

    // Runs every row on every version given: a fresh connection, the set-up messages, then the
    // message under test with a ping after it in the same message: the message is accepted,
    // exactly one pong comes back (it consumed its bytes exactly), the events and the world are
    // as the row says.
    void runTable(const std::vector<MessageCase>& rows,
                  const std::vector<int>& versions = std::vector<int>(std::begin(ALL_VERSIONS),
                                                                      std::end(ALL_VERSIONS)))
    {
        for (int version : versions) {
            for (const MessageCase& row : rows) {
                SCOPED_TRACE(row.name + " on " + std::to_string(version));
                freshWorld();
                GameWire wire(version);
                ASSERT_TRUE(wire.ok());
                testing::internal::CaptureStdout();
                if (row.before)
                    wire.deliver(row.before(version));
                if (row.prepare)
                    row.prepare(wire);
                wire.sent();
                mode.clear();
                Bytes message = row.message(version);
                message.push_back(0x1E);
                wire.deliver(message);
                const std::string out = testing::internal::GetCapturedStdout();
                EXPECT_EQ(wire.connection()->getState(), STATE_CONNECTED) << out;
                EXPECT_EQ(wire.sent(), std::vector<std::string>{"1e"}) << out;
                EXPECT_EQ(mode.events, row.events(version));
                EXPECT_TRUE(printedInOrder(out, row.printed));
                if (row.looks) {
                    for (const Look& l : row.looks(version))
                        EXPECT_EQ(look(l.what, *wire.protocol()), l.text) << l.what;
                }
            }
        }
    }

    // Runs every row on every version it applies to: the set-up, then the failing message
    // (with a ping after it unless the row needs the message's end): the parser's reports and
    // the receive loop's "Unknown opcode." in order, code 18, no pong (nothing after the
    // failing opcode is parsed), the lines printed and what stays changed.
    void runFailures(const std::vector<FailureCase>& rows)
    {
        for (int version : ALL_VERSIONS) {
            for (const FailureCase& row : rows) {
                if (row.versions && !row.versions(version))
                    continue;
                SCOPED_TRACE(row.name + " on " + std::to_string(version));
                freshWorld();
                GameWire wire(version);
                ASSERT_TRUE(wire.ok());
                testing::internal::CaptureStdout();
                testing::internal::CaptureStderr();
                if (row.before)
                    wire.deliver(row.before(version));
                if (row.prepare)
                    row.prepare();
                wire.sent();
                mode.clear();
                Bytes message = row.message(version);
                if (!row.atEnd)
                    message.push_back(0x1E);
                wire.deliver(message);
                const std::string out = testing::internal::GetCapturedStdout();
                testing::internal::GetCapturedStderr();

                EXPECT_EQ(wire.connection()->getState(), STATE_ERROR);
                // Nothing after the failing opcode is parsed: the ping gets no answer.
                EXPECT_EQ(wire.sent(), std::vector<std::string>{});
                std::vector<std::string> expected = row.events;
                expected.push_back("onConnectionError|18|Failed to parse received message.");
                EXPECT_EQ(mode.events, expected);

                std::vector<std::string> reported;
                const std::string prefix = "PROTOCOL ERROR: ";
                for (size_t at = out.find(prefix); at != std::string::npos; at = out.find(prefix, at + 1)) {
                    const size_t endOfLine = out.find('\n', at);
                    reported.push_back(out.substr(at + prefix.size(), endOfLine - at - prefix.size()));
                }
                std::vector<std::string> wanted;
                for (const std::string& text : row.reports)
                    wanted.push_back(wire.protocol()->getName() + ": " + text);
                wanted.push_back(wire.protocol()->getName() + ": Unknown opcode.");
                EXPECT_EQ(reported, wanted);
                EXPECT_TRUE(printedInOrder(out, row.printed));
                if (row.looks) {
                    for (const Look& l : row.looks(version))
                        EXPECT_EQ(look(l.what, *wire.protocol()), l.text) << l.what;
                }
            }
        }
    }
};

}  // namespace gamewire

#endif
