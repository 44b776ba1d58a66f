#include "ui/game/win_shop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/game/game_window_fixture.h"
#include "toolkit/tovel_font_entry.h"
#include "toolkit/tovel_font_registry.h"
#include "world/item.h"

using uitest::GameWindowTest;

namespace {

ShopItem offer(const std::string& name, uint16_t id, uint8_t subtype, int32_t buy, int32_t sell)
{
    ShopItem item;
    item.name = name;
    item.itemId = id;
    item.subtype = subtype;
    item.buyPrice = static_cast<uint32_t>(buy);
    item.sellPrice = static_cast<uint32_t>(sell);
    return item;
}

float sevenPixelsEach(const char* text, void*, float)
{
    return text ? 7.0f * static_cast<float>(std::string(text).size()) : 0.0f;
}

// The values are drawn in "system", here 7 px a character ("aafont" 6).
class ShopWindowTest : public GameWindowTest {
protected:
    void SetUp() override
    {
        GameWindowTest::SetUp();
        systemFont = tovelLookupFont("system");
        ASSERT_NE(systemFont, nullptr);
        previousSize = systemFont->m_sizeFunc;
        systemFont->SetSizeFunc(sevenPixelsEach);
    }
    void TearDown() override
    {
        window.reset();
        if (systemFont)
            systemFont->SetSizeFunc(previousSize);
        GameWindowTest::TearDown();
    }

    // The window on the desktop at (400, 100), shown, as the game world's column would hold it.
    void open()
    {
        window.reset(new winShop_t(world.get()));
        window->m_window.SetPosition(400, 100);
        if (world)
            world->m_desktop.AddChild(&window->m_window);
        paint();
    }

    void click(tovelContainer& widget)
    {
        paint();
        uitest::clickAt(world->m_desktop, widget.m_rect.left + 5, widget.m_rect.top + 5);
    }
    std::string clickOk()
    {
        return quietly([&] { click(window->m_okButton); });
    }

    static std::vector<std::string> captions(const std::vector<std::unique_ptr<winShop_t::Row>>& rows)
    {
        std::vector<std::string> out;
        for (const auto& row : rows)
            out.push_back(row->panel.GetCaption());
        return out;
    }
    static std::vector<bool> marks(const std::vector<std::unique_ptr<winShop_t::Row>>& rows)
    {
        std::vector<bool> out;
        for (const auto& row : rows)
            out.push_back(row->panel.m_backgroundEnabled);
        return out;
    }
    // The value text ends at x 118 and is as wide as its own font measures it, so no digit is cut.
    static void expectValue(tovelPanel& panel, const std::string& text, float y)
    {
        EXPECT_EQ(panel.GetCaption(), text);
        EXPECT_EQ(panel.m_fontName, "system");
        EXPECT_EQ(panel.GetWidth(), 7.0f * text.size());
        EXPECT_EQ(panel.GetX() + panel.GetWidth(), 118);
        EXPECT_EQ(panel.GetY(), y);
    }

