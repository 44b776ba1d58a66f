/*
 * Lays out and runs the chat area at the bottom of the game screen: a resize bar, a row of tabs, a
 * text view and an input line. Each tab carries its Console as user data, and activateConsole puts
 * one on the text view, where painting and clicks find it. The widget callbacks are static, so
 * they climb from the sender to the panel, while menu entries reach it through their popup's
 * subject. The panel owns the tabs, and removeConsole deletes a console together with its tab.
 */
#include "ui/game/console_panel.h"

#include <libintl.h>

#include <algorithm>
#include <cstdint>
#include <ctime>

#include "app/clipboard.h"
#include "app/globals.h"
#include "app/options.h"
#include "modes/interface/game_mode.h"
#include "render/engine.h"
#include "toolkit/tovel_font_registry.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/widgets/popup.h"
#include "toolkit/widgets/popup_item.h"
#include "toolkit/widgets/skin.h"
#include "ui/game/console.h"
#include "ui/game/game_world_actions.h"
#include "world/creature.h"
#include "world/creatures.h"

namespace {

constexpr float TAB_WIDTH = 96;
constexpr float TAB_HEIGHT = 18;
// Pixels in "gamefont", not characters; the "..." of a shortened caption comes on top.
constexpr int CAPTION_LIMIT = 66;
constexpr float MIN_HEIGHT = 200;
// The map view's least height above the console.
constexpr float ROOM_ABOVE = 352;
// Icon skins of the four buttons, right to left.
constexpr int ICONS[4] = {19, 15, 14, 17};

// The panel a widget belongs to; null outside one.
ConsolePanel* panelOf(tovelContainer* widget)
{
    // The search starts at the widget itself, so a panel passed in is its own answer.
    for (tovelContainer* at = widget; at; at = at->GetParent())
        if (ConsolePanel* panel = dynamic_cast<ConsolePanel*>(at))
            return panel;
    return nullptr;
}

// The game world of the panel whose menu holds the entry; null without one.
GameWorldActions* worldOf(PopupItem* item)
{
    // static_cast does not test the type, so a menu whose entries use this needs a ConsolePanel as
    // its subject.
    const ConsolePanel* panel =
        item->m_owner ? static_cast<ConsolePanel*>(item->m_owner->m_subject) : nullptr;
    return panel ? panel->m_gameWorld : nullptr;
}

int textWidth(const std::string& text, const char* font)
{
    if (currentEngine)
        return static_cast<int>(currentEngine->measureText(text.c_str(), font));
    return static_cast<int>(tovelFontSize(text, font));
}

// Carries an id in a menu entry's data pointer. It is no address and must not be dereferenced;
// idOf turns it back into the number.
void* idData(uint32_t id)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(id));
}

uint32_t idOf(const PopupItem* item)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item->m_data));
}

// Needs bit 0x10000000 set and bit 0x20000000 clear: 0x10000005 passes, 0x30000005 does not.
bool isPlayerId(uint32_t id)
{
    return (id & 0x10000000) != 0 && (id & 0x20000000) == 0;
}

// Both looks use the same index, so an icon needs an element in each array. The button points into
// the global skin.
void setIcon(tovelButton& button, int icon)
{
    button.m_skin = &skin.m_iconButtons[icon];
    button.m_highlightSkin = &skin.m_iconButtonsPressed[icon];
}

// The speaker stays empty, so toString shows neither a name nor a level for such a line.
ConsoleEntry clientLine(const std::string& text)
{
    ConsoleEntry entry;
    entry.m_text = text;
    entry.m_color = 215;
    entry.m_time = time(nullptr);
    entry.m_level = -1;
    return entry;
}

}  // namespace

