/*
 * Builds a fixed-size panel of two rows, each with an icon, a bar and a text label, and paints the
 * icons and bars from the UI sheet. The constructor attaches a paint callback to each icon and
 * bar; those callbacks pass their own sheet rows and stats to two shared helpers. The bars read
 * the player's stats anew at each paint, so they need no update call, while the label texts are
 * set from outside.
 */
#include "ui/game/health_mana_panel.h"

#include <cmath>

#include "app/globals.h"
#include "render/engine.h"
#include "render/sprite.h"
#include "toolkit/tovel_rect.h"
#include "toolkit/widgets/skin.h"
#include "ui/game/window_layout.h"
#include "world/player_globals.h"

namespace {

constexpr float BAR_WIDTH = 90;
constexpr float BAR_HEIGHT = 11;
constexpr float STRIP_X = 96;
constexpr float EMPTY_STRIP_Y = 64;

// Null without an engine or a sheet, in which case the icons and bars draw nothing.
Sprite* uiSheet()
{
    return currentEngine ? currentEngine->m_uiSheet : nullptr;
}

void paintIcon(const tovelRect* rect, float sourceY)
{
    if (Sprite* sheet = uiSheet())
        sheet->blit(std::trunc(rect->left), std::trunc(rect->top), 220, sourceY, 12, 11);
}

// Draws the filled part from the strip at stripY and the rest from the shared empty strip. With 50
// of 200 the ratio is 0.25 and filled is 22.5.
void paintBar(const tovelRect* rect, PlayerStat currentStat, PlayerStat maximumStat, float stripY)
{
    Sprite* sheet = uiSheet();
    if (!sheet)
        return;
    PlayerGlobals* player = PlayerGlobals::getInstance();
    const uint32_t current = player->getStat(currentStat);
    // A maximum of zero counts as an empty bar, which avoids dividing by zero.
    const uint32_t maximum = player->getStat(maximumStat);
    // Mana may stand above its maximum: the bar is then full, not longer.
    double ratio = maximum == 0 ? 0.0 : static_cast<double>(current) / static_cast<double>(maximum);
    if (ratio > 1)
        ratio = 1;
    const float x = std::trunc(rect->left);
    const float y = std::trunc(rect->top);
    const float filled = static_cast<float>(ratio * BAR_WIDTH);
    sheet->blit(x, y, STRIP_X, stripY, filled, BAR_HEIGHT);
    // Start and source are rounded down and the width up, so a fractional split leaves no gap. At
    // filled 22.5 the empty part starts at x + 22, reads from 118 and is 68 wide, ending exactly
    // at x + 90.
    sheet->blit(std::floor(x + filled), y, std::floor(STRIP_X + filled), EMPTY_STRIP_Y,
                std::ceil(static_cast<float>((1 - ratio) * BAR_WIDTH)), BAR_HEIGHT);
}

void addChild(tovelPanel& panel, tovelPanel& child, float x, float y, float width, float height)
{
    panel.AddChild(&child);
    windowLayout::place(child, x, y, width, height);
}

void addPainted(tovelPanel& panel, tovelPanel& child, float x, float y, float width, float height,
                tovelPaintCallback paint)
{
    addChild(panel, child, x, y, width, height);
    child.SetOnPaint(paint);
    child.SetUserData(&panel);
}

void addLabel(tovelPanel& panel, tovelPanel& label, float x, float y)
{
    addChild(panel, label, x, y, 50, 12);
    label.SetBackgroundEnabled(false);
}

}  // namespace

HealthManaPanel::HealthManaPanel()
{
    SetWidth(150);
    SetHeight(34);
    m_draggable = true;
    SetSkin(&skin.m_background);
    SetFocusable(true);
    addPainted(*this, m_healthIcon, 7, 5, 12, 11, paintHealthIcon);
    addPainted(*this, m_healthBar, 25, 6, BAR_WIDTH, BAR_HEIGHT, paintHealthBar);
    addLabel(*this, m_healthLabel, 140, 6);
    addPainted(*this, m_manaIcon, 7, 19, 12, 11, paintManaIcon);
    addPainted(*this, m_manaBar, 25, 20, BAR_WIDTH, BAR_HEIGHT, paintManaBar);
    addLabel(*this, m_manaLabel, 140, 20);
}

HealthManaPanel::~HealthManaPanel() {}

void HealthManaPanel::paintHealthIcon(tovelRect* rect, tovelRect*, tovelContainer*)
{
    paintIcon(rect, 76);
}

void HealthManaPanel::paintManaIcon(tovelRect* rect, tovelRect*, tovelContainer*)
{
    paintIcon(rect, 87);
}

void HealthManaPanel::paintHealthBar(tovelRect* rect, tovelRect*, tovelContainer*)
{
    paintBar(rect, STAT_HEALTH, STAT_MAX_HEALTH, 75);
}

void HealthManaPanel::paintManaBar(tovelRect* rect, tovelRect*, tovelContainer*)
{
    paintBar(rect, STAT_MANA, STAT_MAX_MANA, 86);
}