    std::unique_ptr<winShop_t> window;
    tovelFontEntry* systemFont = nullptr;
    tovelFontSizeFunc previousSize = nullptr;
};

// A row per price that is offered: buy rows for every price but 0, sell rows only above 0.
TEST_F(ShopWindowTest, RowsByPrice)
{
    startWorld();
    open();
    struct Case {
        const char* name;
        int32_t buy;
        int32_t sell;
        std::vector<std::string> buyRows;
        std::vector<std::string> sellRows;
    };
    const std::vector<Case> cases = {
        {"buy 0", 0, 7, {}, {"Axe: 7 gold"}},
        {"sell 0", 12, 0, {"Axe: 12 gold"}, {}},
        {"sell -1", 12, -1, {"Axe: 12 gold"}, {}},
        {"a negative buy price is offered", -5, 3, {"Axe: -5 gold"}, {"Axe: 3 gold"}},
        {"both", 40, 15, {"Axe: 40 gold"}, {"Axe: 15 gold"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->open({offer("Axe", 0x0123, 0, c.buy, c.sell)});
        EXPECT_EQ(captions(window->m_buyRows), c.buyRows);
        EXPECT_EQ(captions(window->m_sellRows), c.sellRows);
        EXPECT_EQ(window->m_buyList.m_items.size(), c.buyRows.size());
        EXPECT_EQ(window->m_sellList.m_items.size(), c.sellRows.size());
    }
    // Several items keep the server's order; each row in its look.
    window->open(
        {offer("Rope", 0x0124, 0, 50, 8), offer("Axe", 0x0123, 0, 0, 20), offer("Mace", 0x0125, 0, 90, 0)});
    EXPECT_EQ(captions(window->m_buyRows), (std::vector<std::string>{"Rope: 50 gold", "Mace: 90 gold"}));
    EXPECT_EQ(captions(window->m_sellRows), (std::vector<std::string>{"Rope: 8 gold", "Axe: 20 gold"}));
    tovelPanel& row = window->m_buyRows[1]->panel;
    EXPECT_EQ(row.GetY(), 14);
    EXPECT_EQ(row.GetHeight(), 14);
    EXPECT_EQ(row.m_captionOffset.x, 4);
    EXPECT_EQ(row.m_captionOffset.y, 2);
    EXPECT_EQ(row.m_fontName, "aafont");
    EXPECT_FALSE(row.m_focusable);
    // Opening on the Buy tab selects its first row: marked, previewed, priced.
    EXPECT_EQ(marks(window->m_buyRows), (std::vector<bool>{true, false}));
    EXPECT_EQ(window->m_selected.itemId, 0x0124);
    ASSERT_NE(window->m_previewItem, nullptr);
    EXPECT_EQ(window->m_previewItem->getId(), 0x0124u);
    expectValue(window->m_amountValue, "1", 96);
    expectValue(window->m_priceValue, "50", 112);
    expectValue(window->m_moneyValue, "0", 128);
    // An offer with nothing to buy, opened on the Buy tab: nothing selected, no preview.
    window->open({offer("Axe", 0x0123, 0, 0, 20)});
    EXPECT_EQ(window->m_selected.itemId, 0);
    EXPECT_EQ(window->m_currentRow, nullptr);
    EXPECT_EQ(window->m_previewItem, nullptr);
    expectValue(window->m_priceValue, "0", 112);
}

// The amount's maximum: money / buy price on the Buy tab when that is above 1, never above what
// one byte carries; 30 otherwise.
TEST_F(ShopWindowTest, AmountMaximum)
{
    startWorld();
    open();
    struct Case {
        const char* name;
        uint32_t money;
        int32_t price;
        bool sellTab;
        float maximum;
    };
    const std::vector<Case> cases = {
        {"150 / 100 is 1", 150, 100, false, 30},
        {"1000 / 100", 1000, 100, false, 10},
        {"199 / 100 is 1", 199, 100, false, 30},
        {"200 / 100", 200, 100, false, 2},
        {"100000 / 100 is held to a byte", 100000, 100, false, 255},
        {"25500 / 100 exactly a byte", 25500, 100, false, 255},
        {"the Sell tab", 100000, 100, true, 30},
        {"money 0", 0, 100, false, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.sellTab != window->m_selling)
            click(c.sellTab ? window->m_sellButton : window->m_buyButton);
        window->open({offer("Axe", 0x0123, 0, c.price, c.price)});
        window->setMoney(c.money);
        EXPECT_EQ(window->m_amount.GetMin(), 1);
        EXPECT_EQ(window->m_amount.GetMax(), c.maximum);
        expectValue(window->m_moneyValue, std::to_string(c.money), 128);
    }
    // Money without a selection changes no range and, as no row is selected again, no text.
    window->open({});
    window->m_amount.SetMax(44);
    window->setMoney(5000);
    EXPECT_EQ(window->m_amount.GetMax(), 44);
    EXPECT_EQ(window->m_money, 5000u);
    expectValue(window->m_moneyValue, "0", 128);
}

// Another row keeps the amount, also above its maximum; a tab switch resets it to 1 and selects
// the first row of the list it shows; totals of a million or more take the exponent form.
TEST_F(ShopWindowTest, SelectionTabsAndTotals)
{
    startWorld();
    open();
    window->open(
        {offer("Axe", 0x0123, 0, 1000, 40), offer("Rope", 0x0124, 0, 10, 0), offer("Fish", 0x0125, 0, 0, 3)});
    window->setMoney(1000000);
    window->m_amount.SetValue(250);
    click(window->m_buyRows[1]->panel);
    EXPECT_EQ(marks(window->m_buyRows), (std::vector<bool>{false, true}));
    EXPECT_EQ(window->m_amount.GetMax(), 255);
    window->setMoney(50);
    EXPECT_EQ(window->m_amount.GetMax(), 5);
    EXPECT_EQ(window->m_amount.GetValue(), 250);
    expectValue(window->m_amountValue, "250", 96);
    expectValue(window->m_priceValue, "2500", 112);
    EXPECT_EQ(window->m_previewItem->getCount(), 250);

    window->m_amount.SetValue(1000);
    click(window->m_buyRows[0]->panel);
    expectValue(window->m_priceValue, "1e+06", 112);
    window->m_amount.SetValue(1500);
    window->refresh();
    expectValue(window->m_priceValue, "1.5e+06", 112);

    click(window->m_sellButton);
    EXPECT_TRUE(window->m_selling);
    EXPECT_TRUE(window->m_sellButton.m_held);
    EXPECT_FALSE(window->m_buyButton.m_held);
    EXPECT_TRUE(window->m_sellList.IsVisible());
    EXPECT_FALSE(window->m_buyList.IsVisible());
    EXPECT_EQ(window->m_amount.GetValue(), 1);
    EXPECT_EQ(marks(window->m_sellRows), (std::vector<bool>{true, false}));
    EXPECT_EQ(marks(window->m_buyRows), (std::vector<bool>{false, false}));
    EXPECT_EQ(window->m_selected.itemId, 0x0123);
    expectValue(window->m_priceValue, "40", 112);

    // The tab survives an opening; the amount too.
    window->m_amount.SetValue(3);
    window->open({offer("Fish", 0x0125, 0, 0, 3)});
    EXPECT_TRUE(window->m_selling);
    expectValue(window->m_amountValue, "3", 96);
    expectValue(window->m_priceValue, "9", 112);

    // The server's close clears rows and preview; money, tab and amount stay.
    window->clear();
    EXPECT_TRUE(window->m_buyRows.empty());
    EXPECT_TRUE(window->m_sellRows.empty());
    EXPECT_TRUE(window->m_sellList.m_items.empty());
    EXPECT_EQ(window->m_previewItem, nullptr);
    EXPECT_EQ(window->m_currentRow, nullptr);
    EXPECT_EQ(window->m_money, 50u);
    EXPECT_TRUE(window->m_selling);
}

// The preview draws the item at the panel's corner with the amount as its count.
TEST_F(ShopWindowTest, PreviewPaintsTheItem)
{
    startWorld();
    open();
    window->open({offer("Axe", testsupport::fixture::PLAIN, 0, 10, 0)});
    window->m_amount.SetValue(4);
    window->refresh();
    engine->clearCalls();
    paint();
    const tovelRect& r = window->m_preview.m_rect;
    bool drawn = false;
    for (const RecordedCall& c : engine->calls)
        if ((c.kind == RecordedCall::BLIT || c.kind == RecordedCall::STRETCH_BLIT) &&
            c.file == "Lumeth.spr" && c.x == static_cast<int>(r.left) && c.y == static_cast<int>(r.top))
            drawn = true;
    EXPECT_TRUE(drawn);

    EXPECT_EQ(window->m_previewItem->getCount(), 4);
}

struct OkCase {
    int version;
    bool sell;
    std::string bytes;
};

class ShopRequestTest : public ShopWindowTest, public ::testing::WithParamInterface<OkCase> {};

// Ok sends the selected item with the amount (the flags from 8.30 on), prints "Done" and keeps
// the window; the player's close sends 7C and hides it.
TEST_P(ShopRequestTest, OkAndCloseSendTheirRequests)
{
    const OkCase& c = GetParam();
    startGame(c.version, 2);
    open();
    window->open({offer("Axe", 0x0123, 0, 10, 6)});
    window->setMoney(1000);
    if (c.sell)
        click(window->m_sellButton);
    window->m_amount.SetValue(5);
    window->refresh();
    EXPECT_EQ(clickOk(), "Done\n");
    EXPECT_TRUE(window->m_window.IsVisible());
    EXPECT_TRUE(window->m_currentRow != nullptr);
    quietly([&] { window->close(); });
    EXPECT_FALSE(window->m_window.IsVisible());
    EXPECT_EQ(window->m_buyRows.size(), 1u);
    EXPECT_EQ(finishGame(), (std::vector<std::string>{c.bytes, "7c"}));
}

INSTANTIATE_TEST_SUITE_P(Versions, ShopRequestTest,
                         ::testing::Values(OkCase{820, false, "7a23010005"},
                                           OkCase{830, false, "7a230100050000"},
                                           OkCase{854, true, "7b23010005"}),
                         [](const ::testing::TestParamInfo<OkCase>& info) {
                             return std::to_string(info.param.version) + (info.param.sell ? "Sell" : "Buy");
                         });

// The amount text, the price and the preview follow a thumb drag, which makes no click, and Ok
// sends the amount shown; the server's close (through the game world) sends nothing.
TEST_F(ShopWindowTest, ThumbDragThenOkSendsWhatIsShown)
{
    startGame(854, 2);
    open();
    window->open({offer("Axe", 0x0123, 0, 10, 0)});
    window->setMoney(10000);
    ASSERT_EQ(window->m_amount.GetMax(), 255);
    paint();
    tovelScrollbar& bar = window->m_amount;
    // The thumb is a 12-px square after the first arrow; it travels 113 - 36 px for 1 to 255.
    auto thumbX = [&] { return bar.m_rect.left + 18 + 77 * (bar.GetValue() - 1) / 254; };
    const float y = bar.m_rect.top + 6;
    uitest::sendMouse(world->m_desktop, TOVEL_MOUSEDOWN, thumbX(), y);
    uitest::sendMouse(world->m_desktop, TOVEL_MOUSEMOVE, bar.m_rect.left + 60, y);
    uitest::sendMouse(world->m_desktop, TOVEL_MOUSEUP, bar.m_rect.left + 200, y + 100);
    const int dragged = static_cast<int>(bar.GetValue());
    ASSERT_GT(dragged, 1);
    paint();
    expectValue(window->m_amountValue, std::to_string(dragged), 96);
    expectValue(window->m_priceValue, std::to_string(10 * dragged), 112);
    EXPECT_EQ(window->m_previewItem->getCount(), dragged);
    EXPECT_EQ(clickOk(), "Done\n");

    // A drag and Ok before any frame: still what Ok's refresh shows.
    paint();
    uitest::sendMouse(world->m_desktop, TOVEL_MOUSEDOWN, thumbX(), y);
    uitest::sendMouse(world->m_desktop, TOVEL_MOUSEUP, bar.m_rect.left + 30, y);
    const int second = static_cast<int>(bar.GetValue());
    ASSERT_NE(second, dragged);
    uitest::clickAt(world->m_desktop, window->m_okButton.m_rect.left + 5, window->m_okButton.m_rect.top + 5);
    expectValue(window->m_amountValue, std::to_string(second), 96);

    // The game world's own shop: opened, given money, closed by the server; nothing is sent.
    winShop_t& shop = world->m_shop;
    world->openShop({offer("Axe", 0x0123, 0, 10, 0)});
    EXPECT_TRUE(shop.m_window.IsVisible());
    world->onPlayerMoney(500);
    EXPECT_EQ(shop.m_amount.GetMax(), 50);
    world->closeShop();
    EXPECT_FALSE(shop.m_window.IsVisible());
    EXPECT_TRUE(shop.m_buyRows.empty());
    EXPECT_EQ(shop.m_previewItem, nullptr);
    char hex[3];
    snprintf(hex, sizeof hex, "%02x", dragged);
    char hex2[3];
    snprintf(hex2, sizeof hex2, "%02x", second);
    EXPECT_EQ(finishGame(), (std::vector<std::string>{std::string("7a230100") + hex + "0000",
                                                      std::string("7a230100") + hex2 + "0000"}));
}

TEST_F(ShopWindowTest, OkWithNothingSelectedSendsItemZero)
{
    startGame(854, 1);
    open();
    window->open({offer("Axe", 0x0123, 0, 0, 5)});
    ASSERT_EQ(window->m_currentRow, nullptr);
    EXPECT_EQ(clickOk(), "Done\n");
    EXPECT_EQ(finishGame(), (std::vector<std::string>{"7a00000001"
                                                      "0000"}));
}

// The layout: tabs, lists, the bar's start, the labels and the preview frame.
TEST_F(ShopWindowTest, Layout)
{
    winShop_t shop(nullptr);
    EXPECT_EQ(shop.m_window.GetCaption(), "NPC Trade");
    EXPECT_EQ(shop.getDefaultHeight(), 141);
    EXPECT_EQ(shop.m_window.GetHeight(), 141);
    EXPECT_TRUE(shop.m_buyButton.m_held);
    EXPECT_FALSE(shop.m_sellButton.m_held);
    EXPECT_TRUE(shop.m_buyList.IsVisible());
    EXPECT_FALSE(shop.m_sellList.IsVisible());
    EXPECT_EQ(shop.m_amount.GetValue(), 1);
    EXPECT_EQ(shop.m_amount.GetMin(), 1);
    EXPECT_EQ(shop.m_amount.GetMax(), 50);
    struct Place {
        tovelContainer* widget;
        float x, y, w, h;
    };
    const std::vector<Place> places = {
        {&shop.m_buyButton, 74, 4, 43, 20},    {&shop.m_sellButton, 121, 4, 43, 20},
        {&shop.m_buyList, 0, 28, 168, 48},     {&shop.m_sellList, 0, 28, 168, 48},
        {&shop.m_amount, 4, 80, 113, 12},      {&shop.m_amountLabel, 4, 96, 55, 12},
        {&shop.m_priceLabel, 4, 112, 55, 12},  {&shop.m_moneyLabel, 4, 128, 55, 12},
        {&shop.m_preview, 130, 80, 34, 34},    {&shop.m_okButton, 121, 118, 43, 20},
        {&shop.m_amountValue, 118, 96, 0, 12}, {&shop.m_moneyValue, 118, 128, 0, 12},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.widget->GetCaption());
        EXPECT_EQ(p.widget->GetX(), p.x);
        EXPECT_EQ(p.widget->GetY(), p.y);
        EXPECT_EQ(p.widget->GetWidth(), p.w);
        EXPECT_EQ(p.widget->GetHeight(), p.h);
    }
    EXPECT_EQ(shop.m_amountLabel.GetCaption(), "Amount:");
    EXPECT_EQ(shop.m_priceLabel.GetCaption(), "Price:");
    EXPECT_EQ(shop.m_moneyLabel.GetCaption(), "Money:");
}

}  // namespace
