#ifndef ZUNT_WORLD_TYPES_DIRECTION_H
#define ZUNT_WORLD_TYPES_DIRECTION_H

// The directions a creature faces and steps in, numbered as the game protocol numbers them. A
// creature faces one of the first four; a step may go in any of the eight.
enum Direction : int {
    DIRECTION_NORTH = 0,
    DIRECTION_EAST = 1,
    DIRECTION_SOUTH = 2,
    DIRECTION_WEST = 3,
    DIRECTION_NORTH_EAST = 4,
    DIRECTION_NORTH_WEST = 5,
    DIRECTION_SOUTH_EAST = 6,
    DIRECTION_SOUTH_WEST = 7,
};

// DIRECTION_NORTH to DIRECTION_WEST.
const int FACING_DIRECTIONS = 4;
const int STEP_DIRECTIONS = 8;

#endif
