/*
 * Lays out the login window and sets what its two text boxes accept and how Tab moves through it.
 * The constructor does all the work: it places and styles the widgets, links the tab order and
 * adds them as children. It installs no click handlers and reads options.ui_compat once, so a
 * later change of that option does not alter an existing window.
 */
#include "modes/win_enter_game.h"

#include <initializer_list>
#include <libintl.h>

#include "app/options.h"
#include "toolkit/widgets/skin.h"
#include "ui/game/window_layout.h"

const char* const winEnterGame_t::PASSWORD_CHARACTERS = " !\"#$%'()*+,-./0123456789:;<=>?"
                                                        "ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]_`"
                                                        "abcdefghijklmnopqrstuvwxyz{|}~";
const char* const winEnterGame_t::DIGITS = "0123456789";

namespace {

using windowLayout::place;

// Captions are passed untranslated and looked up here, so callers give the plain English text.
void label(tovelPanel& panel, const char* caption, float x, float y, float width, float height)
{
    windowLayout::label(panel, gettext(caption), x, y, width, height, "aafont", 10);
}

void button(tovelButton& b, const char* caption, float x, float y, float width)
{
    place(b, x, y, width, 17);
    b.SetCaption(gettext(caption));
    b.SetFont("minifont", 8);
    b.SetBackgroundColor(0.8f, 0.8f, 0.8f, 1);
}

}  // namespace

winEnterGame_t::winEnterGame_t()
{
    SetWidth(227);
    SetHeight(154);
    SetCaption(gettext("Enter Game"));
    SetVisible(false);
    SetBackgroundColor(0.4f, 0.4f, 0.4f, 1);

    label(lblAccount, "Account number:", 13, 17, 114, 12);
    place(txtAccount, 128, 14, 82, 15);
    // The account number is masked like the password, and its filter admits digits alone.
    txtAccount.SetPasswordChar('*');
    txtAccount.SetCharFilter(DIGITS);
    label(lblPassword, "Password:", 13, 47, 114, 12);
    place(txtPassword, 128, 44, 82, 15);
    txtPassword.SetPasswordChar('*');
    txtPassword.SetCharFilter(PASSWORD_CHARACTERS);
    // The caption has two lines, hence a height of 24 where the one-line labels have 12.
    label(lblNoAccount, "If you don't have\nan account yet:", 13, 73, 114, 24);
    button(btnCreateAccount, "Create Account", 128, 82, 83);
    place(pnlSeparator, 9, 121, 209, 2);
    pnlSeparator.SetBackgroundColor(0.1f, 0.1f, 0.1f, 1);
    pnlSeparator.SetSkin(&skin.m_checkedBox);
    button(btnOk, "Ok", 123, 131, 40);
    button(btnCancel, "Cancel", 176, 131, 40);

    // Account leads to password in both layouts. With ui_compat the ring goes on through Create
    // Account, Ok and Cancel; without it Tab just alternates between the two text boxes.
    txtAccount.SetTabNext(&txtPassword);
    if (options.ui_compat) {
        txtPassword.SetTabNext(&btnCreateAccount);
        btnCreateAccount.SetTabNext(&btnOk);
        btnOk.SetTabNext(&btnCancel);
        btnCancel.SetTabNext(&txtAccount);
    } else {
        txtPassword.SetTabNext(&txtAccount);
    }

    for (tovelContainer* child : std::initializer_list<tovelContainer*>{
             &lblAccount, &txtAccount, &lblPassword, &txtPassword, &lblNoAccount, &btnCreateAccount,
             &pnlSeparator, &btnOk, &btnCancel})
        AddChild(child);
}

winEnterGame_t::~winEnterGame_t() {}
