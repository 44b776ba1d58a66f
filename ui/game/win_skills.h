#ifndef ZUNT_UI_GAME_WIN_SKILLS_H
#define ZUNT_UI_GAME_WIN_SKILLS_H

#include "toolkit/widgets/zunt_stack_panel_window.h"

class SideButtonsPanel;

// The skills window of the lower right column: the character's experience, level, points,
// capacity, stamina, magic level and fighting skills, one line each.
class winSkills_t : public zuntStackPanelWindow {
public:
    winSkills_t();
    ~winSkills_t() override;

    float getDefaultHeight() override;
    // Hides the window through its side button, which stores -1 in option skillsh and saves.
    void onClose() override;

    // Every line again from the player's state.
    void refresh();

    // The panel whose "Skills" button shows and hides the window; set by that panel.
    SideButtonsPanel* m_owner = nullptr;
};

#endif
