#ifndef ZUNT_UI_OPTIONS_WIN_NETWORK_OPTIONS_H
#define ZUNT_UI_OPTIONS_WIN_NETWORK_OPTIONS_H

#include <cstdint>
#include <vector>

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_textbox.h"
#include "toolkit/tovel_window.h"
#include "toolkit/widgets/check_box.h"
#include "toolkit/widgets/choice_grid.h"

struct tovelPoint;
class tovelContainer;

// The "Network Options" dialog: login server address and port, the key choice and the protocol
// version, built hidden and filled from the options when it is opened.
class winNetworkOptions_t {
public:
    winNetworkOptions_t();
    ~winNetworkOptions_t();
    winNetworkOptions_t(const winNetworkOptions_t&) = delete;
    winNetworkOptions_t& operator=(const winNetworkOptions_t&) = delete;

    // Fills the widgets from the options, shows the dialog and focuses the address box; the
    // chooser's Network button and the main menu's "Network Options" both open it so.
    void open();

    // The grid's selection: the chosen protocol value.
    static void onProtocolSelect(ChoiceGrid* grid, ChoiceGridItem* item, ChoiceGridItem* previous);
    // Both end at the chooser, whichever button opened the dialog; Ok first stores and saves.
    static void onOkClick(tovelPoint* point, tovelContainer* button);
    static void onCancelClick(tovelPoint* point, tovelContainer* button);

    tovelWindow window;
    tovelPanel lblServer;
    tovelTextbox txtServer;
    tovelPanel lblPort;
    tovelTextbox txtPort;
    CheckBox chkQxKey;
    ChoiceGrid grdProtocol;
    // The grid's items in the order added; their data is the protocol value (0 recognises it).
    std::vector<ChoiceGridItem*> m_protocolItems;
    tovelPanel sepButtons;
    tovelButton btnHelp;
    tovelButton btnOk;
    tovelButton btnCancel;
    // The protocol chosen in the dialog; set when it is opened.
    int32_t m_protocol = 0;
};

#endif
