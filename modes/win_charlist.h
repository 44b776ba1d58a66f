#ifndef ZUNT_MODES_WIN_CHARLIST_H
#define ZUNT_MODES_WIN_CHARLIST_H

#include <vector>

#include "modes/charlist_row.h"
#include "net/character_list.h"
#include "toolkit/tovel_button.h"
#include "toolkit/tovel_list.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_window.h"

struct tovelPoint;

// The character list window, built hidden with no rows.
class winCharlist_t : public tovelWindow {
public:
    winCharlist_t();
    // Empties a list that still holds rows.
    ~winCharlist_t() override;

    // Appends one row per character, selects the first row appended, shows the account status
    // and focuses the list. Rows already there stay.
    void fill(const CharacterList& characters, int premiumDays);
    // Takes every row out of the list and deletes it; the selection keeps its values.
    void emptyList();
    // Highlights the row at that index of m_rows alone and copies its character as the selection.
    void selectRow(int index);

    // The OnClick of every row: selects it.
    static void onRowClick(tovelPoint* point, tovelContainer* row);
    // "Free Account", "Premium Account (d days left)" or "Gratis Premium Account".
    static std::string accountStatus(int premiumDays);

    tovelPanel lblSelect;
    tovelList lstCharacters;
    tovelPanel lblAccountStatus;
    tovelPanel lblStatus;
    tovelPanel pnlSeparator;
    tovelButton btnOk;
    tovelButton btnCancel;
    // The row panels in list order; each owns its CharlistRow through its user data.
    std::vector<tovelPanel*> m_rows;
    CharlistRow m_selected;
    int m_selectedIndex = 0;
};

#endif
