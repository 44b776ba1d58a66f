#include "app/globals.h"

Engine* currentEngine = nullptr;
GameMode* currentGameMode = nullptr;
Connection* currentConnection = nullptr;
bool programRunning = false;
int32_t maxFps = 50;
FPSmanager fpsManager;
float playbackSpeed = 1.0f;
int32_t pointerX = 0;
int32_t pointerY = 0;
bool windowsKeyHeld = false;
uint32_t frameTick = 0;
uint32_t frameTime = 0;
int32_t frameCount = 0;
std::string recordFileName = "debugrecord.rec";
