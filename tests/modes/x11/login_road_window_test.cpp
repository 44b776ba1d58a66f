// The login road in the real binary on the sample data, in a window of the test display: keys
// and clicks by xdotool, the scripted server on 127.0.0.1 (one port serves the login, then the
// game server that the character list names), each run in its own working folder. What the user
// sees is read from screenshots by the glyphs of the sample fonts; what goes over the wire, from
// the server's record of the frames.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/secret_store.h"
#include "render/sprite_sdl.h"
#include "render/zunt_font.h"
#include "tests/modes/x11/client_driver.h"
#include "tests/net/test_protocol.h"
#include "tests/support/private_session.h"
#include "tests/support/scripted_server.h"

using namespace modes_x11;
using namespace testsupport;

namespace {

// Compared with whole lines of the client's error output by countLines, so it has to be the
// complete line and not just a part of it.
const char* const WARNING_LINE = "Warning: Support for this client version is only experimental.";
// The client-machine block of the 8.50 and later login.
const char* const SYSTEM_BLOCK =
    "2c555341fe1f045e084010003936353000000000001144060906092200000034383030205345524900048007"
    "38043c";

// Writes a 16-bit number as hex with the low byte first, as the packets carry it: 7171 is 0x1c03
// and gives "031c", 760 is 0x02f8 and gives "f802". Bits above the sixteenth are dropped.
std::string u16(unsigned v)
{
    // Four digits and the closing zero.
    char hex[5];
    snprintf(hex, sizeof hex, "%02x%02x", v & 0xFF, (v >> 8) & 0xFF);
    return hex;
}

// A character of the login server's list: the address as its four octets in order, the port as
// hex, "PORT" for the scripted server's own.
struct Character {
    const char* name;
    const char* world;
    const char* address;
    // Pasted into the message as it stands, so a real port has to go through u16 first; "PORT" is
    // left for the scripted server to fill in, since its port is not known when the script is
    // written.
    std::string port;
};

// Builds the message as hex text: the byte 64, a one-byte count, the entries in list order and the
// premium days. Three characters and 30 days begin with "6403" and end with "1e00"; an empty list
// is just "6400" and the days.
std::string charlistMessage(const std::vector<Character>& list, unsigned premiumDays = 30)
{
    // Room for two hex digits only, so the list must stay at 255 characters or fewer.
    char count[3];
    snprintf(count, sizeof count, "%02x", unsigned(list.size()));
    std::string body = std::string("64") + count;
    for (const Character& c : list)
        body += str(c.name) + str(c.world) + c.address + c.port;
    return body + u16(premiumDays);
}

// Anna and Bert play elsewhere; Cleo, the third, on this server.
std::vector<Character> threeCharacters(const std::string& cleoPort = "PORT")
{
    return {{"Anna", "Alpha", "0a000001", u16(7171)},
            {"Bert", "Beta", "0a000002", u16(7172)},
            {"Cleo", "Gamma", "7f000001", cleoPort}};
}

const char* const ENTER_GAME_MESSAGE = "0a"
                                       "10000010"
                                       "3200"
                                       "00";

// A configuration file: with a file every key it leaves out reads as empty or 0.
std::string config(uint16_t port, int protocol, const std::string& more = "", bool qxkey = true)
{
    // The extra text is appended after the [network] keys, so it has to open with its own section
    // header. Protocol 0 leaves the version to be found from the data files.
    return "[network]\r\nserver=\"127.0.0.1\"\r\nport=\"" + std::to_string(port) + "\"\r\nprotocol=\"" +
           std::to_string(protocol) + "\"\r\nqxkey=\"" + (qxkey ? "1" : "0") + "\"\r\n" + more;
}

// The first four bytes of a data file of the run, as hex.
std::string signature(ClientRun& run, const char* file)
{
    // A file shorter than four bytes gives a shorter string, and an empty one gives an empty
    // string, so a comparison with a packet then fails on length.
    const std::string bytes = readFile(run.dir.file(file)).substr(0, 4);
    return toHex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void writeSignature(ClientRun& run, const char* file, uint32_t value)
{
    // Opening for both reading and writing keeps the rest of the file; opening for output alone
    // would cut it to nothing. A file that does not exist is not created.
    std::fstream f(run.dir.file(file), std::ios::binary | std::ios::in | std::ios::out);
    // Low byte first, whatever the byte order of the machine.
    const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
    f.write(bytes, 4);
}

int countLines(const std::string& log, const std::string& line)
{
    int n = 0;
    // The whole line has to be equal; a longer line that merely contains the text does not count.
    // Use countText for parts of lines.
    for (const std::string& l : linesOf(log))
        n += l == line;
    return n;
}

int countText(const std::string& log, const std::string& part)
{
    int n = 0;
    // The search resumes one character after the last hit, so overlapping occurrences are counted
    // too.
    for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1))
        ++n;
    return n;
}

