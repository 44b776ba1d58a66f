/*
 * Builds the menu's column of five buttons from one table, whose rows give the button, caption,
 * height on the panel and tab successor, while the loop applies the look they share.
 */
#include "modes/main_menu_panel.h"

#include <libintl.h>

#include "app/options.h"
#include "toolkit/widgets/skin.h"

MainMenuPanel::MainMenuPanel()
{
    SetWidth(118);
    SetHeight(170);
    SetBackgroundColor(0.4f, 0.4f, 0.4f, 1);
    SetSkin(&skin.m_mainMenuPanel);

    struct Look {
        tovelButton* button;
        const char* caption;
        float y;
        tovelButton* tabNext;
    };
    // The rows sit 30 apart, from 16 to 136, and the last names the first as its successor, which
    // closes the tab ring.
    const Look looks[] = {
        {&btnEnterGame, "Enter Game", 16, &btnNetworkOptions},
        {&btnNetworkOptions, "Network Options", 46, &btnOptions},
        {&btnOptions, "Options", 76, &btnInfo},
        {&btnInfo, "Info", 106, &btnExitGame},
        {&btnExitGame, "Exit Game", 136, &btnEnterGame},
    };
    for (const Look& look : looks) {
        tovelButton& button = *look.button;
        button.SetWidth(84);
        button.SetHeight(20);
        button.SetPosition(16, look.y);
        button.SetBackgroundColor(0.8f, 0.8f, 0.8f, 1);
        button.SetFont("minifont", 8);
        // The table keeps the untranslated text; translation happens once, when the panel is
        // built.
        button.SetCaption(gettext(look.caption));
        if (options.ui_compat)
            button.SetTabNext(look.tabNext);
        AddChild(&button);
    }
}

MainMenuPanel::~MainMenuPanel() {}
