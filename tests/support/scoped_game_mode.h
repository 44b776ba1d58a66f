#ifndef ZUNT_TESTS_SUPPORT_SCOPED_GAME_MODE_H
#define ZUNT_TESTS_SUPPORT_SCOPED_GAME_MODE_H

#include "app/globals.h"

namespace testsupport {

// Makes a mode the current game mode for one scope and puts the one before it back on every
// way out, a failed assertion's early return included.
class ScopedGameMode {
public:
    explicit ScopedGameMode(GameMode* mode) : m_previous(currentGameMode) { currentGameMode = mode; }
    ~ScopedGameMode() { currentGameMode = m_previous; }
    ScopedGameMode(const ScopedGameMode&) = delete;
    ScopedGameMode& operator=(const ScopedGameMode&) = delete;

private:
    GameMode* m_previous;
};

}  // namespace testsupport

#endif
