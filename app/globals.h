#ifndef ZUNT_APP_GLOBALS_H
#define ZUNT_APP_GLOBALS_H

#include <SDL/SDL_framerate.h>
#include <cstdint>
#include <string>

class Engine;
class GameMode;
class Connection;

// Process-wide state published by the main loop; only the main thread exists.
extern Engine* currentEngine;
extern GameMode* currentGameMode;
extern Connection* currentConnection;
extern bool programRunning;
extern int32_t maxFps;
extern FPSmanager fpsManager;
extern float playbackSpeed;
extern int32_t pointerX;
extern int32_t pointerY;
extern bool windowsKeyHeld;
extern uint32_t frameTick;
extern uint32_t frameTime;
extern int32_t frameCount;
extern std::string recordFileName;

#endif