// The lines, each found at or after the previous one.
void expectInOrder(const std::string& log, const std::vector<std::string>& order)
{
    const std::vector<std::string> lines = linesOf(log);
    auto at = lines.begin();
    for (const std::string& line : order) {
        // The search starts at the line just matched, not after it, so naming the same line twice
        // in a row is satisfied by a single occurrence in the log.
        at = std::find(at, lines.end(), line);
        // A failed ASSERT returns from this helper only; the test that called it goes on with its
        // next check.
        ASSERT_NE(at, lines.end()) << "missing or out of order: " << line << "\n" << log;
    }
}

// Every pixel that differs from the idle menu lies inside the rectangle: nothing that left the
// screen is still in the picture.
void expectChangesWithin(const Image& idle, const Image& now, Box within)
{
    const Box box = changed(idle, now);
    // A picture equal to the idle one fails here, so a shot taken before anything appeared cannot
    // pass as one with no stray changes.
    EXPECT_FALSE(box.empty());
    EXPECT_TRUE(box.left >= within.left && box.top >= within.top && box.right <= within.right &&
                box.bottom <= within.bottom)
        << "changed " << box.left << "," << box.top << " to " << box.right << "," << box.bottom;
}

// Where the character list window and the waiting boxes sit on the 656 x 520 screen.
const Box LIST_WINDOW{205, 115, 455, 425};
const Box WAITING_BOX{100, 215, 560, 320};

// One login road: the client, its scripted server and what the screen shows.
class LoginRoad : public ClientRoad {
protected:
    // A frame that shows the text in that font, waited for; false when none came.
    static bool waitToSee(ClientRun& run, const std::string& name, const std::string& text, ZUNTFont& font,
                          Image* frame = nullptr)
    {
        const Word word = wordOf(text, font);
        // The picture comes back whether or not the word turned up, so the word is looked for once
        // more to get the answer.
        Image shot = settle(run, name, [&](const Image& now) { return shows(now, word); });
        const bool seen = shows(shot, word);
        // Filled in on failure as well, so the caller must test the result before relying on what
        // the frame shows.
        if (frame)
            *frame = shot;
        return seen;
    }
    static bool loginWindowUp(const Image& shot, ClientRun& run)
    {
        // Either caption will do, because the same helper serves runs that log in with an account
        // name and runs that use an account number.
        return shows(shot, wordOf("Account name:", fonts(run).aa)) ||
               shows(shot, wordOf("Account number:", fonts(run).aa));
    }
    static bool listUp(const Image& shot, ClientRun& run)
    {
        return shows(shot, wordOf("Select character:", fonts(run).aa));
    }
    static bool titled(const Image& shot, ClientRun& run, const std::string& title)
    {
        return shows(shot, wordOf(title, fonts(run).system));
    }
    // Every line of a message box's text is on the screen.
    static void expectLines(const Image& shot, ClientRun& run, const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines)
            EXPECT_TRUE(shows(shot, wordOf(line, fonts(run).system))) << line;
    }

    // Return on "Enter Game", the account and password typed, Return in the password box.
    static void logIn(ClientRun& run, const std::string& account, const std::string& password = "secret")
    {
        // The pointer is parked at 600,20, which lies outside both LIST_WINDOW and WAITING_BOX,
        // before the keyboard takes over.
        xdotool(run, {"mousemove", "600", "20"});
        pause(300);
        key(run, "Return");
        Image shot = settle(run, "login", [&](const Image& now) { return loginWindowUp(now, run); });
        // On failure nothing is typed and only logIn returns; the caller runs on and its own wait
        // for the next window fails in turn.
        ASSERT_TRUE(loginWindowUp(shot, run)) << "the login window";
        typeText(run, account);
        key(run, "Tab");
        typeText(run, password);
        key(run, "Return");
    }
    // A click on the word, drawn in that font, where the screen shows it.
    static bool clickWord(ClientRun& run, const std::string& text, ZUNTFont& font)
    {
        // The font is part of the search: the same letters drawn in another font have other glyphs
        // and are not found. Ok is looked for in the system font, but the list's Cancel in the
        // mini font.
        const Word word = wordOf(text, font);
        const Image shot = settle(run, "before_click", [&](const Image& now) { return shows(now, word); });
        int x = 0, y = 0;
        if (!findWord(shot, word, x, y))
            return false;
        // findWord gives the corner of the word; four pixels right and down puts the click on the
        // letters instead of on their edge. When the word is absent nothing is clicked and the
        // result is false.
        click(run, x + 4, y + 4);
        return true;
    }
    static void kill9(ClientRun& run)
    {
        // The guard matters: kill with pid 0 would signal the test's own process group, and with
        // -1 every process it may signal. SIGKILL cannot be caught, so a run ended this way is not
        // checked for exit code 0.
        if (run.pid > 0)
            kill(run.pid, SIGKILL);
    }
};

}  // namespace

