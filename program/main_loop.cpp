#include "program/main_loop.h"

#include "app/globals.h"
#include "app/logger.h"
#include "modes/interface/game_mode.h"
#include "net/connection.h"
#include "platform/sleep.h"
#include "program/key_translation.h"
#include "program/quit_signals.h"
#include "render/engine.h"

namespace {

// How long a frame waits while the window is not active.
const int INACTIVE_FRAME_MS = 100;

}  // namespace

void dispatchEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN: handleKeyDown(event); break;
    case SDL_KEYUP: handleKeyUp(event); break;
    case SDL_MOUSEMOTION:
        pointerX = event.motion.x;
        pointerY = event.motion.y;
        if (currentGameMode)
            currentGameMode->mouseEvent(event);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (currentGameMode)
            currentGameMode->mouseEvent(event);
        break;
    case SDL_VIDEORESIZE: {
        int width = event.resize.w;
        int height = event.resize.h;
        if (currentEngine)
            currentEngine->resize(width, height);
        if (currentGameMode)
            currentGameMode->onResize(static_cast<float>(width), static_cast<float>(height));
        break;
    }
    case SDL_QUIT:
        if (currentGameMode)
            currentGameMode->onQuitRequest();
        break;
    default: break;
    }
}

void runMainLoopIteration()
{
    if (currentEngine)
        currentEngine->updateFPS();

    SDL_Event event;
    while (SDL_PollEvent(&event))
        dispatchEvent(event);
    // A quit signal cannot be answered on the game world's exit warning: it ends the loop in
    // every mode, and the shut-down runs as after the main menu's exit.
    if (takeQuitSignal())
        programRunning = false;

    frameTime = SDL_GetTicks() - frameTick;
    frameTick = SDL_GetTicks();

    if (maxFps != 0)
        SDL_framerateDelay(&fpsManager);

    if (currentConnection)
        currentConnection->executeNetwork();
    deleteDroppedConnections();

    if (SDL_GetAppState() & SDL_APPACTIVE) {
        if (currentGameMode)
            currentGameMode->renderScene();
        if (currentEngine)
            currentEngine->flip();
    } else {
        platform::sleepMilliseconds(INACTIVE_FRAME_MS);
    }

    ++frameCount;
    // The frame's lines go out together: standard output is fully buffered.
    flushLog();
}

void runMainLoop()
{
    while (programRunning)
        runMainLoopIteration();
}
