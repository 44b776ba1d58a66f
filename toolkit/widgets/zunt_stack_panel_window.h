#ifndef ZUNT_TOOLKIT_WIDGETS_ZUNT_STACK_PANEL_WINDOW_H
#define ZUNT_TOOLKIT_WIDGETS_ZUNT_STACK_PANEL_WINDOW_H

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_window.h"

// The base of the side-panel windows: a 160-wide window (m_window, what goes into a column) with a
// content panel that each subclass adds and sizes, and close and minimise buttons in its title strip.
// A subclass keeps its content in the content panel, which minimising hides.
// After minimise, restore and close its column re-stacks and the right column is laid out again.
class zuntStackPanelWindow {
public:
    // Lays the whole right column out again; the game world installs it (and does nothing in any
    // other mode). Without it only the window's column re-stacks.
    typedef void (*RelayoutSidebarHook)();
    static inline RelayoutSidebarHook m_relayoutSidebarHook = nullptr;

    zuntStackPanelWindow();
    virtual ~zuntStackPanelWindow();

    zuntStackPanelWindow(const zuntStackPanelWindow&) = delete;
    zuntStackPanelWindow& operator=(const zuntStackPanelWindow&) = delete;

    // The window's height when restored.
    virtual float getDefaultHeight();
    // What closing does; each subclass its own.
    virtual void onClose();
    virtual void onExtra(float value);

    // Only the title strip remains; the minimise button becomes the restore button.
    void minimize();
    // The default height again, and the minimise button.
    void restore();
    void close();

    // The buttons' OnClick: the window is the sender's user data.
    static void onCloseClick(tovelPoint* point, tovelContainer* sender);
    static void onMinimizeClick(tovelPoint* point, tovelContainer* sender);
    static void onRestoreClick(tovelPoint* point, tovelContainer* sender);

    tovelWindow m_window;
    tovelPanel m_panel;
    tovelButton m_closeButton;
    tovelButton m_minimizeButton;

private:
    void setMinimizeLook(int entry, tovelMouseCallback onClick);
    void restack();
};

#endif
