#ifndef ZUNT_PROGRAM_CRASH_SIGNALS_H
#define ZUNT_PROGRAM_CRASH_SIGNALS_H

// SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT first write out the log lines standard output still
// holds (writeLogAfterCrash), then the action that was in place before takes the signal as it
// would have: the default action ends the program, a sanitizer reports, SDL's parachute gives
// the screen mode back. A signal already ignored stays ignored. Installing again while installed
// does nothing.
void installCrashSignalHandlers();

// Puts back the actions found by installCrashSignalHandlers. SDL sets its parachute only on the
// crash signals that have no handler, so its start runs between this and a new install.
void removeCrashSignalHandlers();

#endif
