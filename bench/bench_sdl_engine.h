#ifndef ZUNT_BENCH_BENCH_SDL_ENGINE_H
#define ZUNT_BENCH_BENCH_SDL_ENGINE_H

// The SDL engine the benchmarks share: an engine registers the toolkit's fonts, so one exists at a
// time. Made on first use on SDL's dummy driver at 800 x 600 from the engine pictures, written to
// a folder of its own for the purpose; current from then on and deleted at exit. The working
// directory is the same before and after.

#include <SDL/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "app/globals.h"
#include "app/options.h"
#include "render/engine_sdl.h"
#include "tests/render/engine_fixture.h"

inline EngineSDL* benchSdlEngine()
{
    static EngineSDL* e = nullptr;
    if (e)
        return e;
    char cwd[4096];
    const bool back = getcwd(cwd, sizeof cwd) != nullptr;
    char folder[] = "/tmp/zunt-bench-engine-XXXXXX";
    const bool made = mkdtemp(folder) != nullptr;
    const std::string pictures = std::string(folder) + "/Lumeth.pic";
    if (made && render_test::writeEnginePictures(pictures) && chdir(folder) != 0)
        perror("chdir");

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

    if (back && chdir(cwd) != 0)
        perror("chdir");
    if (made) {
        unlink(pictures.c_str());
        rmdir(folder);
    }
    return e;
}

#endif