// Sets only what does not depend on the panel's size; SetWidth and SetHeight place and stretch the
// rest.
ConsolePanel::ConsolePanel(GameWorldActions* gameWorld) : m_gameWorld(gameWorld)
{
    AddChild(&m_resizeBar);
    m_resizeBar.SetPosition(0, 0);
    m_resizeBar.SetHeight(5);
    m_resizeBar.SetSkin(&skin.m_button);
    m_resizeBar.m_focusable = true;
    m_resizeBar.m_draggable = true;

    AddChild(&m_textArea);
    m_textArea.SetPosition(0, 21);
    m_textArea.SetSkin(&skin.m_framePanel);

    AddChild(&m_tabStrip);
    m_tabStrip.SetPosition(0, 5);
    m_tabStrip.SetHeight(TAB_HEIGHT);
    m_tabStrip.SetSkin(&skin.m_tabBar);

    m_textArea.AddChild(&m_textView);
    m_textView.SetPosition(5, 5);
    m_textView.SetSkin(&skin.m_popup);
    m_textView.SetOnPaint(paintTextView);
    m_textView.SetOnClick(onTextViewClick);

    m_textArea.AddChild(&m_input);
    m_input.SetHeight(12);
    m_input.SetFont("system", 10);
    m_input.SetCaption("");

    m_textArea.AddChild(&m_speakModeButton);
    m_speakModeButton.SetWidth(16);
    m_speakModeButton.SetHeight(16);
    m_speakModeButton.SetCaption("");
    m_speakModeButton.SetOnClick(onSpeakModeClick);
    setSpeakModeLook();

    for (int i = 0; i < 4; ++i) {
        tovelButton& button = m_iconButtons[i];
        m_tabStrip.AddChild(&button);
        button.SetWidth(16);
        button.SetHeight(16);
        button.SetCaption("");
        setIcon(button, ICONS[i]);
    }
}

ConsolePanel::~ConsolePanel()
{
    // All tabs leave the child list before they are deleted, so the base class's teardown cannot
    // meet a freed one. Consoles are not deleted here.
    for (tovelPanel* tab : m_tabs)
        RemoveChildLater(tab);
    ApplyPendingRemovals();
    for (tovelPanel* tab : m_tabs)
        delete tab;
}

// Both tests are needed: a private console also has channel 0, and a channel console also has an
// empty name.
bool ConsolePanel::isDefault(const Console* console)
{
    return console && console->m_name.empty() && console->m_channelId == 0;
}

bool ConsolePanel::HandleEvent(int type, void* data, void* caller, void* extra)
{
    if (m_draggedChild && data && type == TOVEL_MOUSEMOVE) {
        const tovelPoint* p = static_cast<tovelPoint*>(data);
        // The pointer's distance above the panel's top is added to the height: with the top at 500
        // and the pointer at 480, a height of 200 becomes 220.
        SetHeight(GetHeight() - (p->y - GetY()));
        // Reads the height back because SetHeight may have clamped it; the bottom edge thus stays
        // on the screen's bottom.
        SetPosition(GetX(), tovelGlobalState::m_screenHeight - GetHeight());
        if (currentGameMode)
            currentGameMode->onResize(tovelGlobalState::m_screenWidth, tovelGlobalState::m_screenHeight);
        return true;
    }
    if (m_draggedChild && type == TOVEL_MOUSEUP) {
        EndChildDrag();
        return true;
    }
    return tovelPanel::HandleEvent(type, data, caller, extra);
}

void ConsolePanel::SetHeight(float height)
{
    // The upper bound is applied last, so it wins on a low screen: at 500 px the result is 148,
    // below MIN_HEIGHT. At 768 px the range is 200 to 416.
    float h = std::max(height, MIN_HEIGHT);
    h = std::min(h, tovelGlobalState::m_screenHeight - ROOM_ABOVE);
    tovelPanel::SetHeight(h);
    m_textArea.SetHeight(h - 21);
    // The children are placed inside the text area, which is 21 px shorter than the panel. For h =
    // 200 the view covers 5 to 160 of its 179 px, and the input line starts at 162.
    m_textView.SetHeight(h - 45);
    m_input.SetPosition(20, h - 38);
    m_speakModeButton.SetPosition(2, h - 39);
    options.consoleh = static_cast<int32_t>(h);
}

void ConsolePanel::SetWidth(float width)
{
    tovelContainer::SetWidth(width);
    m_resizeBar.SetWidth(width);
    m_textArea.SetWidth(width);
    m_tabStrip.SetWidth(width);
    // Button 0 is the rightmost: at width 800 the buttons start at 784, 768, 752 and 736.
    for (int i = 0; i < 4; ++i)
        m_iconButtons[i].SetPosition(width - 16 * static_cast<float>(i + 1), 0);
    m_textView.SetWidth(width - 10);
    m_input.SetWidth(width - 27);
}

