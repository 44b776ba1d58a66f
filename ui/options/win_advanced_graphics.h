#ifndef ZUNT_UI_OPTIONS_WIN_ADVANCED_GRAPHICS_H
#define ZUNT_UI_OPTIONS_WIN_ADVANCED_GRAPHICS_H

#include <string>

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_rect.h"
#include "toolkit/tovel_scrollbar.h"
#include "toolkit/tovel_window.h"
#include "toolkit/widgets/check_box.h"
#include "toolkit/widgets/choice_grid.h"

struct tovelPoint;
class tovelContainer;

// The "Advanced Graphics Options" dialog, reached from the graphics dialog only: the engine for the
// next start, the ambient light, stretching and the frame-rate limit. Its widgets start from the
// options when the screen mode is built and are not reloaded when it opens.
class winAdvancedGraphics_t {
public:
    static const int LIGHT_LEVELS = 4;

    winAdvancedGraphics_t();
    ~winAdvancedGraphics_t();
    winAdvancedGraphics_t(const winAdvancedGraphics_t&) = delete;
    winAdvancedGraphics_t& operator=(const winAdvancedGraphics_t&) = delete;

    // Holds the button of option engine, shows the dialog and focuses its Ok.
    void open();
    // "Adjust framerate limit: " and the limit, "Unlimited" for 0.
    static std::string frameRateText(int limit);

    static void onEngineClick(tovelPoint* point, tovelContainer* button);
    // The bar's value becomes option maxfps at once; the main loop's limit follows only on Ok.
    static void onFrameRateChange(tovelPoint* point, tovelContainer* bar);
    static void onPaintFrameRate(tovelRect* rect, tovelRect* clipped, tovelContainer* label);
    static void onOkClick(tovelPoint* point, tovelContainer* button);
    // Puts option maxfps back to the limit in force; the engine choice stays.
    static void onCancelClick(tovelPoint* point, tovelContainer* button);

    tovelWindow window;
    tovelPanel lblEngine;
    tovelButton btnSDL;
    tovelButton btnOpenGL;
    tovelPanel lblLight;
    // Shown, with the range 0..0: it changes nothing.
    tovelScrollbar sbLight;
    ChoiceGrid grdLight;
    // "No Light" to "Best Light"; each item's data is its level.
    ChoiceGridItem* m_lightItems[LIGHT_LEVELS] = {};
    CheckBox chkStretch;
    // Always unticked and inert: option os_cursor is not the dialog's.
    CheckBox chkPointer;
    // Unusable while the OpenGL engine is chosen.
    CheckBox chkSmooth;
    tovelPanel lblFrameRate;
    tovelScrollbar sbFrameRate;
    tovelPanel lblCurrentRate;
    // The engine button held now and the one held when the dialog was last opened; null until then.
    tovelButton* m_chosenEngineButton = nullptr;
    tovelButton* m_openedEngineButton = nullptr;
    tovelPanel sepButtons;
    tovelButton btnHelp;
    tovelButton btnOk;
    tovelButton btnCancel;
};

#endif
