// The player's own step in-process: a step key after a server move in another direction, drawn
// by the game world's map view on the recording engine (facing, walk offset, the view's scroll and
// the tile that draws the walker), and the server's answers that end the step: its move, its
// confirmation and its cancellation. Server messages go through the real game parser of a
// connection to the scripted server, which also checks the step requests that go out.
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "net/network_message.h"
#include "tests/support/game_messages.h"
#include "tests/ui/game/side_column_fixture.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/tile.h"

using namespace side_test;
using namespace map_test;
using testsupport::GameMessageWriter;

namespace {

const int VERSION = 854;
SDL_keysym keyOf(SDLKey sym, SDLMod mod = KMOD_NONE)
{
    SDL_keysym k{};
    k.sym = sym;
    k.mod = mod;
    return k;
}

struct Point {
    float x, y;
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

std::ostream& operator<<(std::ostream& out, const Point& p)
{
    return out << "(" << p.x << ", " << p.y << ")";
}

// The player at (100, 100, 7) on a cross of tiles, each marked by a ground of its own and one
// plain item; its speed equals the grounds', so a frame of 250 ms walks a quarter step.
class GameworldWalkTest : public SideColumnTest {
protected:
    void SetUp() override
    {
        SideColumnTest::SetUp();
        placeWorld();
    }
    void TearDown() override
    {
        frameTime = 0;
        SideColumnTest::TearDown();
    }

    // The map and the player afresh (the end of a connection clears the world model).
    void placeWorld()
    {
        resetMapWorld();
        // The tiles the player leaves and reaches, and their neighbours.
        const struct {
            uint32_t x, y, mark;
        } tiles[] = {{100, 100, 3}, {101, 100, 0}, {102, 100, 1}, {101, 99, 2}, {101, 101, 4}, {101, 98, 5},
                     {102, 99, 6},  {100, 101, 7}, {99, 99, 8},   {99, 101, 9}, {99, 100, 10}, {100, 99, 11}};
        for (const auto& t : tiles) {
            Tile* tile = tileAt(t.x, t.y, 7);
            put(tile, groundOf(t.mark));
            put(tile, PLAIN);
        }
        me = addCreature(PLAYER_ID, "me", Map::getInstance()->getTile(100, 100, 7));
        me->speed = GROUND_SPEED;
    }

    // A server message read by the game parser of the connection the world sends through.
    void serverSends(const GameMessageWriter& message)
    {
        NetworkMessage m(NetworkMessage::READABLE);
        memcpy(m.getBuffer(), message.bytes().data(), message.size());
        m.setSize(static_cast<int>(message.size()));
        captured([&] { EXPECT_TRUE(world->m_protocol->onRecv(m)); });
    }
    // The server moves the player one square and sends the strip of that step.
    void serverMoves(uint32_t fx, uint32_t fy, uint32_t tx, uint32_t ty)
    {
        GameMessageWriter m(VERSION);
        m.creatureMove(fx, fy, 7, 1, tx, ty, 7);
        const uint8_t opcode = ty < fy ? 0x65 : tx > fx ? 0x66 : ty > fy ? 0x67 : 0x68;
        m.step(opcode, 7, {});
        serverSends(m);
    }
    // One frame of the game world's map view after frameTime ms.
    void frame(uint32_t ms)
    {
        frameTime = ms;
        engine->clearCalls();
        world->m_mapUI.renderScene();
    }
    std::vector<RecordedCall> blitsOf(int sprite) const
    {
        std::vector<RecordedCall> out;
        for (const RecordedCall& c : engine->callsOf(RecordedCall::STRETCH_BLIT))
            if (c.index == sprite)
                out.push_back(c);
        return out;
    }
    // Where the last frame drew a sprite (it must be drawn once).
    Point at(int sprite) const
    {
        const std::vector<RecordedCall> drawn = blitsOf(sprite);
        EXPECT_EQ(drawn.size(), 1u) << "sprite " << sprite;
        return drawn.empty() ? Point{-1, -1} : Point{drawn[0].x, drawn[0].y};
    }
    // The player's sprite in the last frame: its direction (the outfit's sprite of the direction).
    int facing() const
    {
        int found = -1;
        for (int d = 0; d < 4; ++d)
            if (!blitsOf(OUTFIT_SPRITE + d).empty())
                found = found == -1 ? d : -2;
        return found;
    }
    // The mark of the tile that drew the player in the last frame: the last ground drawn before it,
    // with that tile's own item between them.
    int drawer() const
    {
        int mark = -1;
        int itemsSince = 0;
        for (const RecordedCall& c : engine->callsOf(RecordedCall::STRETCH_BLIT)) {
            if (c.index >= OUTFIT_SPRITE && c.index < OUTFIT_SPRITE + 4)
                return itemsSince == 1 ? mark : -1;
            if (c.index >= groundSprite(0) && c.index <= groundSprite(15)) {
                mark = c.index - groundSprite(0);
                itemsSince = 0;
            } else if (c.index == itemSprite(PLAIN)) {
                ++itemsSince;
            }
        }
        return -1;
    }