// Makes the console's tab and links the two both ways: m_tab leads to the tab, the user data back
// to the console. The new tab looks inactive until activateConsole is called. The console must not
// be null.
void ConsolePanel::addConsole(Console* console, const std::string& caption)
{
    tovelPanel* tab = new tovelPanel();
    console->m_tab = tab;
    tab->SetUserData(console);
    tab->SetHeight(TAB_HEIGHT);

    std::string shown = caption;
    bool cut = false;
    // Measures again after each character taken off, and stops at an empty text even if nothing
    // fits.
    while (!shown.empty() && textWidth(shown, "gamefont") > CAPTION_LIMIT) {
        shown.pop_back();
        cut = true;
    }
    if (cut)
        shown += "...";

    tab->SetCaption(shown);
    tab->SetWidth(TAB_WIDTH);
    tab->SetBackgroundColor(0.2f, 0.2f, 0.2f, 1.0f);
    // Centres the caption in the 96 px tab: a text 40 px wide starts at 48 - 20 = 28.
    tab->m_captionOffset =
        tovelIntPoint(static_cast<int>(48 - static_cast<float>(textWidth(shown, "gamefont")) * 0.5f), 4);
    tab->SetTextColor(0.5, 0.5, 0.5, 1.0);
    tab->SetOnClick(onTabClick);
    tab->SetSkin(&skin.m_tabInactive);
    tab->SetFont("gamefont", 10);

    float x = 20;
    // Earlier tabs are placed anew as well, which closes gaps left by removed ones. With two tabs
    // before it, the new one lands at 20 + 2 * 96 = 212.
    for (tovelPanel* earlier : m_tabs) {
        earlier->SetPosition(x, 5);
        x += static_cast<float>(static_cast<int>(earlier->GetWidth()));
    }
    tab->SetPosition(x, 5);
    AddChild(tab);
    m_tabs.push_back(tab);
}

// Shows the console in the text view and marks its tab. The speak mode button belongs to the
// default console alone, icon buttons 2 and 3 to the others.
void ConsolePanel::activateConsole(Console* console)
{
    m_textView.SetUserData(console);
    if (console->m_tab) {
        console->m_tab->SetSkin(&skin.m_tabActive);
        console->m_tab->SetTextColor(0.7, 0.7, 0.7, 1.0);
    }
    const bool standard = isDefault(console);
    m_speakModeButton.SetVisible(standard);
    m_iconButtons[2].SetVisible(!standard);
    m_iconButtons[3].SetVisible(!standard);
    m_iconButtons[0].SetVisible(true);
    m_iconButtons[1].SetVisible(true);
}

// Ends the life of both tab and console, so callers must drop their pointers. A console whose tab
// is not in this panel is left untouched and not deleted.
void ConsolePanel::removeConsole(Console* console)
{
    if (!console)
        return;
    auto it = std::find(m_tabs.begin(), m_tabs.end(), console->m_tab);
    if (!console->m_tab || it == m_tabs.end())
        return;
    tovelPanel* tab = *it;
    m_tabs.erase(it);
    tab->SetVisible(false);
    RemoveChildLater(tab);
    // The pending removal has to be carried out before the delete, or the child list would still
    // hold the freed tab.
    ApplyPendingRemovals();
    delete tab;
    // The view never shows a deleted console.
    if (m_textView.GetUserData() == console)
        m_textView.SetUserData(nullptr);
    console->clear();
    delete console;
}

void ConsolePanel::setSpeakModeLook()
{
    // Mode 2 shows icon 22, mode 3 icon 20, and any other value icon 21, the look of mode 1.
    const int icon = options.speakmode == 2 ? 22 : options.speakmode == 3 ? 20 : 21;
    setIcon(m_speakModeButton, icon);
}

void ConsolePanel::paintTextView(tovelRect* rect, tovelRect*, tovelContainer* sender)
{
    if (Console* console = static_cast<Console*>(sender->GetUserData()))
        console->paint(rect->left + 4, rect->top + 2, rect->right - 4, rect->bottom - 2);
}

void ConsolePanel::onTextViewClick(tovelPoint* point, tovelContainer* sender)
{
    if (lastMouseButton != 3)
        return;
    Console* console = static_cast<Console*>(sender->GetUserData());
    ConsolePanel* panel = panelOf(sender);
    if (!console || !panel || !panel->m_gameWorld)
        return;
    // getEntryAtHeight counts upwards from the bottom, the click downwards from the top: in a view
    // 155 px high, y = 150 gives 5, which hits a newest entry of one line (12 px).
    const ConsoleEntry* entry = console->getEntryAtHeight(sender->GetHeight() - point->y);
    if (entry)
        panel->m_gameWorld->openPopup(fillTextPopup, panel, const_cast<ConsoleEntry*>(entry));
}

void ConsolePanel::onTabClick(tovelPoint*, tovelContainer* sender)
{
    Console* console = static_cast<Console*>(sender->GetUserData());
    ConsolePanel* panel = panelOf(sender);
    GameWorldActions* w = panel ? panel->m_gameWorld : nullptr;
    if (!console || !w)
        return;
    // Button 3 opens the menu and then activates the tab too, as any other button does.
    if (lastMouseButton == 3)
        w->openPopup(fillTabPopup, panel, console);
    w->setActiveConsole(console);
}

