#ifndef ZUNT_TOOLKIT_TOVEL_FONT_REGISTRY_H
#define ZUNT_TOOLKIT_TOVEL_FONT_REGISTRY_H

#include <string>

#include "toolkit/tovel_color.h"
#include "toolkit/tovel_font_entry.h"

// The process-wide registry of named fonts, in registration order. Names compare exactly.

// A new entry without functions, or null when the name is taken.
tovelFontEntry* tovelAddFont(const std::string& name);
// Deletes the entry of that name; false when there is none.
bool tovelRemoveFont(const std::string& name);
// The entry of that name, or null.
tovelFontEntry* tovelLookupFont(const std::string& name);

// Draws through the font's first render function; false when the font is missing or cannot render.
bool tovelFontRender(const std::string& text, const std::string& font, float size, float x, float y);
bool tovelFontRender(const std::string& text, const std::string& font, float x, float y);  // size 10
// Width of the text as the font's size function measures it; 0 when the font is missing or cannot measure.
float tovelFontSize(const std::string& text, const std::string& font, float size);
float tovelFontSize(const std::string& text, const std::string& font);  // size 10
// The font's current colour; white for a missing font.
tovelColor tovelFontColor(const std::string& font);
// Stores the font's colour and tells its colour function.
void tovelFontColor(const std::string& font, tovelColor* colour);
// 1 plus the number of line feeds.
int tovelCountLines(const std::string& text);

#endif
