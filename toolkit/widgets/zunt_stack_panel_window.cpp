/*
 * Gives a side-panel window its title buttons and the minimise, restore and close behaviour. A
 * click reaches a static callback, which finds the window through the button's user data and calls
 * the matching method. That method changes the window and ends in restack, so its surroundings
 * follow the new height.
 */
#include "toolkit/widgets/zunt_stack_panel_window.h"

#include "toolkit/tovel_list.h"
#include "toolkit/widgets/skin.h"

namespace {

// Indices into the skin's picture-button arrays. All three entries are 12 x 12 on the sheet, the
// size set for the buttons below.
constexpr int CLOSE_ENTRY = 23;
constexpr int MINIMIZE_ENTRY = 24;
constexpr int RESTORE_ENTRY = 26;

void setUpTitleButton(tovelButton& button, float x, int entry, tovelMouseCallback onClick, void* owner)
{
    button.SetPosition(x, 2);
    button.SetWidth(12);
    button.SetHeight(12);
    button.SetCaption("");
    button.SetUserData(owner);
    button.m_skin = &skin.m_iconButtons[entry];
    button.m_highlightSkin = &skin.m_iconButtonsPressed[entry];
    button.SetOnClick(onClick);
}

// The cast from void* is right only because the constructor stores this as a
// zuntStackPanelWindow*, so the user data must not be replaced.
zuntStackPanelWindow* ownerOf(tovelContainer* sender)
{
    return static_cast<zuntStackPanelWindow*>(sender->GetUserData());
}

}  // namespace

zuntStackPanelWindow::zuntStackPanelWindow()
{
    m_window.SetWidth(160);
    m_window.SetHeight(0);
    setUpTitleButton(m_closeButton, 148, CLOSE_ENTRY, onCloseClick, this);
    setUpTitleButton(m_minimizeButton, 136, MINIMIZE_ENTRY, onMinimizeClick, this);
    m_window.AddTitlebarChild(&m_closeButton);
    m_window.AddTitlebarChild(&m_minimizeButton);
}

// The minimise button, the close button, the content panel and the window go in this order.
zuntStackPanelWindow::~zuntStackPanelWindow() {}

float zuntStackPanelWindow::getDefaultHeight()
{
    return 0;
}

void zuntStackPanelWindow::onClose() {}

void zuntStackPanelWindow::onExtra(float) {}

// One button serves both states, so its look and its callback have to change together.
void zuntStackPanelWindow::setMinimizeLook(int entry, tovelMouseCallback onClick)
{
    m_minimizeButton.m_skin = &skin.m_iconButtons[entry];
    m_minimizeButton.m_highlightSkin = &skin.m_iconButtonsPressed[entry];
    m_minimizeButton.SetOnClick(onClick);
}

void zuntStackPanelWindow::minimize()
{
    m_window.SetHeight(0);
    // The window's clip takes in its frame's bottom edge, where taller content would still show
    // and take clicks below the title strip.
    m_panel.SetVisible(false);
    setMinimizeLook(RESTORE_ENTRY, onRestoreClick);
    restack();
}

void zuntStackPanelWindow::restore()
{
    m_window.SetHeight(getDefaultHeight());
    m_panel.SetVisible(true);
    setMinimizeLook(MINIMIZE_ENTRY, onMinimizeClick);
    restack();
}

void zuntStackPanelWindow::close()
{
    // restack still uses this object afterwards, so an onClose override must not delete it.
    onClose();
    restack();
}

void zuntStackPanelWindow::restack()
{
    // The cast gives null when the window has no parent or sits in something other than a list;
    // the hook still runs.
    if (tovelList* column = dynamic_cast<tovelList*>(m_window.GetParent()))
        column->Relayout();
    if (m_relayoutSidebarHook)
        m_relayoutSidebarHook();
}

void zuntStackPanelWindow::onCloseClick(tovelPoint*, tovelContainer* sender)
{
    ownerOf(sender)->close();
}

void zuntStackPanelWindow::onMinimizeClick(tovelPoint*, tovelContainer* sender)
{
    ownerOf(sender)->minimize();
}

void zuntStackPanelWindow::onRestoreClick(tovelPoint*, tovelContainer* sender)
{
    ownerOf(sender)->restore();
}
