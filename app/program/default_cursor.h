#ifndef ZUNT_APP_PROGRAM_DEFAULT_CURSOR_H
#define ZUNT_APP_PROGRAM_DEFAULT_CURSOR_H

// The first call remembers SDL's current cursor; every later call makes it current again.
void restoreDefaultCursor();

#endif
