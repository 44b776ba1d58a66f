/*
 * Lays the skills window out once, then fills it from PlayerGlobals. The constructor places
 * captions, empty values and bars through three helpers and ends with refresh, which writes the
 * texts and the bar values. Nothing here watches the player's state, so a changed stat shows only
 * after another refresh. A new line needs both a place in the constructor and a step in refresh.
 */
#include "ui/game/win_skills.h"

#include <libintl.h>
#include <sstream>

#include "app/globals.h"
#include "render/engine.h"
#include "toolkit/widgets/skin.h"
#include "ui/game/side_buttons_panel.h"
#include "world/player_globals.h"

namespace {

constexpr float WIDTH = 160;
constexpr float HEIGHT = 270;
constexpr float LEFT = 5;
constexpr float VALUE_RIGHT = 148;
constexpr float ROW_HEIGHT = 12;
constexpr float BAR_WIDTH = 140;
constexpr float BAR_HEIGHT = 5;
// 56 hours fill the stamina bar.
constexpr float FULL_STAMINA_MINUTES = 3360;

// Kept untranslated, since addLabel passes them through gettext. The order must match the skill
// ids from SKILL_FIST up, because refresh reads skill SKILL_FIST + i for row i.
const char* const SKILL_NAMES[winSkills_t::SKILL_ROWS] = {
    "Fist Fighting",     "Club Fighting", "Sword Fighting", "Axe Fighting",
    "Distance Fighting", "Shielding",     "Fishing"};

// The fighting skills' rows, fist fighting to fishing.
static_assert(SKILL_FIST + winSkills_t::SKILL_ROWS == PlayerGlobals::SKILL_COUNT,
              "one row per fighting skill");

// Row 0 lies at 5 and row 10, the magic level bar, at 105, above the separator at 115.
float rowY(int row)
{
    return 5 + 10 * static_cast<float>(row);
}

}  // namespace

winSkills_t::winSkills_t()
{
    m_window.SetWidth(WIDTH);
    m_window.SetHeight(HEIGHT);
    m_window.SetCaption(gettext("Skills"));

    m_window.AddChild(&m_panel);
    m_panel.SetPosition(0, 0);
    m_panel.SetWidth(WIDTH);
    m_panel.SetHeight(HEIGHT);
    m_panel.SetContentSize(WIDTH, HEIGHT);
    m_panel.SetBackgroundEnabled(false);

    addLabel(m_experienceLabel, "Experience", rowY(0));
    addValue(m_experienceValue, rowY(0));
    addLabel(m_levelLabel, "Level", rowY(1));
    addValue(m_levelValue, rowY(1));
    addBar(m_levelBar, rowY(2), true);
    addLabel(m_hitPointsLabel, "Hit Points", rowY(3));
    addValue(m_hitPointsValue, rowY(3));
    addLabel(m_manaLabel, "Mana", rowY(4));
    addValue(m_manaValue, rowY(4));
    addLabel(m_soulLabel, "Soul Points", rowY(5));
    addValue(m_soulValue, rowY(5));
    addLabel(m_capLabel, "Cap", rowY(6));
    addValue(m_capValue, rowY(6));
    addLabel(m_staminaLabel, "Stamina", rowY(7));
    addValue(m_staminaValue, rowY(7));
    addBar(m_staminaBar, rowY(8), false);
    addLabel(m_magicLevelLabel, "Magic Level", rowY(9));
    addValue(m_magicLevelValue, rowY(9));
    addBar(m_magicLevelBar, rowY(10), true);

    m_panel.AddChild(&m_separator);
    m_separator.SetPosition(LEFT, 115);
    m_separator.SetWidth(BAR_WIDTH);
    m_separator.SetHeight(2);
    m_separator.SetSkin(&skin.m_checkedBox);

    for (int i = 0; i < SKILL_ROWS; ++i) {
        // Each skill takes 20 units, its bar 10 below its text. The last, i = 6, has its text at
        // 245 and its bar from 255 to 260, inside the height of 270; one more row would not fit.
        const float y = 125 + 20 * static_cast<float>(i);
        addLabel(m_skillLabels[i], SKILL_NAMES[i], y);
        addValue(m_skillValues[i], y);
        addBar(m_skillBars[i], y + 10, false);
    }
    // Comes last, because refresh keeps the y that addValue gave each value.
    refresh();
}

winSkills_t::~winSkills_t() {}

float winSkills_t::getDefaultHeight()
{
    return HEIGHT;
}

