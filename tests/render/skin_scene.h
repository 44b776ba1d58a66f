#ifndef ZUNT_TESTS_RENDER_SKIN_SCENE_H
#define ZUNT_TESTS_RENDER_SKIN_SCENE_H

// A desktop of skinned widgets for the screenshot test and the skin benchmark: the background, a
// side-panel window with its title buttons, a normal and a held button, an unchecked and a checked
// check box, a list taller than itself with its scrollbar, and an open popup with a separator and
// its "Use" row highlighted. The skin must be loaded before the scene is made.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_container.h"
#include "toolkit/tovel_list.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/widgets/check_box.h"
#include "toolkit/widgets/popup.h"
#include "toolkit/widgets/skin.h"
#include "toolkit/widgets/zunt_stack_panel_window.h"

namespace skin_test {

struct SkinScene {
    static constexpr float SIDE_X = 20, SIDE_Y = 20;  // the side window's frame
    static constexpr float BUTTON_X = 220, BUTTON_Y = 30, BUTTON_W = 84, BUTTON_H = 20;
    static constexpr float CHECK_X = 220, CHECK_Y = 100;  // two rows, 25 apart
    static constexpr float LIST_X = 450, LIST_Y = 30, LIST_W = 140, LIST_H = 100;
    static constexpr float POPUP_X = 250, POPUP_Y = 200;
    static constexpr int ROWS = 12;

    tovelContainer desktop;
    tovelPanel backdrop;
    zuntStackPanelWindow side;
    tovelButton normal, held;
    CheckBox unchecked, checked;
    tovelList list;
    std::vector<std::unique_ptr<tovelPanel>> rows;
    Popup popup;

    SkinScene(float width, float height)
    {
        desktop.SetWidth(width);
        desktop.SetHeight(height);
        backdrop.SetSkin(&skin.m_background);
        backdrop.SetWidth(width);
        backdrop.SetHeight(height);
        desktop.AddChild(&backdrop);

        side.m_window.SetCaption("Skills");
        side.m_window.SetHeight(120);
        side.m_window.SetPosition(SIDE_X, SIDE_Y);
        side.m_panel.SetSkin(&skin.m_framePanel);
        side.m_panel.SetWidth(150);
        side.m_panel.SetHeight(60);
        side.m_panel.SetPosition(5, 5);
        side.m_window.AddChild(&side.m_panel);
        desktop.AddChild(&side.m_window);

        normal.SetCaption("Normal");
        held.SetCaption("Pressed");
        held.SetHeld(true);
        tovelButton* buttons[] = {&normal, &held};
        for (int i = 0; i < 2; ++i) {
            buttons[i]->SetWidth(BUTTON_W);
            buttons[i]->SetHeight(BUTTON_H);
            buttons[i]->SetPosition(BUTTON_X, BUTTON_Y + 30 * i);
            desktop.AddChild(buttons[i]);
        }

        unchecked.m_label.SetCaption("Sound");
        checked.m_label.SetCaption("Save password");
        checked.m_box.SetUserData(reinterpret_cast<void*>(static_cast<uintptr_t>(1)));
        checked.m_box.SetSkin(&skin.m_checkedBox);
        unchecked.m_panel.SetPosition(CHECK_X, CHECK_Y);
        checked.m_panel.SetPosition(CHECK_X, CHECK_Y + 25);
        desktop.AddChild(&unchecked.m_panel);
        desktop.AddChild(&checked.m_panel);

        list.SetSkin(&skin.m_textbox);
        list.SetWidth(LIST_W);
        list.SetHeight(LIST_H);
        list.SetPosition(LIST_X, LIST_Y);
        desktop.AddChild(&list);
        for (int i = 0; i < ROWS; ++i) {
            rows.push_back(std::make_unique<tovelPanel>());
            rows.back()->SetCaption("Row " + std::to_string(i + 1));
            rows.back()->SetBackgroundEnabled(false);
            rows.back()->m_captionOffset = tovelIntPoint(3, 1);
            list.AddChild(rows.back().get());
        }

        // As the game world opens a popup: on the desktop, filled, widened, placed.
        desktop.AddChild(&popup.m_panel);
        popup.addItem("Look", nullptr, nullptr);
        popup.addItem("-", nullptr, nullptr);
        popup.addItem("Use", nullptr, nullptr);
        popup.addItem("Attack", nullptr, nullptr);
        popup.applyWidth();
        popup.m_panel.SetPosition(POPUP_X, POPUP_Y);
        popup.highlight(static_cast<int>(POPUP_X + 10), static_cast<int>(POPUP_Y + 5 + 2 * 14 + 7));
    }

    ~SkinScene()
    {
        for (auto& row : rows)
            list.RemoveChildLater(row.get());
        list.ApplyPendingRemovals();
        for (tovelContainer* child : desktop.m_children)
            desktop.RemoveChildLater(child);
        desktop.ApplyPendingRemovals();
    }

    void paint() { desktop.Paint(); }
};

}  // namespace skin_test

#endif
