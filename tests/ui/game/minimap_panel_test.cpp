#include "ui/game/minimap_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/game/side_column_fixture.h"
#include "toolkit/widgets/skin.h"
#include "world/minimap.h"

using namespace side_test;

namespace {

// The panel at (628, 2) of the desktop, as the column places it; its areas' files go to the
// test's folder.
class MinimapPanelTest : public SideColumnTest {
protected:
    void SetUp() override
    {
        SideColumnTest::SetUp();
        minimap.reset(new Minimap());
        panel.reset(new MinimapPanel(minimap.get()));
        world->m_desktop.AddChild(&panel->m_panel);
        panel->m_panel.SetPosition(628, 2);
    }
    void TearDown() override
    {
        world->m_desktop.RemoveChildLater(&panel->m_panel);
        world->m_desktop.ApplyPendingRemovals();
        panel.reset();
        minimap.reset();
        SideColumnTest::TearDown();
    }

    // A click at a point of the panel.
    void clickAt(float x, float y)
    {
        tovelPoint at(628 + x, 2 + y);
        world->m_desktop.SendEvent(TOVEL_MOUSEDOWN, &at);
        world->m_desktop.SendEvent(TOVEL_MOUSEUP, &at);
    }

    std::unique_ptr<Minimap> minimap;
    std::unique_ptr<MinimapPanel> panel;
};

TEST_F(MinimapPanelTest, UpperButtonZoomsOutLowerZoomsInWithinTheLimits)
{
    struct Case {
        const char* name;
        std::string clicks;  // 'u' the upper button at (125, 51), 'l' the lower at (125, 72),
                             // 'c' "Centre", 'r' and 's' the icon buttons at x 148
        std::vector<float> zooms;
    };
    const Case cases[] = {
        {"zoom in up to 8", "llll", {2, 4, 8, 8}},
        {"zoom out down to 0.5", "uuu", {0.5f, 0.5f, 0.5f}},
        {"in, then out past the start", "luuu", {2, 1, 0.5f, 0.5f}},
        {"the other buttons do nothing", "crs", {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (minimap->getZoom() > 1)
            minimap->zoomOut();
        while (minimap->getZoom() < 1)
            minimap->zoomIn();
        for (size_t i = 0; i < c.clicks.size(); ++i) {
            switch (c.clicks[i]) {
            case 'u': clickAt(130, 56); break;
            case 'l': clickAt(130, 77); break;
            case 'c': clickAt(140, 100); break;
            case 'r': clickAt(155, 56); break;
            case 's': clickAt(155, 77); break;
            }
            EXPECT_EQ(minimap->getZoom(), c.zooms[i]) << "click " << i;
        }
    }
    EXPECT_EQ(panel->m_centreButton.GetCaption(), "Centre");
    EXPECT_EQ(panel->m_zoomOutButton.m_skin, &skin.m_iconButtons[1]);
    EXPECT_EQ(panel->m_zoomInButton.m_highlightSkin, &skin.m_iconButtonsPressed[0]);
}

// The view at (637, 7) draws the minimap 106 x 106 inside its 1-pixel frame, round the player.
TEST_F(MinimapPanelTest, ViewDrawsTheMinimapInsideItsFrameRoundThePlayer)
{
    PlayerGlobals::getInstance()->position = Position(300, 200, 7);
    minimap->zoomIn();
    paint();
    // The black background, the area, then the white mark on the centre.
    std::vector<RecordedCall> rects = engine->callsOf(RecordedCall::DRAW_RECTANGLE);
    size_t black = 0;
    while (black < rects.size() && !(rects[black].w == 106 && rects[black].h == 106))
        ++black;
    ASSERT_LT(black + 1, rects.size());
    EXPECT_EQ(rects[black].x, 638);
    EXPECT_EQ(rects[black].y, 8);
    EXPECT_EQ(rects[black].r + rects[black].g + rects[black].b, 0);
    const RecordedCall& mark = rects[black + 1];
    EXPECT_EQ(mark.x, 638 + 53 - 1);
    EXPECT_EQ(mark.y, 8 + 53 - 1);
    EXPECT_EQ(mark.w, 3);
    EXPECT_EQ(mark.r, 255);
    // Zoom 2 round (300, 200): one area, drawn from source (274, 174) - (256, 0) across the view.
    std::vector<RecordedCall> areas = engine->callsOf(RecordedCall::STRETCH_BLIT);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].x, 638);
    EXPECT_EQ(areas[0].y, 8);
    EXPECT_EQ(areas[0].sx, 18);
    EXPECT_EQ(areas[0].sy, 174);
    ASSERT_NE(minimap->getAreas().find(Minimap::areaKey(300, 200, 7)), minimap->getAreas().end());
}

}  // namespace
