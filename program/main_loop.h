#ifndef ZUNT_PROGRAM_MAIN_LOOP_H
#define ZUNT_PROGRAM_MAIN_LOOP_H

#include <SDL/SDL.h>

// Hands one SDL event to currentGameMode (and currentEngine for resizes), both read afresh.
void dispatchEvent(const SDL_Event& event);

// One frame: frame-rate caption, event drain (a quit signal counts as a quit event), frame clock, frame-rate
// delay, network step and the deletion of the connections dropped meanwhile, drawing (or a 100 ms sleep
// while minimised), the frame counter and the write-out of the frame's log lines (flushLog).
void runMainLoopIteration();

// Runs frames while programRunning is set; the flag is tested at the top of each frame.
void runMainLoop();

#endif
