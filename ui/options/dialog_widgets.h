#ifndef ZUNT_UI_OPTIONS_DIALOG_WIDGETS_H
#define ZUNT_UI_OPTIONS_DIALOG_WIDGETS_H

#include <string>

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/widgets/check_box.h"

class Options;

// The pieces every options dialog is built of. Captions are taken as given (already translated).

// A button in "minifont" 8 with the toolkit's button skins.
void place_dialog_button(tovelButton& button, const std::string& caption, float x, float y, float width,
                         float height);
// A caption in "aafont" 10 without background.
void place_dialog_label(tovelPanel& label, const std::string& caption, float x, float y, float width,
                        float height);
// A 2-pixel line in the ticked box's skin.
void place_dialog_separator(tovelPanel& line, float x, float y, float width);
// Moves and sizes a check box row and its label; the box inside keeps its place.
void place_check_box(CheckBox& box, const std::string& caption, float x, float y, float width, float height,
                     float labelWidth);

// A check box's state is its box's user data (1 ticked) with the matching skin.
void set_check_box(CheckBox& box, bool ticked);
bool check_box_ticked(CheckBox& box);
// An unusable box keeps its tick, shows a grey label and ignores clicks.
void set_check_box_usable(CheckBox& box, bool usable);

// One check box of a dialog and the option it shows.
struct OptionCheckBox {
    const char* label;  // translated when the dialog is built
    bool Options::*option;
    float y;
};

#endif
