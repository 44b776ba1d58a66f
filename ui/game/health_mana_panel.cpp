#include "ui/game/health_mana_panel.h"

#include "toolkit/widgets/skin.h"

HealthManaPanel::HealthManaPanel()
{
    SetWidth(150);
    SetHeight(34);
    SetSkin(&skin.m_background);
    for (tovelPanel* label : {&m_healthLabel, &m_manaLabel}) {
        AddChild(label);
        label->SetWidth(50);
        label->SetHeight(12);
        label->SetBackgroundEnabled(false);
    }
    m_healthLabel.SetPosition(140, 6);
    m_manaLabel.SetPosition(140, 20);
}

HealthManaPanel::~HealthManaPanel() {}
