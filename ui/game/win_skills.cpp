#include "ui/game/win_skills.h"

#include <libintl.h>

#include <cstdio>
#include <string>

#include "ui/game/side_buttons_panel.h"
#include "world/player_globals.h"

namespace {

constexpr float HEIGHT = 270;

// 1234567 as "1,234,567".
std::string grouped(uint32_t value)
{
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return digits;
}

}  // namespace

winSkills_t::winSkills_t()
{
    m_window.SetCaption(gettext("Skills"));
    m_window.AddChild(&m_panel);
    m_panel.SetPosition(0, 0);
    m_panel.SetWidth(160);
    m_panel.SetHeight(HEIGHT);
    m_panel.SetBackgroundEnabled(false);
    m_panel.m_captionOffset = tovelIntPoint(4, 2);
    m_window.SetHeight(HEIGHT);
}

winSkills_t::~winSkills_t() {}

float winSkills_t::getDefaultHeight()
{
    return HEIGHT;
}

void winSkills_t::onClose()
{
    if (m_owner)
        m_owner->hideSkills();
}

void winSkills_t::refresh()
{
    PlayerGlobals* player = PlayerGlobals::getInstance();
    const uint32_t stamina = player->getStat(7);
    char staminaText[32];
    snprintf(staminaText, sizeof staminaText, "%u:%02u", stamina / 60, stamina % 60);
    static const char* const SKILLS[] = {"Fist Fighting", "Club Fighting",     "Sword Fighting",
                                         "Axe Fighting",  "Distance Fighting", "Shielding",
                                         "Fishing"};
    std::string text;
    text += std::string(gettext("Experience")) + ": " + grouped(player->getStat(3)) + "\n";
    text += std::string(gettext("Level")) + ": " + std::to_string(player->getSkill(0, 0)) + "\n";
    text += std::string(gettext("Hit Points")) + ": " + std::to_string(player->getStat(0)) + "\n";
    text += std::string(gettext("Mana")) + ": " + std::to_string(player->getStat(4)) + "\n";
    text += std::string(gettext("Soul Points")) + ": " + std::to_string(player->getStat(6)) + "\n";
    text += std::string(gettext("Cap")) + ": " + std::to_string(player->getStat(2)) + "\n";
    text += std::string(gettext("Stamina")) + ": " + staminaText + "\n";
    text += std::string(gettext("Magic Level")) + ": " + std::to_string(player->getSkill(1, 0));
    for (int i = 0; i < 7; ++i)
        text += "\n" + std::string(gettext(SKILLS[i])) + ": " + std::to_string(player->getSkill(2 + i, 0));
    m_panel.SetCaption(text);
}
