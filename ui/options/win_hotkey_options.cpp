/*
 * Runs the hotkey editor. A click on a list entry makes its record in options.hotkeys the selected
 * one, and the widgets on the right work on that record alone, found through m_selected. The text
 * box is only a draft until commitEditor copies it into the record, while picks, usage buttons and
 * Clear write to the record as they happen. loadEditor then refreshes the widgets and updateEntry
 * the entry's line. Commits have to come before m_selected changes, because they write to
 * whichever record it names. Ok is the only handler here that saves the options.
 */
#include "ui/options/win_hotkey_options.h"

#include <initializer_list>
#include <libintl.h>
#include <string>

#include "app/globals.h"
#include "app/options.h"
#include "modes/interface/game_mode.h"
#include "toolkit/widgets/skin.h"
#include "ui/options/dialog_widgets.h"
#include "ui/options/win_options_menu.h"
#include "world/item.h"
#include "world/types/object_type.h"

namespace {

// The constructor stores the dialog as user data on the list entries, the preview panel and the
// object buttons, so their static callbacks get back to it here. Ok and Cancel carry none and go
// through winOptionsMenu_t::current() instead.
winHotkeyOptions_t* dialogOf(tovelContainer* widget)
{
    return widget ? static_cast<winHotkeyOptions_t*>(widget->GetUserData()) : nullptr;
}

}  // namespace

