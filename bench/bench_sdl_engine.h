#ifndef ZUNT_BENCH_BENCH_SDL_ENGINE_H
#define ZUNT_BENCH_BENCH_SDL_ENGINE_H

// The SDL engine the benchmarks share: an engine registers the toolkit's fonts, so one exists at a
// time. Made on first use on SDL's dummy driver at 800 x 600 from the engine pictures in the
// working directory, current from then on, and deleted at exit.

#include <SDL/SDL.h>
#include <cstdlib>

#include "app/globals.h"
#include "app/options.h"
#include "render/engine_sdl.h"

inline EngineSDL* benchSdlEngine()
{
    static EngineSDL* e = nullptr;
    if (!e) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER);
        options.width = 800;
        options.height = 600;
        options.bpp = 32;
        e = new EngineSDL();
        currentEngine = e;
        std::atexit([] {
            currentEngine = nullptr;
            delete e;
            SDL_Quit();
        });
    }
    return e;
}

#endif