    Creature* me = nullptr;
};

}  // namespace

// The server moves the player east; then Up steps north. While the step waits for the server the
// player faces north, is drawn by the tile it leaves, and the view scrolls down under it by the
// quarter cell of each frame; the server's move north then hands the step to the new tile, with
// the progress kept, so the player stays where it was drawn and the scroll goes on.
TEST_F(GameworldWalkTest, AStepKeyWalksItsOwnWayAfterAServerMove)
{
    Point standing{};  // where the player's tile and the player are drawn while it stands
    float cell = 0;  // the view's tile size
    const std::vector<Step> steps = {
        {"the server moves the player east",
         [&] {
             serverMoves(100, 100, 101, 100);
             EXPECT_EQ(me->walkDirection, 1u);
             EXPECT_EQ(me->m_walkProgress, 0.0f);
             frame(1000);
             EXPECT_EQ(me->m_walkProgress, 1.0f);
             frame(0);
             standing = at(groundSprite(0));
             cell = at(groundSprite(1)).x - standing.x;
             EXPECT_GT(cell, 0);
             EXPECT_EQ(at(groundSprite(2)), (Point{standing.x, standing.y - cell}));
             EXPECT_EQ(at(OUTFIT_SPRITE + 1), standing);
             EXPECT_EQ(drawer(), 0);
         },
         ""},
        {"Up steps north", [&] { EXPECT_TRUE(world->onSpecialKey(keyOf(SDLK_UP))); }, "65"},
        {"the step's frames",
         [&] {
             EXPECT_EQ(me->walkDirection, 0u);
             EXPECT_EQ(me->lookDirection, 0u);
             EXPECT_TRUE(me->m_stepPending);
             // Each frame is drawn at the progress it starts with; the view moves down under the
             // player by that part of a cell.
             for (float progress : {0.0f, 0.25f, 0.5f}) {
                 SCOPED_TRACE(progress);
                 EXPECT_EQ(me->m_walkProgress, progress);
                 frame(250);
                 const float scroll = progress * cell;
                 EXPECT_EQ(facing(), 0);
                 EXPECT_EQ(at(groundSprite(0)), (Point{standing.x, standing.y + scroll}));
                 EXPECT_EQ(at(groundSprite(2)), (Point{standing.x, standing.y - cell + scroll}));
                 EXPECT_EQ(at(OUTFIT_SPRITE), standing) << "the player stays in the centre";
                 EXPECT_EQ(drawer(), 0) << "the tile it leaves";
             }
             EXPECT_EQ(me->m_walkProgress, 0.75f);
         },
         ""},
        {"a step key while the step waits", [&] { EXPECT_TRUE(world->onSpecialKey(keyOf(SDLK_RIGHT))); }, ""},
        {"the server's move north",
         [&] {
             EXPECT_EQ(me->walkDirection, 0u) << "the waiting step's key changed nothing";
             serverMoves(101, 100, 101, 99);
             EXPECT_FALSE(me->m_stepPending);
             EXPECT_EQ(me->m_walkProgress, 0.75f) << "the step on screen runs on";
             frame(250);
             EXPECT_EQ(facing(), 0);
             EXPECT_EQ(at(OUTFIT_SPRITE), standing);
             // The new centre is the tile reached, a quarter cell above the centre; the one left
             // lies a cell lower.
             EXPECT_EQ(at(groundSprite(2)), (Point{standing.x, standing.y - cell / 4}));
             EXPECT_EQ(at(groundSprite(0)), (Point{standing.x, standing.y - cell / 4 + cell}));
             EXPECT_EQ(drawer(), 0) << "the tile below draws a walker going north";
             EXPECT_EQ(me->m_walkProgress, 1.0f);
             frame(0);
             EXPECT_EQ(at(groundSprite(2)), standing);
             EXPECT_EQ(drawer(), 2);
         },
         ""},
    };
    expectRequests(VERSION, steps);
}

// How the step ends decides when the next one may start: the server's move keeps the progress of
// the step on screen, its confirmation only clears the flag (the next key waits until the step has
// been drawn to its end), its cancellation puts the player back on its tile at once.
TEST_F(GameworldWalkTest, TheServersAnswerEndsTheStepAndTheNextStepStarts)
{
    enum Answer { MOVE, CONFIRM, CANCEL };
    const struct Case {
        const char* name;
        Answer answer;
        float progressAfter;  // the step's progress after 250 ms and the answer
        bool nextRefused;  // a key right after the answer reports "Sorry, not possible"
    } cases[] = {
        {"the server's move", MOVE, 0.25f, true},
        {"the step confirmed", CONFIRM, 0.25f, true},
        {"the step cancelled", CANCEL, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with the player standing on (100, 100).
        placeWorld();
        world->m_bottomText.m_timeLeft = 0;
        const std::vector<Step> steps = {
            {"Right steps east", [&] { EXPECT_TRUE(world->onSpecialKey(keyOf(SDLK_RIGHT))); }, "66"},
            {"the answer",
             [&] {
                 frame(250);
                 if (c.answer == MOVE) {
                     serverMoves(100, 100, 101, 100);
                 } else if (c.answer == CONFIRM) {
                     GameMessageWriter m(VERSION);
                     m.step(0x66, 7, {});
                     serverSends(m);
                 } else {
                     GameMessageWriter m(VERSION);
                     m.u8(0xB5).u8(1);
                     serverSends(m);
                 }
                 EXPECT_FALSE(me->m_stepPending);
                 EXPECT_EQ(me->m_walkProgress, c.progressAfter);
             },
             ""},
            {"Down right after", [&] { EXPECT_TRUE(world->onSpecialKey(keyOf(SDLK_DOWN))); },
             c.nextRefused ? "" : "67"},
            {"Down once the step has been drawn to its end",
             [&] {
                 EXPECT_EQ(world->m_bottomText.m_timeLeft > 0, c.nextRefused);
                 if (c.nextRefused) {
                     EXPECT_EQ(world->m_bottomText.m_text, "Sorry, not possible");
                     frame(1000);
                     EXPECT_EQ(me->m_walkProgress, 1.0f);
                     EXPECT_TRUE(world->onSpecialKey(keyOf(SDLK_DOWN)));
                 }
                 EXPECT_TRUE(me->m_stepPending);
                 EXPECT_EQ(me->m_walkProgress, 0.0f);
                 EXPECT_EQ(me->walkDirection, 2u);
             },
             c.nextRefused ? "67" : ""},
        };
        expectRequests(VERSION, steps);
    }
}

// Each step key stores its direction as the walk direction, a diagonal one as east or west, and
// sends its step; a turn (Ctrl) changes only the facing.
TEST_F(GameworldWalkTest, TheStepKeysStoreTheirWalkDirection)
{
    const struct Case {
        const char* name;
        SDL_keysym key;
        uint32_t walk, look;
        bool steps;
        const char* request;
    } cases[] = {
        {"Up", keyOf(SDLK_UP), 0, 0, true, "65"},
        {"Right", keyOf(SDLK_RIGHT), 1, 1, true, "66"},
        {"Down", keyOf(SDLK_DOWN), 2, 2, true, "67"},
        {"Left", keyOf(SDLK_LEFT), 3, 3, true, "68"},
        {"keypad 9, north-east", keyOf(SDLK_KP9), 1, 1, true, "6a"},
        {"keypad 7, north-west", keyOf(SDLK_KP7), 3, 3, true, "6d"},
        {"keypad 3, south-east", keyOf(SDLK_KP3), 1, 1, true, "6b"},
        {"keypad 1, south-west", keyOf(SDLK_KP1), 3, 3, true, "6c"},
        {"Ctrl+Up turns", keyOf(SDLK_UP, KMOD_LCTRL), 2, 0, false, "6f"},
        {"Ctrl+keypad 9 turns locally", keyOf(SDLK_KP9, KMOD_RCTRL), 2, 1, false, ""},
    };
    std::vector<Step> steps;
    for (const Case& c : cases)
        steps.push_back({c.name,
                         [&] {
                             me->walkDirection = me->lookDirection = 2;
                             me->m_walkProgress = 1.0f;
                             me->m_stepPending = false;
                             EXPECT_TRUE(world->onSpecialKey(c.key));
                             EXPECT_EQ(me->walkDirection, c.walk);
                             EXPECT_EQ(me->lookDirection, c.look);
                             EXPECT_EQ(me->m_stepPending, c.steps);
                             EXPECT_EQ(me->m_walkProgress, c.steps ? 0.0f : 1.0f);
                         },
                         c.request});
    expectRequests(VERSION, steps);
}
