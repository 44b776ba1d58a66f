#ifndef ZUNT_RENDER_DEFAULT_CURSOR_H
#define ZUNT_RENDER_DEFAULT_CURSOR_H

// The first call remembers SDL's current cursor; every later call makes it current again.
// While SDL's video is not running nothing is touched and the remembered cursor is dropped,
// so the next call after a new start remembers that start's cursor.
void restoreDefaultCursor();

// Drops the remembered cursor; called once SDL has been shut down, since SDL frees it then.
void forgetDefaultCursor();

#endif
