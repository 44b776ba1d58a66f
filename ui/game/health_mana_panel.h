#ifndef ZUNT_UI_GAME_HEALTH_MANA_PANEL_H
#define ZUNT_UI_GAME_HEALTH_MANA_PANEL_H

#include "toolkit/tovel_panel.h"

// The panel of the upper right column with the character's hit points and mana; the game world
// writes the two numbers into its labels at every stats change.
class HealthManaPanel : public tovelPanel {
public:
    HealthManaPanel();
    ~HealthManaPanel() override;

    tovelPanel m_healthLabel;
    tovelPanel m_manaLabel;
};

#endif