void winSkills_t::onClose()
{
    // Without an owner the close does nothing.
    if (m_owner)
        m_owner->hideSkills();
}

void winSkills_t::addLabel(tovelPanel& label, const char* caption, float y)
{
    m_panel.AddChild(&label);
    label.SetBackgroundEnabled(false);
    label.SetPosition(LEFT, y);
    label.SetWidth(WIDTH);
    label.SetHeight(ROW_HEIGHT);
    label.SetCaption(gettext(caption));
}

void winSkills_t::addValue(tovelPanel& value, float y)
{
    m_panel.AddChild(&value);
    value.SetBackgroundEnabled(false);
    value.SetPosition(VALUE_RIGHT, y);
    // No width yet: refresh widens the value to its text and moves it left, so that it ends at
    // VALUE_RIGHT.
    value.SetWidth(0);
    value.SetHeight(ROW_HEIGHT);
}

void winSkills_t::addBar(tovelProgressBar& bar, float y, bool levelColour)
{
    m_panel.AddChild(&bar);
    bar.SetPosition(LEFT, y);
    bar.SetWidth(BAR_WIDTH);
    bar.SetHeight(BAR_HEIGHT);
    bar.m_drawBackground = false;
    bar.m_frameColor = tovelColor(0, 0, 0, 1);
    if (levelColour)
        bar.m_barColor = tovelColor(0.9f, 0.2f, 0.1f, 1);
}

std::string winSkills_t::groupThousands(uint32_t value)
{
    const std::string digits = std::to_string(value);
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // A comma goes before a digit when the digits left, counting it, are a multiple of 3:
        // 1234567 gets one at i = 1 (6 left) and i = 4 (3 left), giving 1,234,567. The test i > 0
        // keeps 123 from becoming ,123.
        if (i > 0 && (n - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

std::string winSkills_t::hoursAndMinutes(uint32_t minutes)
{
    std::ostringstream out;
    const uint32_t rest = minutes % 60;
    // A rest below 10 gets a leading zero: 125 minutes give 2:05.
    out << minutes / 60 << ':' << (rest < 10 ? "0" : "") << rest;
    return out.str();
}

void winSkills_t::refresh()
{
    PlayerGlobals* player = PlayerGlobals::getInstance();
    std::ostringstream text;
    // Takes the text collected in the stream and empties it, so each value must be written and
    // shown before the next one is written. Without an engine the width counts as 0 and the text
    // starts at VALUE_RIGHT.
    auto show = [&](tovelPanel& value) {
        const std::string caption = text.str();
        text.str("");
        const float w = currentEngine ? currentEngine->measureText(caption.c_str(), "system") : 0;
        value.SetPosition(VALUE_RIGHT - w, value.GetY());
        value.SetWidth(w);
        value.SetCaption(caption);
    };
    auto percent = [](uint32_t value) { return static_cast<float>(value); };

    text << groupThousands(player->getStat(STAT_EXPERIENCE));
    show(m_experienceValue);
    text << player->getSkill(SKILL_LEVEL, SKILL_VALUE);
    show(m_levelValue);
    m_levelBar.SetValue(percent(player->getSkill(SKILL_LEVEL, SKILL_PERCENT)));
    text << player->getStat(STAT_MAX_HEALTH);
    show(m_hitPointsValue);
    text << player->getStat(STAT_MAX_MANA);
    show(m_manaValue);
    text << player->getStat(STAT_SOUL);
    show(m_soulValue);
    text << player->getStat(STAT_CAPACITY);
    show(m_capValue);
    const uint32_t stamina = player->getStat(STAT_STAMINA);
    text << hoursAndMinutes(stamina);
    show(m_staminaValue);
    // More than 56 hours still show a full bar, not one past its frame.
    float staminaBar = static_cast<float>(stamina) / FULL_STAMINA_MINUTES * 100;
    // 1680 minutes, half of FULL_STAMINA_MINUTES, give 50.
    m_staminaBar.SetValue(staminaBar > 100 ? 100 : staminaBar);
    text << player->getSkill(SKILL_MAGIC_LEVEL, SKILL_VALUE);
    show(m_magicLevelValue);
    m_magicLevelBar.SetValue(percent(player->getSkill(SKILL_MAGIC_LEVEL, SKILL_PERCENT)));
    for (int i = 0; i < SKILL_ROWS; ++i) {
        text << player->getSkill(SKILL_FIST + i, SKILL_VALUE);
        show(m_skillValues[i]);
        m_skillBars[i].SetValue(percent(player->getSkill(SKILL_FIST + i, SKILL_PERCENT)));
    }
}
