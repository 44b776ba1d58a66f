/*
 * Builds the advanced graphics dialog and carries its choices into the global options. The engine
 * buttons and the frame-rate bar write their option as soon as they are used, while the light
 * level and the check boxes are read only by Ok. The frame-rate limit in force is kept apart in
 * maxFps: Ok copies the option into it, Cancel copies it back into the option. Both handlers find
 * the dialog through the current window set and return to the graphics dialog.
 */
#include "ui/options/win_advanced_graphics.h"

#include <cstdio>
#include <initializer_list>
#include <libintl.h>

#include "app/globals.h"
#include "app/logger.h"
#include "app/options.h"
#include "modes/interface/game_mode.h"
#include "render/engine.h"
#include "ui/options/dialog_widgets.h"
#include "ui/options/win_options_menu.h"

namespace {

// The index is the level, as stored in option lighteffects. The names are translated when the grid
// is filled.
const char* const LIGHT_NAMES[winAdvancedGraphics_t::LIGHT_LEVELS] = {"No Light", "Simple Light",
                                                                      "Better Light", "Best Light"};

// Gives both bars the same left edge, width and step; only the vertical position and the upper end
// of the range differ.
void placeBar(tovelScrollbar& bar, float y, float max)
{
    bar.SetPosition(13, y);
    bar.SetWidth(230);
    bar.SetHeight(12);
    bar.SetMin(0);
    bar.SetMax(max);
    bar.SetStep(5);
}

}  // namespace

winAdvancedGraphics_t::winAdvancedGraphics_t()
{
    window.SetWidth(263);
    window.SetHeight(351);
    window.SetCaption(gettext("Advanced Graphics Options"));
    window.SetBackgroundColor(0.4f, 0.4f, 0.4f, 1);
    window.SetVisible(false);

    place_dialog_label(lblEngine, std::string(gettext("Select graphics engine")) + ":", 14, 17, 150, 14);
    place_dialog_button(btnSDL, "SDL", 14, 30, 56, 18);
    place_dialog_button(btnOpenGL, "OpenGL", 84, 30, 56, 18);
    btnSDL.SetOnClick(onEngineClick);
    btnOpenGL.SetOnClick(onEngineClick);
    place_dialog_label(lblLight, gettext("Ambient Light"), 13, 62, 230, 12);
    lblLight.SetTextColor(0.5, 0.5, 0.5, 1);
    placeBar(sbLight, 80, 0);
    sbLight.SetValue(0);

    grdLight.setItemSize(50, 20);
    grdLight.setPadding(4, 4);
    grdLight.setColumns(LIGHT_LEVELS);
    // The level travels as the item's data, which is what onOkClick() writes to option
    // lighteffects.
    for (int level = 0; level < LIGHT_LEVELS; ++level)
        m_lightItems[level] = grdLight.addItem(gettext(LIGHT_NAMES[level]), nullptr, level, true);
    grdLight.m_panel.SetPosition(13, 108);

    place_check_box(chkStretch, gettext("Don't Stretch/Shrink Game Window"), 13, 144, 230, 22, 202);
    place_check_box(chkPointer, gettext("Windows Mouse Pointer"), 13, 178, 230, 22, 202);
    place_check_box(chkSmooth, gettext("Use Smooth Stretching"), 13, 212, 230, 22, 202);

    lblFrameRate.SetPosition(13, 247);
    lblFrameRate.SetWidth(230);
    lblFrameRate.SetHeight(12);
    lblFrameRate.SetBackgroundEnabled(false);
    placeBar(sbFrameRate, 263, 80);
    // The same handler serves the click and the release of the mouse button, so the value is read
    // at both moments.
    sbFrameRate.SetOnClick(onFrameRateChange);
    sbFrameRate.SetOnMouseUp(onFrameRateChange);
    lblCurrentRate.SetPosition(13, 280);
    lblCurrentRate.SetWidth(230);
    lblCurrentRate.SetHeight(12);
    lblCurrentRate.SetBackgroundEnabled(false);
    // This label gets no caption here; onPaintFrameRate() writes it at each paint.
    lblCurrentRate.SetOnPaint(onPaintFrameRate);

    place_dialog_separator(sepButtons, 9, 311, 241);
    place_dialog_button(btnHelp, gettext("Help"), 100, 320, 41, 17);
    place_dialog_button(btnOk, gettext("Ok"), 153, 320, 41, 17);
    place_dialog_button(btnCancel, gettext("Cancel"), 206, 320, 41, 17);

    // onEngineClick() and onFrameRateChange() are static and reach the dialog through this
    // pointer; without it they return at once.
    for (tovelContainer* widget : std::initializer_list<tovelContainer*>{
             &btnSDL, &btnOpenGL, &lblLight, &sbLight, &sbFrameRate, &lblFrameRate, &lblCurrentRate})
        widget->SetUserData(this);

    for (tovelContainer* child : std::initializer_list<tovelContainer*>{
             &lblEngine, &btnSDL, &btnOpenGL, &lblLight, &sbLight, &grdLight.m_panel, &chkStretch.m_panel,
             &chkPointer.m_panel, &chkSmooth.m_panel, &lblFrameRate, &sbFrameRate, &lblCurrentRate,
             &sepButtons, &btnHelp, &btnOk, &btnCancel})
        window.AddChild(child);

    // The state of the options when the screen mode is built.
    const int light = options.lighteffects > 3 ? 3 : options.lighteffects < 0 ? 0 : options.lighteffects;
    // The stored level is first held to 0..3, the valid indices of m_lightItems: 7 selects "Best
    // Light" and -2 "No Light".
    grdLight.setSelected(m_lightItems[light]);
    set_check_box(chkStretch, options.stretchgame);
    set_check_box(chkSmooth, options.smoothstretch);
    set_check_box(chkPointer, false);
    set_check_box_usable(chkPointer, false);
    // Sets the starting state only; from then on onEngineClick() switches the box along with the
    // engine.
    if (options.engine != ENGINE_SDL)
        set_check_box_usable(chkSmooth, false);
    sbFrameRate.SetValue(static_cast<float>(options.maxfps));
    lblFrameRate.SetCaption(frameRateText(options.maxfps));
}