winHotkeyOptions_t::winHotkeyOptions_t()
{
    window.SetWidth(286);
    window.SetHeight(389);
    window.SetCaption(gettext("Hotkey Options"));
    window.SetBackgroundColor(0.4f, 0.4f, 0.4f, 1);
    window.SetVisible(false);

    place_dialog_label(lblHotkeys, gettext("Available hotkeys:"), 18, 18, 250, 15);
    lstHotkeys.SetPosition(18, 32);
    lstHotkeys.SetWidth(250);
    lstHotkeys.SetHeight(105);
    lstHotkeys.SetBackgroundColor(0.2f, 0.2f, 0.2f, 1);
    place_dialog_label(lblText, gettext("Edit hotkey text:"), 18, 150, 250, 15);
    txtHotkey.SetPosition(18, 165);
    txtHotkey.SetWidth(250);
    txtHotkey.SetHeight(15);
    txtHotkey.SetFont("aafont", 10);
    place_check_box(chkSendAutomatically, gettext("Send automatically"), 18, 194, 250, 21, 222);
    // Nothing is selected at first, so the label starts in the same half-transparent grey that
    // clearEditor gives it.
    chkSendAutomatically.m_label.SetTextColor(0.5, 0.5, 0.5, 0.5);
    place_dialog_label(lblObject, gettext("Edit Hotkey Object: "), 18, 229, 120, 15);
    pnlObject.SetPosition(18, 243);
    pnlObject.SetWidth(53);
    pnlObject.SetHeight(53);
    pnlObject.SetBackgroundColor(0.1f, 0.1f, 0.1f, 1);
    pnlObject.SetSkin(&skin.m_textbox);
    pnlObject.SetOnPaint(onPaintObject);
    place_dialog_button(btnSelectObject, gettext("Select Object"), 82, 243, 86, 20);
    place_dialog_button(btnClearObject, gettext("Clear Object"), 82, 275, 86, 20);
    place_dialog_button(btnUseOnYourself, gettext("Use on yourself"), 181, 243, 86, 20);
    place_dialog_button(btnUseOnTarget, gettext("Use on target"), 181, 275, 86, 20);
    place_dialog_button(btnUseOnCrosshair, gettext("Use on crosshair"), 181, 309, 86, 20);
    btnSelectObject.SetOnClick(onSelectObjectClick);
    btnClearObject.SetOnClick(onClearObjectClick);
    btnUseOnYourself.SetOnClick(onUseOnYourselfClick);
    btnUseOnTarget.SetOnClick(onUseOnTargetClick);
    btnUseOnCrosshair.SetOnClick(onUseWithCrosshairClick);
    place_dialog_separator(sepButtons, 12, 351, 263);
    // Ok and Cancel are only placed here; winOptionsMenu_t::initCallbacks attaches their handlers.
    place_dialog_button(btnOk, gettext("Ok"), 178, 361, 43, 19);
    place_dialog_button(btnCancel, gettext("Cancel"), 230, 361, 43, 19);

    // A widget whose callback uses dialogOf must be in this list, or its clicks and paints would
    // find no dialog and do nothing.
    for (tovelContainer* widget :
         std::initializer_list<tovelContainer*>{&pnlObject, &btnSelectObject, &btnClearObject,
                                                &btnUseOnYourself, &btnUseOnTarget, &btnUseOnCrosshair})
        widget->SetUserData(this);
    for (tovelContainer* child : std::initializer_list<tovelContainer*>{
             &lblHotkeys, &lstHotkeys, &lblText, &txtHotkey, &chkSendAutomatically.m_panel, &lblObject,
             &pnlObject, &btnSelectObject, &btnClearObject, &btnUseOnYourself, &btnUseOnTarget,
             &btnUseOnCrosshair, &sepButtons, &btnOk, &btnCancel})
        window.AddChild(child);

    for (tovelPanel& entry : m_entries) {
        entry.SetBackgroundColor(0.4f, 0.4f, 0.4f, 1);
        // An enabled background is the highlight of the selected entry, so all start without it.
        entry.SetBackgroundEnabled(false);
        entry.SetOnClick(onEntryClick);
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

// Points straight into options.hotkeys, so a write through it changes the live options before any
// save. An index of -1 or one past the last record gives null, which callers take as nothing
// selected.
HotkeyEntry* winHotkeyOptions_t::selectedRecord()
{
    if (m_selected < 0 || m_selected >= HotkeyEntry::COUNT)
        return nullptr;
    return &options.hotkeys[m_selected];
}

// Text records give null as well, which is why the usage buttons and Clear have no effect on a
// text hotkey.
HotkeyEntry* winHotkeyOptions_t::selectedObjectRecord()
{
    HotkeyEntry* record = selectedRecord();
    return record && !record->is_text ? record : nullptr;
}

// The caption is the key's name, a colon and either the text or the use: a key named K with the
// text "hi" reads "K: hi". The flags are tested in the order self, target, crosshair, and the
// first one set decides wording and colour.
void winHotkeyOptions_t::updateEntry(int index)
{
    if (index < 0 || index >= HotkeyEntry::COUNT)
        return;
    const HotkeyEntry& record = options.hotkeys[index];
    tovelPanel& entry = m_entries[index];
    std::string caption = std::string(hotkeyKeyNames[index]) + ": ";
    if (record.is_text) {
        caption += record.text;
        entry.SetTextColor(1, 1, 1, 1);
    } else if (record.use_on_self) {
        caption += gettext("(use object on yourself)");
        entry.SetTextColor(0, 0.95, 0.4, 1);
    } else if (record.use_on_target) {
        caption += gettext("(use object on target)");
        entry.SetTextColor(0.1, 0.2, 0.9, 1);
    } else if (record.use_with_crosshair) {
        caption += gettext("(use object with crosshairs)");
        entry.SetTextColor(0.2, 0.2, 0.7, 1);
    }
    entry.SetCaption(caption);
}

void winHotkeyOptions_t::releaseUsageButtons()
{
    btnUseOnYourself.SetHeld(false);
    btnUseOnTarget.SetHeld(false);
    btnUseOnCrosshair.SetHeld(false);
}

void winHotkeyOptions_t::deletePreview()
{
    delete m_previewItem;
    // onPaintObject tests this pointer and the destructor deletes it, so it must not keep the
    // address of a deleted item.
    m_previewItem = nullptr;
}

// Resets the preview, the send box and the usage buttons first, then fills only what the record's
// kind uses. It also writes to the record: a text record loses its item id and an object record
// its text, so no leftover of the other kind stays behind.
void winHotkeyOptions_t::loadEditor()
{
    HotkeyEntry* record = selectedRecord();
    if (!record)
        return;
    // The old preview has to go before createItem's result replaces the pointer, or it would leak;
    // for a text record this also empties the preview panel.
    deletePreview();
    set_check_box(chkSendAutomatically, false);
    releaseUsageButtons();
    if (record->is_text) {
        txtHotkey.SetCaption(record->text);
        // Only a record with a text can be sent at once.
        const bool hasText = !record->text.empty();
        if (hasText)
            set_check_box(chkSendAutomatically, record->send_automatically);
        set_check_box_usable(chkSendAutomatically, hasText);
        record->item_id = 0;
        return;
    }
    record->text.clear();
    m_previewItem = Item::createItem(record->item_id, record->item_subtype);
    // The empty box keeps the object: commitEditor turns a record into a text hotkey whenever the
    // box holds something, so text left from another record would replace this object at the next
    // commit.
    txtHotkey.SetCaption("");
    btnUseOnYourself.SetHeld(record->use_on_self);
    btnUseOnTarget.SetHeld(record->use_on_target);
    btnUseOnCrosshair.SetHeld(record->use_with_crosshair);
    set_check_box_usable(chkSendAutomatically, false);
}

void winHotkeyOptions_t::pickObject(Item* item)
{
    HotkeyEntry* record = selectedRecord();
    if (!item || !record)
        return;
    // Must be set before the calls below, since updateEntry and loadEditor both choose their
    // branch by it. The reload also empties the text box, so a draft typed before the pick is
    // dropped.
    record->is_text = false;
    record->item_id = static_cast<uint16_t>(item->getId());
    ObjectType* type = item->getType();
    if (type && type->isFluidContainer)
        record->item_subtype = item->getCount();
    // A use already chosen is kept, so picking again changes just the object. With no flag set,
    // crosshair becomes the default and the entry has a use to show.
    if (!record->use_on_self && !record->use_on_target && !record->use_with_crosshair)
        record->use_with_crosshair = true;
    updateEntry(m_selected);
    loadEditor();
}

// Text in the box always wins: it makes the record a text hotkey even if it held an object. An
// empty box clears a text record but leaves an object record alone, so passing over object hotkeys
// does not harm them. The item id of a converted record goes when loadEditor next loads it.
void winHotkeyOptions_t::commitEditor()
{
    HotkeyEntry* record = selectedRecord();
    if (!record)
        return;
    const std::string text = txtHotkey.GetCaption();
    if (!text.empty()) {
        record->is_text = true;
        record->text = text;
        record->send_automatically = check_box_ticked(chkSendAutomatically);
    } else if (record->is_text) {
        record->text.clear();
    }
    updateEntry(m_selected);
}

void winHotkeyOptions_t::clearEditor()
{
    // m_selected is still needed here to find the highlighted entry, so callers reset it to -1
    // only afterwards. With -1 already set there is no highlight to remove.
    if (m_selected >= 0 && m_selected < HotkeyEntry::COUNT)
        m_entries[m_selected].SetBackgroundEnabled(false);
    txtHotkey.SetCaption("");
    set_check_box(chkSendAutomatically, false);
    chkSendAutomatically.m_label.SetTextColor(0.5, 0.5, 0.5, 0.5);
    releaseUsageButtons();
    deletePreview();
}

void winHotkeyOptions_t::open()
{
    // Cancel leaves its selection and highlight in place. If entry 5 was selected then, this call
    // removes its highlight before the index is lost on the next line.
    clearEditor();
    m_selected = -1;
    for (int i = 0; i < HotkeyEntry::COUNT; ++i)
        updateEntry(i);
    window.SetVisible(true);
    txtHotkey.TakeFocus(nullptr);
}

// Finishes the old record before starting on the new one. With "hi" typed for entry 2, a click on
// entry 5 stores "hi" in record 2, renews that line, moves the selection to 5 and loads record 5.
// A click on the selected entry commits and reloads it.
void winHotkeyOptions_t::onEntryClick(tovelPoint* point, tovelContainer* sender)
{
    (void)point;
    winHotkeyOptions_t* dialog = dialogOf(sender);
    if (!dialog)
        return;
    // Every entry has the dialog as its user data, so the one clicked is told apart by its address
    // in m_entries.
    int clicked = -1;
    for (int i = 0; i < HotkeyEntry::COUNT; ++i)
        if (sender == &dialog->m_entries[i])
            clicked = i;
    if (clicked < 0)
        return;
    if (dialog->selectedRecord()) {
        // Has to run while m_selected still names the old record; after the assignment below, the
        // old draft would land in the newly clicked one.
        dialog->commitEditor();
        dialog->m_entries[dialog->m_selected].SetBackgroundEnabled(false);
        dialog->deletePreview();
    }
    dialog->m_selected = clicked;
    dialog->loadEditor();
    dialog->m_entries[clicked].SetBackgroundEnabled(true);
}

// Each of the three callers passes exactly one true, so choosing one use drops the other two. The
// reload shows this by holding the matching button, and it also empties the text box.
void winHotkeyOptions_t::setUsage(tovelContainer* button, bool self, bool target, bool crosshair)
{
    winHotkeyOptions_t* dialog = dialogOf(button);
    HotkeyEntry* record = dialog ? dialog->selectedObjectRecord() : nullptr;
    if (!record)
        return;
    record->use_on_self = self;
    record->use_on_target = target;
    record->use_with_crosshair = crosshair;
    dialog->loadEditor();
    dialog->updateEntry(dialog->m_selected);
}

void winHotkeyOptions_t::onUseOnYourselfClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    setUsage(button, true, false, false);
}

void winHotkeyOptions_t::onUseOnTargetClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    setUsage(button, false, true, false);
}

