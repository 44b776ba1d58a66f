#ifndef ZUNT_UI_GAME_TUTORIAL_HINTS_H
#define ZUNT_UI_GAME_TUTORIAL_HINTS_H

#include <cstdint>
#include <map>
#include <string>

// The client's fixed texts of the server's numbered tutorial hints, 1 to 19, translated when the
// table is built. Hints 15 and 17 are empty: the game world shows no box for them.
class TutorialHints {
public:
    TutorialHints();

    // The hint's text, or "Tutorial hint not found" for an id the table lacks; valid for the life
    // of the program.
    const std::string& getHint(uint8_t id) const;

private:
    std::map<uint8_t, std::string> m_hints;
};

#endif
