#ifndef ZUNT_MODES_WIN_ENTER_GAME_H
#define ZUNT_MODES_WIN_ENTER_GAME_H

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_textbox.h"
#include "toolkit/tovel_window.h"

// The login window: account and password, built hidden.
class winEnterGame_t : public tovelWindow {
public:
    winEnterGame_t();
    ~winEnterGame_t() override;

    // What the password box accepts: printable ASCII but the ampersand, the at sign and the caret.
    static const char* const PASSWORD_CHARACTERS;
    static const char* const DIGITS;

    tovelPanel lblAccount;
    tovelPanel lblPassword;
    tovelPanel lblNoAccount;
    tovelTextbox txtAccount;
    tovelTextbox txtPassword;
    tovelButton btnCreateAccount;
    tovelPanel pnlSeparator;
    tovelButton btnOk;
    tovelButton btnCancel;
};

#endif
