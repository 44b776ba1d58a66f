#include "ui/options/win_network_options.h"

#include <libintl.h>
#include <string>

namespace {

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

void label(tovelPanel& panel, const char* caption, float x, float y, float width, float height)
{
    panel.SetPosition(x, y);
    panel.SetWidth(width);
    panel.SetHeight(height);
    panel.SetCaption(gettext(caption));
    panel.SetFont("aafont", 10);
    panel.SetBackgroundEnabled(false);
}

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
    const int items = static_cast<int>(sizeof PROTOCOLS / sizeof PROTOCOLS[0]) + 1;
    const int lastRow = (items - 1) / 2;

    window.SetWidth(225);
    window.SetHeight(static_cast<float>(157 + 24 * lastRow));
    window.SetCaption(gettext("Network Options"));
    window.SetBackgroundColor(0.4f, 0.4f, 0.4f, 1);
    window.SetVisible(false);

    label(lblServer, "Server address:", 16, 16, 198, 11);
    textbox(txtServer, 16, 27);
    txtServer.SetCharFilter(SERVER_CHARACTERS);
    txtServer.SetTabNext(&txtPort);
    label(lblPort, "Server port:", 16, 49, 200, 13);
    textbox(txtPort, 16, 60);
    txtPort.SetCharFilter("0123456789");

    chkQxKey.m_panel.SetPosition(16, 80);
    chkQxKey.m_label.SetCaption(gettext("QX Encryption Key"));

    grdProtocol.m_font = "system";
    grdProtocol.setItemSize(100, 20);
    grdProtocol.setPadding(4, 4);
    grdProtocol.setColumns(2);
    const std::string protocol = gettext("Protocol");
    for (const ProtocolChoice& p : PROTOCOLS)
        m_protocolItems.push_back(grdProtocol.addItem(protocol + p.suffix, nullptr, p.version, true));
    m_protocolItems.push_back(grdProtocol.addItem(gettext("Autodetect"), nullptr, 0, true));
    grdProtocol.m_panel.SetPosition(12, 96);
    grdProtocol.m_panel.SetUserData(this);

    window.AddChild(&lblServer);
    window.AddChild(&txtServer);
    window.AddChild(&lblPort);
    window.AddChild(&txtPort);
    window.AddChild(&chkQxKey.m_panel);
    window.AddChild(&grdProtocol.m_panel);
}

winNetworkOptions_t::~winNetworkOptions_t() {}
