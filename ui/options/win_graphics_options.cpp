/*
 * Lists the display modes, lets the user pick one together with full screen, and applies the
 * choice on Ok. The rows are made once, at construction; open() marks the row that matches the
 * options, and a click only changes m_selection. Ok asks SDL about the mode before it writes any
 * option, then resizes the running engine if a mode is selected. A selection width of 0 means that
 * no listed mode is selected.
 */
#include "ui/options/win_graphics_options.h"

#include <libintl.h>
#include <string>

#include "app/globals.h"
#include "app/options.h"
#include "modes/interface/game_mode.h"
#include "render/engine.h"
#include "ui/options/dialog_widgets.h"
#include "ui/options/win_options_menu.h"

namespace {

// SDL reads its video device for both, which exists only once a video mode is set.
SDL_Rect** sdlListModes(SDL_PixelFormat* format, Uint32 flags)
{
    return SDL_GetVideoSurface() ? SDL_ListModes(format, flags) : nullptr;
}

int sdlVideoModeOK(int width, int height, int bpp, Uint32 flags)
{
    // 0 is also SDL's answer for an unsupported mode, so without a video surface every mode counts
    // as refused.
    return SDL_GetVideoSurface() ? SDL_VideoModeOK(width, height, bpp, flags) : 0;
}

// For example "800*600, 16 bit"; used for the rows of the list and for the refusal message.
std::string resolutionCaption(int32_t width, int32_t height, int32_t bpp)
{
    return std::to_string(width) + "*" + std::to_string(height) + ", " + std::to_string(bpp) + " bit";
}

}  // namespace

// SDL is asked through these two pointers, so another function can take its place. A different
// listModes must be set before the dialog is constructed, because the list is filled there.
winGraphicsOptions_t::ListModesFunction winGraphicsOptions_t::listModes = sdlListModes;
winGraphicsOptions_t::VideoModeOKFunction winGraphicsOptions_t::videoModeOK = sdlVideoModeOK;

winGraphicsOptions_t::winGraphicsOptions_t()
{
    window.SetWidth(228);
    window.SetHeight(256);
    window.SetCaption(gettext("Graphics Options"));
    window.SetBackgroundColor(0.4f, 0.4f, 0.4f, 1);
    window.SetVisible(false);

    place_check_box(chkFullscreen, gettext("Fullscreen"), 16, 16, 200, 22, 172);
    place_dialog_label(lblResolutions, gettext("Available resolutions:"), 14, 52, 200, 12);
    lstResolutions.SetPosition(14, 65);
    lstResolutions.SetWidth(200);
    lstResolutions.SetHeight(104);
    lstResolutions.SetBackgroundColor(0.2f, 0.2f, 0.2f, 1);
    place_dialog_label(lblAdvanced, gettext("Advanced settings:"), 14, 186, 200, 12);
    place_dialog_button(btnAdvanced, gettext("Advanced"), 131, 184, 81, 16);
    place_dialog_separator(sepButtons, 9, 220, 210);
    place_dialog_button(btnHelp, gettext("Help"), 72, 232, 43, 19);
    place_dialog_button(btnOk, gettext("Ok"), 125, 232, 43, 19);
    place_dialog_button(btnCancel, gettext("Cancel"), 178, 232, 43, 19);

    window.AddChild(&chkFullscreen.m_panel);
    window.AddChild(&lblResolutions);
    window.AddChild(&lstResolutions);
    window.AddChild(&lblAdvanced);
    window.AddChild(&btnAdvanced);
    window.AddChild(&sepButtons);
    window.AddChild(&btnHelp);
    window.AddChild(&btnOk);
    window.AddChild(&btnCancel);

    // The list reflects the engine flags and the video surface of this moment; open() does not ask
    // SDL again.
    fillResolutions();
}

winGraphicsOptions_t::~winGraphicsOptions_t() {}

void winGraphicsOptions_t::fillResolutions()
{
    // Full-screen modes are requested even if the client runs in a window.
    const Uint32 flags = (currentEngine ? currentEngine->m_videoFlags : 0) | SDL_FULLSCREEN;
    SDL_Rect** modes = listModes(nullptr, flags);
    // Null means that there is no mode to offer. The list stays empty, and Ok then works with the
    // size already in the options.
    if (!modes)
        return;
    // SDL returns -1 in place of a list when any size will do. Six common 4:3 modes are offered
    // then: 640 gives 640 * 3 / 4 = 480, 800 gives 600 and 1024 gives 768, each in 16 and in 32
    // bit.
    if (modes == reinterpret_cast<SDL_Rect**>(-1)) {
        for (int32_t bpp : {16, 32})
            for (int32_t width : {640, 800, 1024})
                addResolution(width, width * 3 / 4, bpp);
        return;
    }
    // Sorted in a copy: SDL searches its own list when it sets a full-screen mode.
    std::vector<SDL_Rect> sorted;
    for (int i = 0; modes[i]; ++i)
        sorted.push_back(*modes[i]);
    // Exchange sort by ascending width: 1024, 800, 640 becomes 800, 1024, 640, then 640, 1024, 800
    // and at last 640, 800, 1024. Heights are not compared. Writing i + 1 < size() keeps an empty
    // list from wrapping the unsigned size below zero.
    for (size_t i = 0; i + 1 < sorted.size(); ++i)
        for (size_t j = i + 1; j < sorted.size(); ++j)
            if (sorted[j].w < sorted[i].w)
                std::swap(sorted[i], sorted[j]);
    // Each size is listed twice, first all in 16 bit, then all in 32 bit; SDL was not asked about
    // the depth.
    for (int32_t bpp : {16, 32})
        for (const SDL_Rect& mode : sorted)
            addResolution(mode.w, mode.h, bpp);
}

