#include "modes/gm_gameworld.h"

#include "app/logger.h"

GM_Gameworld::GM_Gameworld()
{
    logPrintf(0, LOG_INFO, "Starting gameworld...\n");
}

GM_Gameworld::~GM_Gameworld() {}
