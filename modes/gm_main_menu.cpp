#include "modes/gm_main_menu.h"

#include "app/globals.h"
#include "app/logger.h"

GM_MainMenu::GM_MainMenu()
{
    logPrintf(0, -1, "Starting main menu...\n");
}

GM_MainMenu::~GM_MainMenu() = default;

void GM_MainMenu::onQuitRequest()
{
    programRunning = false;
}

void GM_MainMenu::onExitClick(tovelPoint* position, tovelContainer* sender)
{
    (void)position;
    (void)sender;
    programRunning = false;
}
