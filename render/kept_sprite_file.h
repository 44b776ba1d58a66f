#ifndef ZUNT_RENDER_KEPT_SPRITE_FILE_H
#define ZUNT_RENDER_KEPT_SPRITE_FILE_H

#include <string>

// The sprite file stays open from one sprite's load to the next: a type's sprites are loaded
// again whenever an item of it comes back after the last one went, and opening the file costs
// more than reading a sprite from it.
//
// A descriptor of the plain file the name leads to from the working folder, kept while the name
// still leads to that very file (and opened again once it leads to another); -1 when it leads to
// no readable plain file there, for the caller to look the name up as before. Read it with
// pread: its offset is shared by every caller. size is the file's size now.
int keptSpriteFile(const std::string& name, long& size);

#endif