// Three versions, one road each: 7.60 with its packets byte for byte, 8.10 with the project's own
// key (the server deciphers both RSA blocks with its private half), and the sample data's 8.54
// found from the files (checksums, the client-machine block, the challenge answered). The third
// character's game server is reached, and the enter-game message switches to the game world.
TEST_F(LoginRoad, ThreeVersionsFromReturnToTheGameWorld)
{
    struct Case {
        const char* name;
        // What the configuration says, while version below is what the packets must carry. They
        // differ in the last case, where 0 in the file has to lead to 854.
        int protocol;
        bool qxkey;
        int version;
        const char* account;
        // 123456 is 0x0001e240, sent as four bytes with the low one first: 40 e2 01 00. Null means
        // that the account travels as a string, whose hex is then built with str().
        const char* accountHex;  // as the login packets carry it
    } cases[] = {
        {"7.60", 760, true, 760, "123456", "40e20100"},
        {"8.10, the project's key", 810, false, 810, "123456", "40e20100"},
        {"8.54 from the data files", 0, true, 854, "hero7", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Of the three cases only 8.54 has checksums; both connections of a road follow the same
        // rule.
        const bool checksum = c.version >= 830;
        const std::string rsaKey = c.qxkey ? "key2" : "key1";
        const std::string account = c.accountHex ? c.accountHex : str(c.account);
        ServerScript script;
        script.connection(checksum);
        // The 17 is the number of clear bytes before the RSA block: 3 fixed bytes, 2 of version
        // and 4 for each of the three file signatures. The 7.60 packet has no RSA block and is
        // taken whole.
        if (c.version > 760)
            script.recv(17, rsaKey, true);
        else
            script.recv();
        script.send(charlistMessage(threeCharacters())).waitClose(60);
        script.connection(checksum);
        // The server speaks first here, before it has received anything from the client. The five
        // bytes after 1f have to come back inside the client's RSA block.
        if (c.version >= 841)
            script.send("1f"
                        "11223344"
                        "55");
        // Five clear bytes this time, the 3 fixed ones and the version, since the game login
        // carries no file signatures.
        if (c.version > 760)
            script.recv(5, rsaKey, true);
        else
            script.recv();
        // The two seconds keep the waiting box on the screen long enough to be captured; an
        // immediate answer could replace it before the screenshot.
        script.sleep(2).send(ENTER_GAME_MESSAGE).waitClose(60);
        ScriptedServer server;
        // The server has to be started before the configuration is written, because the
        // configuration takes its port from it.
        ASSERT_TRUE(server.start(script));

        ClientRun run;
        run.minWidth = 656;
        run.errorsApart = true;
        run.config = config(server.port(), c.protocol, "", c.qxkey);
        // For 7.60 one warning box comes at the login and one at the game server, and each must be
        // closed before the road goes on. The other two cases expect none.
        const int warnings = c.version <= 780 ? 2 : 0;
        std::string dat, spr, pic;
        // A failed ASSERT in here leaves only this function, so the checks after runClient still
        // run and may report follow-up failures.
        run.whileRunning = [&](ClientRun& r) {
            // The expected signatures are read from the run's own files, so the packet checks
            // follow the sample data and hold no fixed values for them.
            dat = signature(r, "Lumeth.dat");
            spr = signature(r, "Lumeth.spr");
            pic = signature(r, "Lumeth.pic");
            logIn(r, c.account);
            if (warnings) {
                EXPECT_TRUE(closeNativeBox(r, "Warning")) << "at the login";
            }
            Image list;
            ASSERT_TRUE(waitToSee(r, std::string("list_") + c.name, "Cleo (Gamma)", fonts(r).aa, &list));
            EXPECT_TRUE(shows(list, wordOf("Anna (Alpha)", fonts(r).aa)));
            // The comparison is with r.shot, the picture of the idle menu, so remains of the login
            // window outside the list's rectangle would fail here.
            expectChangesWithin(r.shot, list, LIST_WINDOW);
            // From the first entry two steps down reach Cleo, the only one whose address leads to
            // this server.
            key(r, "Down");
            key(r, "Down");
            key(r, "Return");
            if (warnings) {
                EXPECT_TRUE(closeNativeBox(r, "Warning")) << "at the game server";
            }
            Image waiting;
            EXPECT_TRUE(waitToSee(r, std::string("game_wait_") + c.name,
                                  "Connecting to the game world. Please wait.", fonts(r).system, &waiting));
            expectChangesWithin(r.shot, waiting, WAITING_BOX);
            // The line break is part of the text, so the line "Entered game" cannot satisfy the
            // wait in place of "Entered".
            EXPECT_TRUE(waitForLog(r, "Entered\n"));
            capture(r, std::string("entered_") + c.name);
            kill9(r);
        };
        runClient(run);
        ASSERT_TRUE(run.found) << run.log;
        EXPECT_EQ(countLines(run.errors, WARNING_LINE), warnings) << run.errors;
        expectInOrder(run.log, {"Destroying connection from main menu for entering game",
                                "Logging into gameworld server", "Destroying list",
                                "Destroying character list...", "...Done!", "Destroyed list",
                                "Destroyed winCharlist", "Entering gameworld", "Entered", "Entered game"});

        ASSERT_TRUE(server.finish()) << server.resultText();
        ASSERT_EQ(server.connections().size(), 2u) << server.resultText();
        const ServerConnection& login = server.connections()[0];
        const ServerConnection& game = server.connections()[1];
        ASSERT_EQ(login.frames.size(), 1u) << login.error;
        ASSERT_EQ(game.frames.size(), 1u) << game.error;
        EXPECT_TRUE(login.clientClosed);
        EXPECT_TRUE(login.trailing.empty()) << toHex(login.trailing);
        EXPECT_TRUE(login.frames[0].checksumOk);
        EXPECT_TRUE(game.frames[0].checksumOk);
        const std::string version = u16(unsigned(c.version));
        const std::string loginPlain = toHex(login.frames[0].plain);
        const std::string gamePlain = toHex(game.frames[0].plain);
        // Without encryption the whole packet can be compared: 760 appears as f802, and the
        // account, name and password follow in clear. The checks further down need an RSA block,
        // so this case stops here.
        if (c.version == 760) {
            EXPECT_EQ(loginPlain, "010200f802" + dat + spr + pic + account + str("secret"));
            EXPECT_EQ(gamePlain, "0a0200f80200" + account + str("Cleo") + str("secret"));
            continue;
        }
        // 34 hex digits are the 17 clear bytes; the encrypted block of 128 bytes follows, which
        // makes the whole packet 290 digits long. The game login has 5 clear bytes and 266 digits.
        EXPECT_EQ(loginPlain.substr(0, 34), "010200" + version + dat + spr + pic);
        EXPECT_EQ(loginPlain.size(), 2u * (17 + 128));
        EXPECT_EQ(gamePlain.substr(0, 10), "0a0200" + version);
        EXPECT_EQ(gamePlain.size(), 2u * (5 + 128));
        const std::string loginBlock = toHex(login.frames[0].rsaPlain);
        const std::string gameBlock = toHex(game.frames[0].rsaPlain);
        // A deciphered block starts with a zero byte, then 16 bytes of key, then the fields. In
        // hex digits the key is at 2 to 33 and the fields begin at 34, the offset used in all the
        // checks on these blocks.
        EXPECT_EQ(loginBlock.substr(0, 2), "00");
        const std::string system = c.version >= 850 ? SYSTEM_BLOCK : "";
        // The 16 is the length of str("secret") in hex digits: 2 length bytes and 6 letters. Only
        // the compared part is cut out, since the block is longer than its fields.
        EXPECT_EQ(loginBlock.substr(34, account.size() + 16 + system.size()),
                  account + str("secret") + system);
        EXPECT_EQ(gameBlock.substr(0, 2), "00");
        const std::string challenge = c.version >= 841 ? "1122334455" : "";
        // The byte 00 that stands before the account in the 7.60 game packet is inside the
        // encrypted block here, and the challenge, if there was one, comes last.
        const std::string gameFields = "00" + account + str("Cleo") + str("secret") + challenge;
        EXPECT_EQ(gameBlock.substr(34, gameFields.size()), gameFields);
        EXPECT_NE(loginBlock.substr(2, 32), gameBlock.substr(2, 32)) << "a fresh key for each login";
    }
}

// The message of the day: none shows the list at once; a new number saves the configuration
// while its box is up and its Ok (a click, or Return) shows the list and connects nowhere; the
// known number shows no box.
TEST_F(LoginRoad, MessageOfTheDay)
{
    struct Case {
        const char* name;
        // The digits before the first line break are the message's number and the rest is the
        // text, so "7\nWelcome..." is number 7 with two lines.
        const char* motd;  // the message, or none
        // The number already in the configuration: 3 differs from the message's 7, so the box is
        // shown; 7 is equal, so it is not.
        int savedNumber;
        // Empty also means that no box is expected, and the run goes straight on to wait for the
        // list.
        const char* close;  // "click", "Return" or nothing
    } cases[] = {
        {"none", nullptr, 0, ""},
        {"new, Ok clicked", "7\nWelcome to Lumeth!\nHave a nice day.", 3, "click"},
        {"new, Return", "7\nWelcome to Lumeth!\nHave a nice day.", 3, "Return"},
        {"known", "7\nWelcome to Lumeth!\nHave a nice day.", 7, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerScript script;
        // The message, when there is one, goes out in the same send as the character list, so the
        // client needs nothing more from the server to show the list once the box is closed.
        script.connection(true)
            .recv(17, "key2", true)
            .send((c.motd ? "14" + str(c.motd) : std::string()) + charlistMessage(threeCharacters()))
            .waitClose(60);
        ScriptedServer server;
        ASSERT_TRUE(server.start(script));
        ClientRun run;
        run.minWidth = 656;
        run.config =
            config(server.port(), 0, "[client]\r\nmotdnum=\"" + std::to_string(c.savedNumber) + "\"\r\n");
        const std::string close = c.close;
        run.whileRunning = [&](ClientRun& r) {
            logIn(r, "hero");
            const std::string shown = std::string("motd_") + c.name;
            if (!close.empty()) {
                Image box;
                ASSERT_TRUE(waitToSee(r, shown, "Message of the Day", fonts(r).system, &box));
                expectLines(box, r, {"Welcome to Lumeth!", "Have a nice day."});
                EXPECT_FALSE(listUp(box, r)) << "the list waits for the box's Ok";
                // Read while the box is still open, which proves that the save does not wait for
                // Ok. The line break of the text is stored as <br>, so that the value stays on one
                // line.
                const std::string saved = readFile(r.dir.file("zunt.cfg"));
                EXPECT_NE(saved.find("motdnum=\"7\""), std::string::npos) << saved;
                EXPECT_NE(saved.find("motdtext=\"Welcome to Lumeth!<br>Have a nice day.\""),
                          std::string::npos)
                    << saved;
                if (close == "click")
                    EXPECT_TRUE(clickWord(r, "Ok", fonts(r).system));
                else
                    key(r, "Return");
            }
            Image list = settle(r, shown + "_list", [&](const Image& now) { return listUp(now, r); });
            EXPECT_TRUE(listUp(list, r));
            EXPECT_TRUE(shows(list, wordOf("Anna (Alpha)", fonts(r).aa)));
            // Run after the box has closed, so it also checks that the box left no pixels outside
            // the list.
            expectChangesWithin(r.shot, list, LIST_WINDOW);
            // Leaves time for an unwanted game connection to start and reach the log before the
            // counts of 0 below are taken.
            pause(1000);
        };
        runClient(run);
        ASSERT_TRUE(run.found) << run.log;
        EXPECT_TRUE(exitedWithZero(run)) << run.log;
        EXPECT_EQ(countText(run.log, "Motd numbers matching, not displaying motd."),
                  c.savedNumber == 7 ? 1 : 0);
        EXPECT_EQ(countText(run.log, "entering game"), 0) << "no game connection\n" << run.log;
        EXPECT_EQ(countText(run.log, "Logging into gameworld server"), 0);
        ASSERT_TRUE(server.finish()) << server.resultText();
    }
}

// The login window is filled from the saved account and the password in the secret store, both
// masked; Return in the account box logs in with them.
TEST_F(LoginRoad, TheSavedAccountAndPasswordFillTheLoginWindow)
{
    // The session bus has to be set up before the password is stored, and the client is started
    // later still, so that it finds what the test has put there.
    ASSERT_TRUE(test_support::useOwnSessionBus());
    ASSERT_TRUE(SecretStore::store("123456", "secret"));
    ServerScript script;
    // The login gets no answer, since only the client's packet is of interest. Version 8.10 has no
    // checksum, hence false.
    script.connection(false).recv(17, "key2", true).close();
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));
    ClientRun run;
    run.minWidth = 656;
    run.config = config(server.port(), 810, "[login]\r\naccount=\"123456\"\r\nsaveaccount=\"1\"\r\n");
    run.whileRunning = [&](ClientRun& r) {
        xdotool(r, {"mousemove", "600", "20"});
        pause(300);
        key(r, "Return");
        Image shot = settle(r, "prefilled", [&](const Image& now) { return loginWindowUp(now, r); });
        ASSERT_TRUE(shows(shot, wordOf("Account number:", fonts(r).aa)));
        // "123456" and "secret" both have six characters, so one row of six stars stands for
        // either.
        const Word stars = wordOf("******", fonts(r).system);
        int x = 0, y = 0;
        ASSERT_TRUE(findWord(shot, stars, x, y)) << "the account, masked";
        int x2 = 0, y2 = 0;
        // The search is limited to a strip 20 to 40 pixels below the first hit and at nearly the
        // same left edge; a search of the whole picture would just find the account's stars again.
        EXPECT_TRUE(findWord(shot, stars, x2, y2, Box{x - 2, y + 20, x + 3, y + 40}))
            << "the password, masked";
        EXPECT_FALSE(shows(shot, wordOf("123456", fonts(r).system))) << "no account in the clear";
        key(r, "Return");
        // Gives the client time to send its login before the run ends.
        pause(1500);
    };
    runClient(run);
    // Done before the first ASSERT that follows the run, as a failed one would return from the
    // test and leave the password stored.
    SecretStore::clear();
    ASSERT_TRUE(run.found) << run.log;
    ASSERT_TRUE(server.finish()) << server.resultText();
    ASSERT_EQ(server.connections().size(), 1u);
    ASSERT_EQ(server.connections()[0].frames.size(), 1u) << server.connections()[0].error;
    EXPECT_EQ(toHex(server.connections()[0].frames[0].rsaPlain).substr(34, 8 + 16),
              "40e20100" + str("secret"));
}

