#ifndef ZUNT_UI_GAME_WIN_SKILLS_H
#define ZUNT_UI_GAME_WIN_SKILLS_H

#include <string>

#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_progress_bar.h"
#include "toolkit/widgets/zunt_stack_panel_window.h"

class SideButtonsPanel;

// The side-column window of the character's experience, level, hit points, mana, soul, capacity,
// stamina, magic level and the seven fighting skills, each value right-aligned at x 148, with bars
// for the level, the stamina, the magic level and the skills. Its rows live in the base's content
// panel; the side buttons panel owns it and opens and closes it.
class winSkills_t : public zuntStackPanelWindow {
public:
    static constexpr int SKILL_ROWS = 7;

    winSkills_t();
    ~winSkills_t() override;

    // 270.
    float getDefaultHeight() override;
    // Hidden through the owning panel, which stores -1 in skillsh.
    void onClose() override;

    // Every value and bar again from the player's stats and skills, shown or hidden.
    void refresh();

    // "1,000,000": a comma before every group of three digits from the right.
    static std::string groupThousands(uint32_t value);
    // "H:MM" of a count of minutes.
    static std::string hoursAndMinutes(uint32_t minutes);

    tovelPanel m_experienceLabel;
    tovelPanel m_experienceValue;
    tovelPanel m_levelLabel;
    tovelPanel m_levelValue;
    tovelProgressBar m_levelBar;
    tovelPanel m_hitPointsLabel;
    tovelPanel m_hitPointsValue;
    tovelPanel m_manaLabel;
    tovelPanel m_manaValue;
    tovelPanel m_soulLabel;
    tovelPanel m_soulValue;
    tovelPanel m_capLabel;
    tovelPanel m_capValue;
    tovelPanel m_staminaLabel;
    tovelPanel m_staminaValue;
    tovelProgressBar m_staminaBar;
    tovelPanel m_magicLevelLabel;
    tovelPanel m_magicLevelValue;
    tovelProgressBar m_magicLevelBar;
    tovelPanel m_separator;
    tovelPanel m_skillLabels[SKILL_ROWS];
    tovelPanel m_skillValues[SKILL_ROWS];
    tovelProgressBar m_skillBars[SKILL_ROWS];
    // Set by the owning panel.
    SideButtonsPanel* m_owner = nullptr;

private:
    void addLabel(tovelPanel& label, const char* caption, float y);
    void addValue(tovelPanel& value, float y);
    void addBar(tovelProgressBar& bar, float y, bool levelColour);
};

#endif
