/*
 * Edits the login server, port, key choice and protocol on copies. open() fills the widgets and
 * m_protocol from the options, a choice in the grid changes m_protocol alone, and Ok writes
 * everything back and saves. Cancel only hides the dialog, because the next open() overwrites
 * whatever was left in it. The layout is worked out from the number of protocols, so the table is
 * the one place to add a version.
 */
#include "ui/options/win_network_options.h"

#include <initializer_list>
#include <libintl.h>
#include <string>

#include "app/options.h"
#include "app/text_number.h"
#include "ui/options/dialog_widgets.h"
#include "ui/options/win_options_menu.h"

namespace {

// The suffix starts with a blank because it is appended to the translated word "Protocol". The
// version is the number with two decimals and no dot: 8.1 is 810 and 8.11 is 811.
struct ProtocolChoice {
    const char* suffix;
    int version;
};

const ProtocolChoice PROTOCOLS[] = {{" 8.0", 800},  {" 8.1", 810},  {" 8.11", 811}, {" 8.2", 820},
                                    {" 8.21", 821}, {" 8.22", 822}, {" 8.3", 830},  {" 8.31", 831},
                                    {" 8.4", 840},  {" 8.41", 841}, {" 8.42", 842}, {" 8.5", 850},
                                    {" 8.53", 853}, {" 8.54", 854}};

// Host names and addresses: letters, digits, blank and punctuation, but no at sign, ampersand or caret.
const char* const SERVER_CHARACTERS = " !#$%/()=?*+<>[]{}~\\|;:_,.-\"'`"
                                      "0123456789"
                                      "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                      "abcdefghijklmnopqrstuvwxyz";

void textbox(tovelTextbox& box, float x, float y)
{
    box.SetPosition(x, y);
    box.SetWidth(200);
    box.SetHeight(13);
    box.SetFont("aafont", 10);
}

}  // namespace

winNetworkOptions_t::winNetworkOptions_t()
{
    // The 14 protocols and Autodetect make 15 items. In two columns the last row has the
    // zero-based index (15 - 1) / 2 = 7; a 16th item would still fit in that row, a 17th would
    // start row 8.
    const int items = static_cast<int>(sizeof PROTOCOLS / sizeof PROTOCOLS[0]) + 1;
    // The separator and the buttons follow the grid's last row.
    const float lastRow = static_cast<float>((items - 1) / 2);

    window.SetWidth(225);
    // Each further row adds 24, an item's height of 20 and the padding of 4. With 7 as the last
    // row the window is 157 + 168 = 325 high and the buttons sit at 132 + 168 = 300.
    window.SetHeight(157 + 24 * lastRow);
    window.SetCaption(gettext("Network Options"));
    window.SetBackgroundColor(0.4f, 0.4f, 0.4f, 1);
    window.SetVisible(false);

    place_dialog_label(lblServer, gettext("Server address:"), 16, 16, 198, 11);
    textbox(txtServer, 16, 27);
    txtServer.SetCharFilter(SERVER_CHARACTERS);
    txtServer.SetTabNext(&txtPort);
    place_dialog_label(lblPort, gettext("Server port:"), 16, 49, 200, 13);
    textbox(txtPort, 16, 60);
    txtPort.SetCharFilter("0123456789");

    place_check_box(chkQxKey, gettext("QX Encryption Key"), 16, 80, 198, 20, 170);

    grdProtocol.m_font = "system";
    grdProtocol.setItemSize(100, 20);
    grdProtocol.setPadding(4, 4);
    grdProtocol.setColumns(2);
    const std::string protocol = gettext("Protocol");
    // Each item carries its version as data, which open() compares with the options and
    // onProtocolSelect reads back. Autodetect, added last, carries 0.
    for (const ProtocolChoice& p : PROTOCOLS)
        m_protocolItems.push_back(grdProtocol.addItem(protocol + p.suffix, nullptr, p.version, true));
    m_protocolItems.push_back(grdProtocol.addItem(gettext("Autodetect"), nullptr, 0, true));
    grdProtocol.m_panel.SetPosition(12, 96);
    grdProtocol.m_userData = this;
    grdProtocol.m_onSelect = onProtocolSelect;

    place_dialog_separator(sepButtons, 10, 127 + 24 * lastRow, 210);
    place_dialog_button(btnHelp, gettext("Help"), 72, 132 + 24 * lastRow, 43, 19);
    place_dialog_button(btnOk, gettext("Ok"), 125, 132 + 24 * lastRow, 43, 19);
    place_dialog_button(btnCancel, gettext("Cancel"), 178, 132 + 24 * lastRow, 43, 19);

    for (tovelContainer* child : std::initializer_list<tovelContainer*>{
             &lblServer, &txtServer, &lblPort, &txtPort, &chkQxKey.m_panel, &grdProtocol.m_panel, &sepButtons,
             &btnHelp, &btnOk, &btnCancel})
        window.AddChild(child);
}

winNetworkOptions_t::~winNetworkOptions_t() {}

void winNetworkOptions_t::open()
{
    txtServer.SetCaption(options.server);
    txtPort.SetCaption(std::to_string(options.port));
    set_check_box(chkQxKey, options.qxkey);
    // Taken from the options and not from the held item. With 760 stored no item matches, yet Ok
    // without a new choice still writes 760 back.
    m_protocol = options.protocol;
    // 740, 760 and 780 have no item: the one held before stays held.
    for (ChoiceGridItem* item : m_protocolItems)
        if (item->m_data == options.protocol)
            grdProtocol.setSelected(item);
    window.SetVisible(true);
    txtServer.TakeFocus(nullptr);
}

// Only the dialog's copy changes here, so a choice followed by Cancel never reaches the options.
void winNetworkOptions_t::onProtocolSelect(ChoiceGrid* grid, ChoiceGridItem* item, ChoiceGridItem* previous)
{
    (void)previous;
    if (winNetworkOptions_t* dialog = static_cast<winNetworkOptions_t*>(grid->m_userData))
        dialog->m_protocol = item->m_data;
}

void winNetworkOptions_t::onOkClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    (void)button;
    winOptionsMenu_t* windows = winOptionsMenu_t::current();
    if (!windows)
        return;
    winNetworkOptions_t& dialog = windows->winNetwork;
    options.server = dialog.txtServer.GetCaption();
    // As typed, held to the 32-bit range; the connection refuses a port outside 1 to 65535.
    options.port = atoiSaturated(dialog.txtPort.GetCaption());
    options.qxkey = check_box_ticked(dialog.chkQxKey);
    // The copy already follows the grid through onProtocolSelect, so the held item need not be
    // looked up.
    options.protocol = dialog.m_protocol;
    options.save();
    dialog.window.SetVisible(false);
    windows->backToChooser();
}

// Nothing has been written to the options by this point, so hiding the window is enough to drop
// the edits.
void winNetworkOptions_t::onCancelClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    (void)button;
    winOptionsMenu_t* windows = winOptionsMenu_t::current();
    if (!windows)
        return;
    windows->winNetwork.window.SetVisible(false);
    windows->backToChooser();
}
