/*
 * Lists the account's characters and keeps track of the chosen one. fill turns each entry into a
 * row panel with a heap-allocated CharlistRow as its user data, and a click leads through that
 * data back to the window and to selectRow. The choice is copied into m_selected, so it outlives
 * the rows. Since fill appends, emptyList has to run first when a new list should replace the old
 * one.
 */
#include "modes/win_charlist.h"

#include <cstdio>
#include <initializer_list>
#include <libintl.h>
#include <string>

#include "app/options.h"
#include "toolkit/widgets/skin.h"
#include "ui/game/window_layout.h"

namespace {

using windowLayout::place;

void label(tovelPanel& panel, const char* caption, float y)
{
    windowLayout::label(panel, gettext(caption), 14, y, 200, 12, "aafont", 10);
}

// Both buttons share one line at 247; at 43 wide they span 123 to 166 and 176 to 219 in a window
// of 228.
void button(tovelButton& b, const char* caption, float x)
{
    place(b, x, 247, 43, 20);
    b.SetCaption(gettext(caption));
    b.SetFont("minifont", 8);
    b.SetBackgroundColor(0.1f, 0.1f, 0.1f, 1);
}

}  // namespace

winCharlist_t::winCharlist_t()
{
    SetWidth(228);
    SetHeight(273);
    SetCaption(gettext("Select Character"));
    SetVisible(false);
    SetBackgroundColor(0.4f, 0.4f, 0.4f, 1);

    label(lblSelect, "Select character:", 17);
    place(lstCharacters, 14, 30, 200, 146);
    lstCharacters.SetBackgroundColor(0.25f, 0.25f, 0.25f, 1);
    lstCharacters.SetSkin(&skin.m_textbox);
    // The list holds the keyboard focus for Up, Down and Enter.
    lstCharacters.m_focusable = true;
    label(lblAccountStatus, "Account Status:", 191);
    label(lblStatus, "Unknown", 205);
    place(pnlSeparator, 9, 237, 210, 2);
    pnlSeparator.SetBackgroundColor(0.1f, 0.1f, 0.1f, 1);
    pnlSeparator.SetSkin(&skin.m_checkedBox);
    button(btnOk, "Ok", 123);
    button(btnCancel, "Cancel", 176);
    if (options.ui_compat) {
        lstCharacters.SetTabNext(&btnOk);
        btnOk.SetTabNext(&btnCancel);
        btnCancel.SetTabNext(&lstCharacters);
    }

    for (tovelContainer* child : std::initializer_list<tovelContainer*>{
             &lblSelect, &lstCharacters, &lblAccountStatus, &lblStatus, &pnlSeparator, &btnOk, &btnCancel})
        AddChild(child);
}

winCharlist_t::~winCharlist_t()
{
    if (!m_rows.empty())
        emptyList();
    printf("Destroyed winCharlist\n");
}

void winCharlist_t::fill(const CharacterList& characters, int premiumDays)
{
    for (const CharacterEntry& entry : characters) {
        const std::string caption = entry.name + " (" + entry.world + ")";
        tovelPanel* row = new tovelPanel();
        // The window's own pointer travels with the row because onRowClick is static and gets
        // nothing but the clicked widget.
        CharlistRow* data = new CharlistRow{entry.name, entry.world, entry.ipv4, entry.port, this};
        // The colour shows while the row is selected.
        row->SetBackgroundEnabled(false);
        row->SetBackgroundColor(0.4f, 0.4f, 0.4f, 1);
        row->SetOnClick(onRowClick);
        row->SetUserData(data);
        row->SetCaption(caption);
        row->SetFont("aafont", 10);
        row->SetFocusable(false);
        row->m_captionOffset = tovelIntPoint(4, 2);
        m_rows.push_back(row);
        lstCharacters.AddChild(row);
        // True just for the row that ends an empty list, so a later fill on top of existing rows
        // leaves the selection alone.
        if (m_rows.size() == 1)
            selectRow(0);
    }
    lblStatus.SetCaption(accountStatus(premiumDays));
    lstCharacters.TakeFocus(nullptr);
}

// Zero days means free, 1 to 32767 shows the count, and 32768 or more reads as gratis premium
// without a number.
std::string winCharlist_t::accountStatus(int premiumDays)
{
    if (premiumDays == 0)
        return gettext("Free Account");
    if (premiumDays <= 32767)
        return std::string(gettext("Premium Account")) + " (" + std::to_string(premiumDays) + " " +
               gettext("days left") + ")";
    return gettext("Gratis Premium Account");
}

void winCharlist_t::emptyList()
{
    printf("Destroying character list...\n");
    for (tovelPanel* row : m_rows) {
        printf(".");
        // The removal is queued and applied at once, so the list has let go of the row before it
        // is deleted below.
        lstCharacters.RemoveChildLater(row);
        lstCharacters.ApplyPendingRemovals();
        // The row's data is reached through the row, so it has to go first.
        delete static_cast<CharlistRow*>(row->GetUserData());
        delete row;
    }
    m_rows.clear();
    printf("Done!\n");
}

// The index is not checked: it must name an existing row, and an empty list has none.
void winCharlist_t::selectRow(int index)
{
    for (tovelPanel* row : m_rows)
        row->SetBackgroundEnabled(false);
    m_selectedIndex = index;
    tovelPanel* row = m_rows[static_cast<size_t>(index)];
    row->SetBackgroundEnabled(true);
    m_selected = *static_cast<CharlistRow*>(row->GetUserData());
}

void winCharlist_t::onRowClick(tovelPoint* point, tovelContainer* row)
{
    (void)point;
    CharlistRow* data = static_cast<CharlistRow*>(row->GetUserData());
    winCharlist_t* window = data->owner;
    // The row's data holds no index, so the position is found by comparing pointers.
    for (size_t i = 0; i < window->m_rows.size(); ++i)
        if (window->m_rows[i] == row)
            window->selectRow(static_cast<int>(i));
}
