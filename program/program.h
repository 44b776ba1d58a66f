#ifndef ZUNT_PROGRAM_PROGRAM_H
#define ZUNT_PROGRAM_PROGRAM_H

// The whole program: start-up, main loop and shut-down. Returns the exit status.
int zunt_main(int argc, char* argv[]);

#endif
