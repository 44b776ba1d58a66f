// Sprite and picture readers on arbitrary bytes. The first byte picks the kind (even: sprite
// file, odd: picture file) and the index; the rest is the file.
#include <SDL/SDL.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "render/sprite_sdl.h"
#include "render/surface.h"

namespace {
std::string g_dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The readers report bad blocks on standard output.
    if (!freopen("/dev/null", "w", stdout))
        return 0;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) == 0)
        SDL_SetVideoMode(64, 64, 32, SDL_SWSURFACE);
    char tmpl[] = "/tmp/zunt-sprite-fuzz-XXXXXX";
    if (mkdtemp(tmpl)) {
        g_dir = tmpl;
        atexit([] {
            unlink((g_dir + "/f.spr").c_str());
            unlink((g_dir + "/f.pic").c_str());
            rmdir(g_dir.c_str());
        });
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || g_dir.empty())
        return 0;
    const bool picture = data[0] & 1;
    const int index = (data[0] >> 1) % 8 - 1;
    const std::string path = g_dir + (picture ? "/f.pic" : "/f.spr");
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    fwrite(data + 1, 1, size - 1, f);
    fclose(f);

    SpriteSDL sprite(path, index);
    if (sprite.hasImage()) {
        SpriteSDL templ(path, index + 1);
        sprite.colorizeFromTemplate(&templ, 200, 1, 2, 3);
        sprite.setColor(0.5f, 0.25f, 1.0f);
        sprite.updateZoom(sprite.getWidth() / 2 + 1, sprite.getHeight() / 2 + 1, 1, false);
    }

    // The block decoder on its own, from memory.
    FILE* m = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "rb");
    if (m) {
        SurfaceHolder s(SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 64, 32, SPRITE_RMASK, SPRITE_GMASK,
                                             SPRITE_BMASK, SPRITE_AMASK));
        if (s)
            readSprData(m, s.get(), 0, 0);
        fclose(m);
    }
    return 0;
}
