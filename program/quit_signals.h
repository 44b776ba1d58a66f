#ifndef ZUNT_PROGRAM_QUIT_SIGNALS_H
#define ZUNT_PROGRAM_QUIT_SIGNALS_H

// SIGINT and SIGTERM end the program in order in every mode (the game world's close request would
// only show its exit warning). SDL's own handlers push an event from inside the signal handler
// and can deadlock on the event queue's lock when the signal lands during an event poll; these
// handlers only set a flag, which the main loop reads after its event drain. Installed before SDL
// starts, they are kept by SDL.
void installQuitSignalHandlers();

// True once for each time a quit signal arrived since the last call.
bool takeQuitSignal();

#endif