void winHotkeyOptions_t::onUseWithCrosshairClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    setUsage(button, false, false, true);
}

// The record becomes a text record, so the reload drops the preview and makes the send box
// unusable. From then on selectedObjectRecord gives null and the usage buttons do nothing until
// pickObject makes it an object hotkey again.
void winHotkeyOptions_t::onClearObjectClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    winHotkeyOptions_t* dialog = dialogOf(button);
    HotkeyEntry* record = dialog ? dialog->selectedObjectRecord() : nullptr;
    if (!record)
        return;
    // An empty text hotkey that keeps the use on the target for a later pick.
    record->is_text = true;
    record->text.clear();
    record->item_id = 0;
    record->use_on_self = false;
    record->use_on_target = true;
    record->use_with_crosshair = false;
    dialog->loadEditor();
    dialog->updateEntry(dialog->m_selected);
}

void winHotkeyOptions_t::onSelectObjectClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    (void)button;
    if (currentGameMode)
        currentGameMode->beginSelectObject();
}

void winHotkeyOptions_t::onPaintObject(tovelRect* rect, tovelRect* clipped, tovelContainer* panel)
{
    (void)clipped;
    winHotkeyOptions_t* dialog = dialogOf(panel);
    // Text records and an empty selection have no preview item, and then nothing is drawn over the
    // panel.
    if (dialog && dialog->m_previewItem)
        dialog->m_previewItem->blit(static_cast<int>(rect->left + 6), static_cast<int>(rect->top + 6), 1.0f,
                                    0, 0);
}

