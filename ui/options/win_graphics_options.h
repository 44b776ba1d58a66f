#ifndef ZUNT_UI_OPTIONS_WIN_GRAPHICS_OPTIONS_H
#define ZUNT_UI_OPTIONS_WIN_GRAPHICS_OPTIONS_H

#include <SDL/SDL.h>
#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_list.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_window.h"
#include "toolkit/widgets/check_box.h"
#include "ui/options/resolution_entry.h"

struct tovelPoint;
class tovelContainer;

// The "Graphics Options" dialog: full-screen display and a display mode from those the video
// system offers for full screen, listed once when the dialog is built. Ok applies the size at once.
class winGraphicsOptions_t {
public:
    // Where the dialog's full-screen modes and its check of a mode come from: SDL's own (none and
    // refused before a video mode is set) unless replaced.
    typedef SDL_Rect** (*ListModesFunction)(SDL_PixelFormat* format, Uint32 flags);
    typedef int (*VideoModeOKFunction)(int width, int height, int bpp, Uint32 flags);
    static ListModesFunction listModes;
    static VideoModeOKFunction videoModeOK;

    winGraphicsOptions_t();
    ~winGraphicsOptions_t();
    winGraphicsOptions_t(const winGraphicsOptions_t&) = delete;
    winGraphicsOptions_t& operator=(const winGraphicsOptions_t&) = delete;

    // Appends the entry "W*H, B bit".
    void addResolution(int32_t width, int32_t height, int32_t bpp);
    // Loads the box and the highlight from the options, shows the dialog and focuses its Ok.
    void open();

    static void onResolutionClick(tovelPoint* point, tovelContainer* entry);
    static void onOkClick(tovelPoint* point, tovelContainer* button);
    static void onCancelClick(tovelPoint* point, tovelContainer* button);
    // Opens the advanced graphics dialog in this dialog's place.
    static void onAdvancedClick(tovelPoint* point, tovelContainer* button);

    // The mode chosen in the list; width 0 when none is.
    ResolutionEntry m_selection;
    tovelWindow window;
    CheckBox chkFullscreen;
    tovelPanel lblResolutions;
    tovelList lstResolutions;
    // Every entry of the list, in list order; each one's user data is its ResolutionEntry.
    std::vector<tovelPanel*> m_entries;
    tovelPanel lblAdvanced;
    tovelButton btnAdvanced;
    tovelPanel sepButtons;
    tovelButton btnHelp;
    tovelButton btnOk;
    tovelButton btnCancel;

private:
    struct Row {
        tovelPanel panel;
        ResolutionEntry entry;
    };

    void fillResolutions();

    // Owns the entries; they leave the list before it goes.
    std::vector<std::unique_ptr<Row>> m_rows;
};

#endif