// Every way the road ends short of the game, and where the box's Ok leads.
TEST_F(LoginRoad, ErrorsAndWhereTheirOkLeads)
{
    // Serves two cases: as the configured login port when no login server is wanted, and as the
    // game port of the first character in nobodyFirst.
    const uint16_t nobody = unusedPort();
    const std::vector<Character> nobodyFirst = {{"Anna", "Alpha", "7f000001", u16(nobody)},
                                                {"Bert", "Beta", "0a000002", u16(7172)}};
    struct Case {
        const char* name;
        // Each string is sent as a message of its own, in order, once the login packet has
        // arrived.
        std::vector<std::string> loginReply;  // none: nothing listens on the login port
        std::vector<std::string> gameReply;  // none: no game server
        std::function<void(ClientRun&)> act;  // from the login's Ok on
        // Parts of log lines that must not occur at all, not whole lines.
        std::vector<const char*> notInLog;
    };
    // Makes the action for a case and does not run it: wait for the titled box, check its lines,
    // close it with a click or Return, then hand over to the follow-up. The arguments are captured
    // by copy because the action runs long after this call has returned.
    auto boxThenOk = [](const char* title, std::vector<std::string> lines, bool click,
                        std::function<void(ClientRun&, const Image&)> after) {
        return [=](ClientRun& r) {
            Image box;
            ASSERT_TRUE(waitToSee(r, std::string("box_") + title, title, fonts(r).system, &box));
            expectLines(box, r, lines);
            if (click)
                EXPECT_TRUE(clickWord(r, "Ok", fonts(r).system));
            else
                key(r, "Return");
            // The follow-up must not start while the box is still up, or its key press would go to
            // the box; so the title has to be gone first.
            Image closed = settle(r, std::string("closed_") + title,
                                  [&](const Image& now) { return !titled(now, r, title); });
            EXPECT_FALSE(titled(closed, r, title)) << "Ok closed it";
            after(r, closed);
        };
    };
    // Nothing is clicked beforehand, so the window opens only if the focus has returned to the
    // button by itself.
    auto enterGameFocused = [](ClientRun& r, const Image&) {
        key(r, "Return");
        Image shot = settle(r, "login_again", [&](const Image& now) { return loginWindowUp(now, r); });
        EXPECT_TRUE(loginWindowUp(shot, r)) << "Return on \"Enter Game\" opens the login window again";
    };
    auto listAgain = [](ClientRun& r, const Image&) {
        Image shot = settle(r, "list_again", [&](const Image& now) { return listUp(now, r); });
        EXPECT_TRUE(listUp(shot, r)) << "the list is shown again";
    };
    auto nothing = [](ClientRun&, const Image&) {};
    const std::string refused = "Account name or password is not correct.";
    const std::string maintenance = "The server is down for maintenance.";
    Case cases[] = {
        {"login refused",
         {"0a" + str(refused)},
         {},
         boxThenOk("Error", {refused}, false, enterGameFocused),
         {}},
        {"information",
         {"0b" + str(maintenance)},
         {},
         boxThenOk("Information", {maintenance}, false, nothing),
         {}},
        {"no login server",
         {},
         {},
         [&](ClientRun& r) {
             Image box;
             ASSERT_TRUE(
                 waitToSee(r, "no_server", "Cannot connect to a login server.", fonts(r).system, &box));
             EXPECT_TRUE(titled(box, r, "Error"));
             // Either wording of the failure is accepted, which is why this case does not use
             // boxThenOk: that demands every line it is given.
             EXPECT_TRUE(shows(box, wordOf("Error: Could not connect to server. Is the server running?",
                                           fonts(r).system)) ||
                         shows(box, wordOf("Error: Cannot connect.", fonts(r).system)));
             EXPECT_TRUE(clickWord(r, "Ok", fonts(r).system));
             Image closed = settle(r, "no_server_closed", [&](const Image& now) {
                 return !shows(now, wordOf("Cannot connect to a login server.", fonts(r).system));
             });
             EXPECT_FALSE(shows(closed, wordOf("Cannot connect to a login server.", fonts(r).system)));
         },
         {}},
        {"game server gone after a message of the day",
         {"14" + str("9\nThe game servers restart at noon.") + charlistMessage(nobodyFirst)},
         {},
         [&](ClientRun& r) {
             ASSERT_TRUE(waitToSee(r, "motd_first", "Message of the Day", fonts(r).system));
             key(r, "Return");
             Image list = settle(r, "motd_list", [&](const Image& now) { return listUp(now, r); });
             ASSERT_TRUE(listUp(list, r));
             // Without a Down the first entry is chosen, Anna, whose address is this machine and
             // whose port has no listener, so the connection fails.
             key(r, "Return");
             Image box;
             ASSERT_TRUE(
                 waitToSee(r, "game_gone", "Cannot connect to a login server.", fonts(r).system, &box));
             EXPECT_FALSE(listUp(box, r));
             EXPECT_TRUE(clickWord(r, "Ok", fonts(r).system));
             listAgain(r, box);
         },
         {}},
        {"waiting list",
         {charlistMessage(threeCharacters())},
         {"16" + str("Too many players.") + "1e"},
         [&](ClientRun& r) {
             Image list = settle(r, "wait_list", [&](const Image& now) { return listUp(now, r); });
             ASSERT_TRUE(listUp(list, r));
             key(r, "Down");
             key(r, "Down");
             key(r, "Return");
             // The last byte of the reply, 1e, is 30 and appears as the seconds of the retry line.
             // The action that boxThenOk returns is called at once here, as the list had to be
             // dealt with first.
             boxThenOk("Error", {"Too many players.", "Retry in 30 seconds"}, false, enterGameFocused)(r);
         },
         {}},
        {"no characters",
         {charlistMessage({}, 0)},
         {},
         [&](ClientRun& r) {
             Image list;
             // Premium days of 0 show as "Free Account", which proves that the list message has
             // been read although it has no entries to look for.
             ASSERT_TRUE(waitToSee(r, "empty_list", "Free Account", fonts(r).aa, &list));
             EXPECT_TRUE(listUp(list, r));
             key(r, "Return");
             Image hidden = settle(r, "empty_hidden", [&](const Image& now) { return !listUp(now, r); });
             EXPECT_FALSE(listUp(hidden, r)) << "Ok hid the list";
             pause(1000);
         },
         {"entering game", "Logging into gameworld server"}},
        {"Cancel on the list",
         {charlistMessage(threeCharacters())},
         {},
         [&](ClientRun& r) {
             Image list = settle(r, "cancel_list", [&](const Image& now) { return listUp(now, r); });
             ASSERT_TRUE(listUp(list, r));
             EXPECT_TRUE(clickWord(r, "Cancel", fonts(r).mini));
             Image hidden = settle(r, "cancelled", [&](const Image& now) { return !listUp(now, r); });
             EXPECT_FALSE(listUp(hidden, r));
             // A late connection would still reach the log within this second and fail the
             // notInLog check.
             pause(1000);
         },
         {"entering game", "Destroying connection", "Logging into gameworld server"}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerScript script;
        // Connections are scripted only for the replies a case has. With neither, the server still
        // starts but expects nobody, and the configuration points to the unused port.
        if (!c.loginReply.empty()) {
            script.connection(true).recv(17, "key2", true);
            for (const std::string& body : c.loginReply)
                script.send(body);
            script.waitClose(60);
        }
        if (!c.gameReply.empty()) {
            // The game server sends its challenge before it reads the client's packet, in the
            // order a version from 8.41 on needs.
            script.connection(true).send("1f11223344ee").recv(5, "key2", true);
            for (const std::string& body : c.gameReply)
                script.send(body);
            script.waitClose(60);
        }
        ScriptedServer server;
        ASSERT_TRUE(server.start(script));
        ClientRun run;
        run.minWidth = 656;
        run.config = config(c.loginReply.empty() ? nobody : server.port(), 0);
        run.whileRunning = [&](ClientRun& r) {
            logIn(r, "hero");
            c.act(r);
        };
        runClient(run);
        ASSERT_TRUE(run.found) << run.log;
        EXPECT_TRUE(exitedWithZero(run)) << run.log;
        for (const char* line : c.notInLog)
            EXPECT_EQ(countText(run.log, line), 0) << line << "\n" << run.log;
        ASSERT_TRUE(server.finish()) << server.resultText();
        for (const ServerConnection& conn : server.connections())
            EXPECT_EQ(conn.error, "");
    }
}

// Data files with signatures of no known version and the protocol left to them: "Enter Game" shows
// why, with bullets, and the login window stays shut.
TEST_F(LoginRoad, UnknownDataFilesStopTheRoadAtEnterGame)
{
    ClientRun run;
    run.minWidth = 656;
    run.whileRunning = [&](ClientRun& r) {
        // Only the .dat file is changed, and the client is already running, so what is tested is a
        // detection made when "Enter Game" is pressed and not one at startup.
        writeSignature(r, "Lumeth.dat", 0);
        xdotool(r, {"mousemove", "600", "20"});
        pause(300);
        key(r, "Return");
        Image box;
        ASSERT_TRUE(waitToSee(r, "detection", "Protocol detection failed", fonts(r).system, &box));
        // The byte 95 is the bullet in the Windows-1252 character set. The space after it also
        // ends the escape, which would otherwise swallow the "d" of "do" as a further hex digit.
        expectLines(box, r,
                    {"Data files in the directory either:", "\x95 do not belong to same protocol version, or",
                     "\x95 are modified and with unknown signatures.",
                     "Options->Network and choose the correct"});
        EXPECT_FALSE(shows(box, wordOf("* do not belong to same protocol version, or", fonts(r).system)));
        EXPECT_FALSE(loginWindowUp(box, r));
    };
    runClient(run);
    ASSERT_TRUE(run.found) << run.log;
    EXPECT_TRUE(exitedWithZero(run)) << run.log;
}

// Return held past the key-repeat delay on the login's Ok and on the list's, and Return again
// after them, make one login and one game connection; "Enter Game" and Ok while the login waits
// end the first connection before the second is made.
TEST_F(LoginRoad, RepeatedReturn)
{
    {
        SCOPED_TRACE("held");
        ServerScript script;
        // The answer is held back for 2.5 seconds, longer than the 900 ms for which Return is
        // held, so the repeated keys arrive while the login is still waiting.
        script.connection(true)
            .recv(17, "key2", true)
            .sleep(2.5)
            .send(charlistMessage(threeCharacters()))
            .waitClose(60);
        script.connection(true).send("1f11223344ee").recv(5, "key2", true).quiet(3).waitClose(60);
        ScriptedServer server;
        ASSERT_TRUE(server.start(script));
        ClientRun run;
        run.minWidth = 656;
        run.config = config(server.port(), 0);
        run.whileRunning = [&](ClientRun& r) {
            // The steps of logIn are written out here because that helper ends with a short press
            // of Return, and this test needs the last one held down.
            xdotool(r, {"mousemove", "600", "20"});
            pause(300);
            key(r, "Return");
            Image shot = settle(r, "held_login", [&](const Image& now) { return loginWindowUp(now, r); });
            ASSERT_TRUE(loginWindowUp(shot, r));
            typeText(r, "hero");
            key(r, "Tab");
            typeText(r, "secret");
            xdotool(r, {"keydown", "Return"});
            pause(900);
            xdotool(r, {"keyup", "Return"});
            Image list = settle(r, "held_list", [&](const Image& now) { return listUp(now, r); });
            ASSERT_TRUE(listUp(list, r));
            key(r, "Down");
            key(r, "Down");
            xdotool(r, {"keydown", "Return"});
            pause(900);
            xdotool(r, {"keyup", "Return"});
            pause(300);
            key(r, "Return");
            // Time for a second game connection to show itself, so that the counts of 1 below mean
            // something.
            pause(1500);
        };
        runClient(run);
        ASSERT_TRUE(run.found) << run.log;
        EXPECT_EQ(countText(run.log, "Logging on with version"), 1) << run.log;
        EXPECT_EQ(countText(run.log, "Logging into gameworld server"), 1) << run.log;
        EXPECT_EQ(countText(run.log, "Destroying connection from mainmenu for login"), 0);
        ASSERT_TRUE(server.finish()) << server.resultText();
        ASSERT_EQ(server.connections().size(), 2u);
        EXPECT_EQ(server.connections()[0].frames.size(), 1u);
        ASSERT_EQ(server.connections()[1].frames.size(), 1u) << server.connections()[1].error;
        EXPECT_TRUE(server.connections()[1].trailing.empty());
        // Looks for the name anywhere in the deciphered block and not at a fixed offset.
        EXPECT_NE(toHex(server.connections()[1].frames[0].rsaPlain).find(str("Cleo")), std::string::npos);
    }
    {
        SCOPED_TRACE("again while waiting");
        ServerScript script;
        // This connection never gets an answer, so the waiting box stays up until the client
        // itself gives up the connection.
        script.connection(true).recv(17, "key2", true).waitClose(30);
        script.connection(true).recv(17, "key2", true).send(charlistMessage(threeCharacters())).waitClose(60);
        ScriptedServer server;
        ASSERT_TRUE(server.start(script));
        ClientRun run;
        run.minWidth = 656;
        run.config = config(server.port(), 0);
        run.whileRunning = [&](ClientRun& r) {
            logIn(r, "hero");
            ASSERT_TRUE(waitToSee(r, "waiting", "Connecting", fonts(r).system));
            // A fixed point on the main menu, with no search for the word. Nothing is typed after
            // it, so the second login can only carry the account entered the first time, which the
            // last check confirms.
            click(r, 118, 306);
            key(r, "Return");
            Image list = settle(r, "second_list", [&](const Image& now) { return listUp(now, r); });
            EXPECT_TRUE(listUp(list, r));
            EXPECT_FALSE(titled(list, r, "Connecting"));
        };
        runClient(run);
        ASSERT_TRUE(run.found) << run.log;
        EXPECT_TRUE(exitedWithZero(run)) << run.log;
        // Exactly one teardown, against none in the held case above: there the repeats start no
        // new login, here the second login replaces the first.
        EXPECT_EQ(countLines(run.log, "Destroying connection from mainmenu for login"), 1) << run.log;
        ASSERT_TRUE(server.finish()) << server.resultText();
        ASSERT_EQ(server.connections().size(), 2u);
        const ServerConnection& first = server.connections()[0];
        EXPECT_EQ(first.frames.size(), 1u);
        // The client closed the first connection itself, after one frame and with no bytes left
        // over.
        EXPECT_TRUE(first.clientClosed);
        EXPECT_TRUE(first.trailing.empty());
        ASSERT_EQ(server.connections()[1].frames.size(), 1u) << server.connections()[1].error;
        // str("hero") is 12 hex digits, 2 length bytes and 4 letters, found right after the zero
        // byte and the key.
        EXPECT_EQ(toHex(server.connections()[1].frames[0].rsaPlain).substr(34, 12), str("hero"));
    }
}