void winHotkeyOptions_t::onOkClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    (void)button;
    // current() gives null when there is no game mode, so past this test currentGameMode can be
    // used without a check of its own.
    winOptionsMenu_t* windows = winOptionsMenu_t::current();
    if (!windows)
        return;
    winHotkeyOptions_t& dialog = windows->winHotkeys;
    // Commit, clear and deselect in this order: the first two need m_selected. The save comes last
    // so that it includes the committed text, and it runs even with nothing selected, since the
    // object buttons may have changed records earlier.
    if (dialog.selectedRecord()) {
        dialog.commitEditor();
        dialog.clearEditor();
    }
    dialog.m_selected = -1;
    options.save();
    // A pick left running would write into a record no entry shows selected.
    currentGameMode->endSelectObject();
    dialog.window.SetVisible(false);
    windows->backToChooser();
}

// The draft in the text box is not committed, and the next open() clears it. Records changed by a
// click on another entry or by the object buttons keep their new values in memory; they are just
// not saved here.
void winHotkeyOptions_t::onCancelClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    (void)button;
    winOptionsMenu_t* windows = winOptionsMenu_t::current();
    if (!windows)
        return;
    currentGameMode->endSelectObject();
    windows->winHotkeys.window.SetVisible(false);
    windows->backToChooser();
}
