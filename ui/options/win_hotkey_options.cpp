#include "ui/options/win_hotkey_options.h"

#include <libintl.h>

#include "world/item.h"

namespace {

void objectButton(tovelButton& button, const char* caption, float x, float y)
{
    button.SetPosition(x, y);
    button.SetWidth(86);
    button.SetHeight(20);
    button.SetCaption(gettext(caption));
    button.SetFont("minifont", 8);
}

}  // namespace

winHotkeyOptions_t::winHotkeyOptions_t()
{
    window.SetWidth(286);
    window.SetHeight(389);
    window.SetCaption(gettext("Hotkey Options"));
    window.SetBackgroundColor(0.4f, 0.4f, 0.4f, 1);
    window.SetVisible(false);

    lstHotkeys.SetPosition(18, 32);
    lstHotkeys.SetWidth(250);
    lstHotkeys.SetHeight(105);
    lstHotkeys.SetBackgroundColor(0.2f, 0.2f, 0.2f, 1);
    txtHotkey.SetPosition(18, 165);
    txtHotkey.SetWidth(250);
    txtHotkey.SetHeight(15);
    txtHotkey.SetFont("aafont", 10);
    chkSendAutomatically.m_panel.SetPosition(18, 194);
    chkSendAutomatically.m_panel.SetWidth(250);
    chkSendAutomatically.m_panel.SetHeight(21);
    chkSendAutomatically.m_label.SetWidth(222);
    chkSendAutomatically.m_label.SetCaption(gettext("Send automatically"));
    chkSendAutomatically.m_label.SetTextColor(0.5, 0.5, 0.5, 0.5);
    objectButton(btnUseOnYourself, "Use on yourself", 181, 243);
    objectButton(btnUseOnTarget, "Use on target", 181, 275);
    objectButton(btnUseOnCrosshair, "Use on crosshair", 181, 309);

    window.AddChild(&lstHotkeys);
    window.AddChild(&txtHotkey);
    window.AddChild(&chkSendAutomatically.m_panel);
    window.AddChild(&btnUseOnYourself);
    window.AddChild(&btnUseOnTarget);
    window.AddChild(&btnUseOnCrosshair);

    for (tovelPanel& entry : m_entries) {
        entry.SetBackgroundColor(0.4f, 0.4f, 0.4f, 1);
        entry.SetBackgroundEnabled(false);
        entry.SetUserData(this);
        entry.SetFont("aafont", 10);
        entry.SetFocusable(false);
        entry.m_captionOffset = tovelIntPoint(4, 2);
        lstHotkeys.AddChild(&entry);
    }
}

winHotkeyOptions_t::~winHotkeyOptions_t()
{
    delete m_previewItem;
}
