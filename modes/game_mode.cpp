/*
 * Gives a screen mode its plain defaults: message boxes are ignored, and text messages go to
 * standard output with their class number.
 */
#include "modes/game_mode.h"

#include <cstdio>

GameMode::GameMode() = default;

GameMode::~GameMode() = default;

void GameMode::showMessageBox(const std::string& text, const std::string& title, tovelContainer* refocus)
{
    (void)text;
    (void)title;
    (void)refocus;
}

void GameMode::onTextMessage(TextMessageClass cls, const std::string& text)
{
    printf("Textmessage[%d]: %s\n", static_cast<int>(cls), text.c_str());
}