winAdvancedGraphics_t::~winAdvancedGraphics_t() {}

std::string winAdvancedGraphics_t::frameRateText(int limit)
{
    return std::string(gettext("Adjust framerate limit")) + ": " +
           (limit != 0 ? std::to_string(limit) : std::string(gettext("Unlimited")));
}

// Both buttons are released first so that just one ends up held. An engine value other than
// ENGINE_GL selects the SDL button.
void winAdvancedGraphics_t::open()
{
    btnSDL.SetHeld(false);
    btnOpenGL.SetHeld(false);
    tovelButton* held = options.engine == ENGINE_GL ? &btnOpenGL : &btnSDL;
    held->SetHeld(true);
    m_chosenEngineButton = held;
    // The starting point for onOkClick(), which compares it with the button chosen by then.
    m_openedEngineButton = held;
    window.SetVisible(true);
    btnOk.TakeFocus(nullptr);
}

void winAdvancedGraphics_t::onEngineClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    winAdvancedGraphics_t* dialog = static_cast<winAdvancedGraphics_t*>(button->GetUserData());
    if (!dialog)
        return;
    // The old button is released before the new one is held, so a click on the button already held
    // leaves it held. The pointer is null before the first open().
    if (dialog->m_chosenEngineButton)
        dialog->m_chosenEngineButton->SetHeld(false);
    const bool openGL = button == &dialog->btnOpenGL;
    dialog->m_chosenEngineButton = openGL ? &dialog->btnOpenGL : &dialog->btnSDL;
    dialog->m_chosenEngineButton->SetHeld(true);
    // Only the option in memory changes here; it reaches the saved options with the next save, and
    // the running engine is not touched.
    options.engine = openGL ? ENGINE_GL : ENGINE_SDL;
    set_check_box_usable(dialog->chkSmooth, !openGL);
}

void winAdvancedGraphics_t::onFrameRateChange(tovelPoint* point, tovelContainer* bar)
{
    (void)point;
    winAdvancedGraphics_t* dialog = static_cast<winAdvancedGraphics_t*>(bar->GetUserData());
    if (!dialog)
        return;
    // The cast drops any fraction, so a bar value of 42.7 gives a limit of 42. A value of 0 is
    // shown as "Unlimited".
    options.maxfps = static_cast<int32_t>(dialog->sbFrameRate.GetValue());
    logPrintf(0, 0, "New FPS: %d\n", options.maxfps);
    dialog->lblFrameRate.SetCaption(frameRateText(options.maxfps));
}

void winAdvancedGraphics_t::onPaintFrameRate(tovelRect* rect, tovelRect* clipped, tovelContainer* label)
{
    (void)rect;
    (void)clipped;
    char rate[32];
    // %g leaves out trailing zeros, so a rate of 60 reads "60" and 59.5 reads "59.5". Without an
    // engine the rate shown is 0.
    snprintf(rate, sizeof rate, "%g", currentEngine ? currentEngine->m_fps : 0.0f);
    label->SetCaption(std::string(gettext("Current framerate: ")) + rate);
}

void winAdvancedGraphics_t::onOkClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    (void)button;
    winOptionsMenu_t* windows = winOptionsMenu_t::current();
    if (!windows)
        return;
    winAdvancedGraphics_t& dialog = windows->winAdvancedGraphics;
    options.stretchgame = check_box_ticked(dialog.chkStretch);
    options.smoothstretch = check_box_ticked(dialog.chkSmooth);
    // With no item selected the stored light level stays as it was.
    if (dialog.grdLight.m_selected)
        options.lighteffects = dialog.grdLight.m_selected->m_data;
    options.save();
    // Compares the buttons, not the clicks: going from SDL to OpenGL and back to SDL brings no
    // message.
    if (dialog.m_chosenEngineButton != dialog.m_openedEngineButton)
        currentGameMode->showMessageBox(gettext("Restart is required to apply engine change."),
                                        gettext("Engine change"), nullptr);
    // onFrameRateChange() has already set the option; here the limit takes effect, and maxFps
    // becomes the value a later Cancel goes back to.
    maxFps = options.maxfps;
    SDL_setFramerate(&fpsManager, maxFps);
    options.save();
    dialog.window.SetVisible(false);
    windows->winGraphics.window.SetVisible(true);
    windows->winGraphics.btnOk.TakeFocus(nullptr);
}

void winAdvancedGraphics_t::onCancelClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    (void)button;
    winOptionsMenu_t* windows = winOptionsMenu_t::current();
    if (!windows)
        return;
    // With 60 in force and the bar moved to 30, the option returns to 60. The stretching and light
    // options need no such step, since only Ok writes them.
    options.maxfps = maxFps;
    options.save();
    windows->winAdvancedGraphics.window.SetVisible(false);
    windows->winGraphics.window.SetVisible(true);
    windows->winGraphics.btnOk.TakeFocus(nullptr);
}
