#ifndef ZUNT_RENDER_SPRITE_BLOCK_ENCODER_H
#define ZUNT_RENDER_SPRITE_BLOCK_ENCODER_H

#include <SDL/SDL.h>
#include <cstdio>

// Write the 32x32 cell at (x0, y0) of a surface as a pixel-run block at the file's position and
// return the block's size field (-1 when the surface cannot be locked).
//
// Near-magenta pixels (red >= 252, green <= 3, blue >= 252) are transparent; a closing
// transparent run is written but left out of the size.
int writeSpriteBlock(FILE* file, SDL_Surface* surface, int x0, int y0);
// Exactly (255, 0, 255) and (254, 0, 254) are transparent; the size covers every run. Prints the
// pixel number of every read outside the surface.
int writeSpriteBlockExactKey(FILE* file, SDL_Surface* surface, int x0, int y0);

#endif
