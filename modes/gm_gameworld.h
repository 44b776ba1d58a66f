#ifndef ZUNT_MODES_GM_GAMEWORLD_H
#define ZUNT_MODES_GM_GAMEWORLD_H

#include "modes/game_mode_options.h"

// The game mode while a character plays. For now it only announces itself and shows nothing;
// the game connection that brought it in stays current and keeps the world model up to date.
class GM_Gameworld : public GameModeOptions {
public:
    GM_Gameworld();
    ~GM_Gameworld() override;
};

#endif
