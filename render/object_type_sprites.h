#ifndef ZUNT_RENDER_OBJECT_TYPE_SPRITES_H
#define ZUNT_RENDER_OBJECT_TYPE_SPRITES_H

// Makes the current engine the maker of the object types' sprites (from "Lumeth.spr"); every
// engine does this when it is made.
void installObjectTypeSprites();

#endif
