#ifndef ZUNT_PROGRAM_WINDOW_ICON_H
#define ZUNT_PROGRAM_WINDOW_ICON_H

// Sets the window and icon captions and the window icon, drawn from outfit 58 of the loaded
// object types. Runs after the data file is loaded and before any engine exists.
void setWindowIcon();

#endif