void ConsolePanel::onSpeakModeClick(tovelPoint*, tovelContainer* button)
{
    // Steps 1, 3, 2 and back to 1; a value outside these goes to 3.
    options.speakmode = options.speakmode == 2 ? 1 : options.speakmode == 3 ? 2 : 3;
    if (ConsolePanel* panel = panelOf(button))
        panel->setSpeakModeLook();
}

void ConsolePanel::fillTextPopup(Popup* popup, void* data, void* extra)
{
    ConsolePanel* panel = static_cast<ConsolePanel*>(data);
    const ConsoleEntry* entry = static_cast<const ConsoleEntry*>(extra);
    if (!panel || !entry)
        return;
    // The menu gets a copy, so "Copy Message" still works after the console has been cleared or
    // its entry vector has moved.
    panel->m_popupEntry = *entry;
    const std::string speaker = entry->m_speaker;
    // Lines without a speaker skip the lookup. A speaker who is not found gets only the message
    // entries, and a creature that is no player gets "Copy Name" besides.
    Creature* creature = speaker.empty() ? nullptr : Creatures::getInstance()->getCreatureByName(speaker);
    if (creature && isPlayerId(creature->id)) {
        popup->addItem(std::string(gettext("Message to")) + " " + speaker, popupMessageTo,
                       idData(creature->id));
        popup->addItem(gettext("Add to VIP list"), popupNotFinished, nullptr);
        popup->addItem(std::string(gettext("Ignore")) + " " + speaker, popupNotFinished, nullptr);
        popup->addItem("-", nullptr, nullptr);
    }
    if (creature)
        popup->addItem(gettext("Copy Name"), GameWorldActions::onPopupCopyName, idData(creature->id));
    popup->addItem(gettext("Copy Message"), popupCopyMessage, &panel->m_popupEntry);
    popup->addItem("-", nullptr, nullptr);
    popup->addItem(gettext("Select all"), popupNotFinished, nullptr);
}

void ConsolePanel::fillTabPopup(Popup* popup, void*, void* extra)
{
    Console* console = static_cast<Console*>(extra);
    if (!isDefault(console)) {
        popup->addItem(gettext("Close"), popupCloseConsole, console);
        popup->addItem(gettext("Show server messages"), popupShowServerMessages, console);
        popup->addItem("-", nullptr, nullptr);
    }
    popup->addItem(gettext("Save Window"), popupSaveWindow, console);
    popup->addItem(gettext("Clear Window"), popupClearWindow, console);
}

void ConsolePanel::popupMessageTo(PopupItem* item)
{
    GameWorldActions* w = worldOf(item);
    // The creature is looked up again by id, as it may have gone while the menu was open; then
    // nothing happens.
    Creature* creature = Creatures::getInstance()->getCreature(idOf(item));
    if (w && creature)
        w->setActiveConsole(w->findConsole(creature->name, true));
}

void ConsolePanel::popupNotFinished(PopupItem*)
{
    if (currentGameMode)
        currentGameMode->showMessageBox(gettext("This functionality is not yet finished"), "TODO", nullptr);
}

void ConsolePanel::popupCopyMessage(PopupItem* item)
{
    // Copies the line as displayed, with the stamp, speaker and level the options ask for at this
    // moment.
    if (const ConsoleEntry* entry = static_cast<const ConsoleEntry*>(item->m_data))
        clipboard.copy(entry->toString());
}

void ConsolePanel::popupCloseConsole(PopupItem* item)
{
    if (GameWorldActions* w = worldOf(item))
        w->closeConsole(static_cast<Console*>(item->m_data));
}

void ConsolePanel::popupShowServerMessages(PopupItem*) {}

void ConsolePanel::popupSaveWindow(PopupItem* item)
{
    Console* console = static_cast<Console*>(item->m_data);
    if (!console || !console->m_tab)
        return;
    // Saving comes before the notice is inserted, so this notice is not in the text just written;
    // a later save includes it if the console has not been cleared.
    console->saveToFile();
    const std::string caption = console->m_tab->GetCaption();
    console->insertEntry(
        clientLine("Channel " + caption + " appended to '" + Console::logFileName(caption) + "'"));
}

void ConsolePanel::popupClearWindow(PopupItem* item)
{
    if (Console* console = static_cast<Console*>(item->m_data))
        console->clear();
}
