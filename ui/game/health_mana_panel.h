#ifndef ZUNT_UI_GAME_HEALTH_MANA_PANEL_H
#define ZUNT_UI_GAME_HEALTH_MANA_PANEL_H

#include "toolkit/tovel_panel.h"

struct tovelRect;

// The hit points and mana of the right-hand column: an icon, a 90-px bar drawn from the current
// stats at every paint, and the value as text, which the game world writes at every stats update.
class HealthManaPanel : public tovelPanel {
public:
    HealthManaPanel();
    ~HealthManaPanel() override;

    HealthManaPanel(const HealthManaPanel&) = delete;
    HealthManaPanel& operator=(const HealthManaPanel&) = delete;

    static void paintHealthIcon(tovelRect* rect, tovelRect* clipped, tovelContainer* icon);
    static void paintManaIcon(tovelRect* rect, tovelRect* clipped, tovelContainer* icon);
    // The full strip for current / maximum of the bar's 90 px (0 without a maximum, at most all of
    // it), the empty strip for the rest.
    static void paintHealthBar(tovelRect* rect, tovelRect* clipped, tovelContainer* bar);
    static void paintManaBar(tovelRect* rect, tovelRect* clipped, tovelContainer* bar);

    tovelPanel m_healthIcon;
    tovelPanel m_manaIcon;
    tovelPanel m_healthBar;
    tovelPanel m_manaBar;
    tovelPanel m_healthLabel;
    tovelPanel m_manaLabel;
};

#endif