void winGraphicsOptions_t::addResolution(int32_t width, int32_t height, int32_t bpp)
{
    // Each row is allocated on its own because the list, m_entries and the panel's user data keep
    // pointers into it; these stay valid when m_rows grows.
    m_rows.push_back(std::make_unique<Row>());
    Row& row = *m_rows.back();
    row.entry.width = width;
    row.entry.height = height;
    row.entry.bpp = bpp;
    row.entry.dialog = this;
    tovelPanel& entry = row.panel;
    entry.SetCaption(resolutionCaption(width, height, bpp));
    entry.SetFont("aafont", 10);
    entry.m_captionOffset = tovelIntPoint(4, 2);
    entry.SetBackgroundColor(0.4f, 0.4f, 0.4f, 1);
    // The background is the selection mark: its colour is set beforehand, and open() and
    // onResolutionClick() only switch it on or off.
    entry.SetBackgroundEnabled(false);
    entry.SetUserData(&row.entry);
    entry.SetOnClick(onResolutionClick);
    m_entries.push_back(&entry);
    lstResolutions.AddChild(&entry);
}

void winGraphicsOptions_t::open()
{
    set_check_box(chkFullscreen, options.fullscreen);
    // Clears the choice of an earlier visit. If no row equals the options in width, height and
    // depth, nothing is marked and Ok leaves these three options alone.
    m_selection.width = 0;
    m_selection.height = 0;
    m_selection.bpp = 0;
    for (tovelPanel* entry : m_entries) {
        const ResolutionEntry& mode = *static_cast<ResolutionEntry*>(entry->GetUserData());
        const bool match =
            mode.width == options.width && mode.height == options.height && mode.bpp == options.bpp;
        entry->SetBackgroundEnabled(match);
        if (match)
            m_selection = mode;
    }
    window.SetVisible(true);
    btnOk.TakeFocus(nullptr);
}

void winGraphicsOptions_t::onResolutionClick(tovelPoint* point, tovelContainer* sender)
{
    (void)point;
    ResolutionEntry* clicked = static_cast<ResolutionEntry*>(sender->GetUserData());
    if (!clicked || !clicked->dialog)
        return;
    winGraphicsOptions_t& dialog = *clicked->dialog;
    // Rows are compared by panel, so only the clicked one stays marked.
    for (tovelPanel* entry : dialog.m_entries)
        entry->SetBackgroundEnabled(entry == sender);
    // A copy of the mode; the options change only on Ok.
    dialog.m_selection = *clicked;
}

void winGraphicsOptions_t::onOkClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    (void)button;
    winOptionsMenu_t* windows = winOptionsMenu_t::current();
    if (!windows)
        return;
    winGraphicsOptions_t& dialog = windows->winGraphics;
    const bool fullscreen = check_box_ticked(dialog.chkFullscreen);
    ResolutionEntry& selection = dialog.m_selection;

    // The mode the options will describe, asked of SDL with the flags the engine will use: a mode
    // it refuses would end the client now or at the next start.
    int width = selection.width != 0 ? selection.width : options.width;
    // Tests the width as well, since that is what tells whether a mode is selected; width and
    // height thus come from the same source.
    int height = selection.width != 0 ? selection.height : options.height;
    Engine::clampWindowSize(width, height);
    Uint32 flags = currentEngine ? currentEngine->m_videoFlags : 0;
    // Only the full-screen bit follows the check box; the engine's other flags stay as they are.
    flags = fullscreen ? flags | SDL_FULLSCREEN : flags & ~static_cast<Uint32>(SDL_FULLSCREEN);
    const int bpp = currentEngine ? currentEngine->m_bpp : options.bpp;
    // A refusal returns before any option is written and leaves the dialog open for another
    // choice.
    if (videoModeOK(width, height, bpp, flags) == 0) {
        std::string text = gettext("The video system cannot show this display mode:");
        text += "\n" + resolutionCaption(width, height, bpp);
        if (fullscreen)
            text += std::string(" (") + gettext("full screen") + ")";
        currentGameMode->showMessageBox(text, gettext("Graphics Options"), &dialog.btnOk);
        return;
    }

    options.fullscreen = fullscreen;
    // Without a selection only the full-screen option changes, and the engine is not resized.
    if (selection.width != 0) {
        options.width = selection.width;
        options.height = selection.height;
        options.bpp = selection.bpp;
        if (currentEngine) {
            currentEngine->resize(selection.width, selection.height);
            // A mode set by the program brings no resize event.
            currentGameMode->onResize(static_cast<float>(selection.width),
                                      static_cast<float>(selection.height));
        }
    }
    options.save();
    dialog.window.SetVisible(false);
    windows->backToChooser();
}

void winGraphicsOptions_t::onCancelClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    (void)button;
    winOptionsMenu_t* windows = winOptionsMenu_t::current();
    if (!windows)
        return;
    windows->winGraphics.window.SetVisible(false);
    windows->backToChooser();
}

// The dialog is only hidden, and the advanced dialog shows it again without calling open(), so a
// mode or tick chosen but not yet confirmed is still there on return.
void winGraphicsOptions_t::onAdvancedClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    (void)button;
    winOptionsMenu_t* windows = winOptionsMenu_t::current();
    if (!windows)
        return;
    windows->winGraphics.window.SetVisible(false);
    windows->winAdvancedGraphics.open();
}
