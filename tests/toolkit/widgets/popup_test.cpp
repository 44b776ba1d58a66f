/*
 * Checks a popup menu's layout, hit testing, highlighting and lifetime by calling it with pointer
 * positions instead of sending mouse events. The fixture registers a fake font so that sizes come
 * out as exact numbers, and a helper puts a filled popup on the desktop. Entry callbacks are plain
 * functions without a test object, so they report through one shared log that the tests compare
 * after a click. A panel put on the desktop has to leave it before its popup is destroyed, whether
 * the test or a callback does the destroying.
 */
#include "toolkit/widgets/popup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/toolkit/widget_fixture.h"
#include "toolkit/widgets/skin.h"

using namespace toolkit_test;

namespace {

// The list is a function-local static, so entries survive from one test to the next until
// something clears them.
std::vector<std::string>& log()
{
    static std::vector<std::string> entries;
    return entries;
}

// Logs the entry's text, its data, and whether it reaches its popup and the popup's subject.
void logEntry(PopupItem* item)
{
    // "?" stands for an entry without an owner, "-" for an owner without a subject. The cast holds
    // only for popups whose subject is a C string, as open() sets it.
    const char* subject = item->m_owner ? static_cast<const char*>(item->m_owner->m_subject) : "?";
    log().push_back(item->m_text + "/" + std::to_string(reinterpret_cast<uintptr_t>(item->m_data)) + "/" +
                    (subject ? subject : "-"));
}

void deleteOwner(PopupItem* item)
{
    log().push_back("deleting");
    // The owner is copied to a local first, because the code below still needs it while taking the
    // popup apart. Removal is queued and then applied at once, so the desktop no longer holds the
    // panel when the popup is deleted.
    Popup* popup = item->m_owner;
    popup->m_panel.GetParent()->RemoveChildLater(&popup->m_panel);
    popup->m_panel.GetParent()->ApplyPendingRemovals();
    delete popup;
}

// The fake fonts measure 6 pixels per character; "gamefont" is registered beside "system".
class PopupTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Without this, a test would also see what the one before it logged.
        log().clear();
        tovelFontEntry* font = tovelAddFont("gamefont");
        font->SetRenderFunc(fakeRender);
        font->SetSizeFunc(fakeSize);
        font->SetColorFunc(fakeColor);
        font->SetFontParam(fakeFontParam());
    }
    void TearDown() override
    {
        // Undone in reverse: the desktop is emptied while the font still exists, and the base
        // class, set up first, goes last.
        clearDesktop();
        tovelRemoveFont("gamefont");
        WidgetTest::TearDown();
    }

    // As its creator does: on the desktop, filled, widened, then placed.
    void open(Popup& popup, const std::vector<std::string>& texts, bool separatorCallback, float x, float y)
    {
        popup.m_subject = const_cast<char*>("subject");
        desktop.AddChild(&popup.m_panel);
        for (size_t i = 0; i < texts.size(); ++i) {
            // Only a "-" entry can end up without a callback. The data is the index plus one, so
            // the third entry logs 3, as in "Use/3/subject".
            const bool withCallback = texts[i] != "-" || separatorCallback;
            popup.addItem(texts[i], withCallback ? logEntry : nullptr, reinterpret_cast<void*>(i + 1));
        }
        // This follows the last addItem because the widest text sets the width: 30 characters need
        // 180 pixels, while "Look" needs 24 and leaves the minimum of 114.
        popup.applyWidth();
        popup.m_panel.SetPosition(x, y);
    }
    static std::vector<bool> highlighted(Popup& popup)
    {
        // A row counts as highlighted when its background is enabled; there is one flag per entry,
        // in list order.
        std::vector<bool> out;
        for (auto& item : popup.m_items)
            out.push_back(item->m_row.m_backgroundEnabled);
        return out;
    }
};

const std::string WIDE(30, 'W');  // 180 pixels in the fake font

TEST_F(PopupTest, GeometryClicksAndHighlights)
{
    // Rows are 14 high, so three of them cover dy 0 to 41: 13 is still row 0, 14 is row 1 and 42
    // is below the list. A separator can be clicked if it has a callback, but it is not
    // highlighted either way.
    struct Case {
        const char* name;
        std::vector<std::string> texts;
        bool separatorCallback;
        int width;  // the widest entry, at least 114
        int dx, dy;  // the pointer, from the list's top-left corner
        std::vector<std::string> clicked;
        std::vector<bool> lit;  // rows highlighted with the pointer there
    } cases[] = {
        {"first row", {"Look", "-", "Use"}, false, 114, 5, 0, {"Look/1/subject"}, {true, false, false}},
        {"first row's last pixel",
         {"Look", "-", "Use"},
         false,
         114,
         5,
         13,
         {"Look/1/subject"},
         {true, false, false}},
        {"second row's first pixel",
         {"Look", "-", "Use"},
         true,
         114,
         5,
         14,
         {"-/2/subject"},
         {false, false, false}},
        {"separator without callback", {"Look", "-", "Use"}, false, 114, 5, 20, {}, {false, false, false}},
        {"separator with callback",
         {"Look", "-", "Use"},
         true,
         114,
         5,
         20,
         {"-/2/subject"},
         {false, false, false}},
        {"last row", {"Look", "-", "Use"}, false, 114, 5, 41, {"Use/3/subject"}, {false, false, true}},
        {"above the list", {"Look", "-", "Use"}, false, 114, 5, -1, {}, {false, false, false}},
        {"below the list", {"Look", "-", "Use"}, false, 114, 5, 42, {}, {false, false, false}},
        {"left of the list", {"Look", "-", "Use"}, false, 114, -1, 5, {}, {false, false, false}},
        {"right edge", {"Look", "-", "Use"}, false, 114, 114, 5, {}, {false, false, false}},
        {"last column", {"Look", "-", "Use"}, false, 114, 113, 5, {"Look/1/subject"}, {true, false, false}},
        {"empty", {}, false, 114, 5, 0, {}, {}},
        {"wide entry", {"Look", WIDE, "-"}, false, 180, 179, 14, {WIDE + "/2/subject"}, {false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log().clear();
        Popup popup;
        open(popup, c.texts, c.separatorCallback, 100, 50);
        const int n = static_cast<int>(c.texts.size());

        // Rows 14 high in "gamefont", a 2-pixel separator line at (0, 6) of its row.
        EXPECT_EQ(popup.m_width, c.width);
        // Three entries make a list 42 high in a panel 52 high; with no entries these are 0 and
        // 10.
        EXPECT_FLOAT_EQ(popup.m_list.GetHeight(), 14.0f * n);
        EXPECT_FLOAT_EQ(popup.m_panel.GetHeight(), 14.0f * n + 10);
        EXPECT_FLOAT_EQ(popup.m_list.GetWidth(), c.width);
        EXPECT_FLOAT_EQ(popup.m_panel.GetWidth(), c.width + 6);
        EXPECT_EQ(popup.m_panel.m_skin, &skin.m_popup);
        EXPECT_FLOAT_EQ(popup.m_list.GetX(), 3);
        EXPECT_FLOAT_EQ(popup.m_list.GetY(), 5);
        for (int i = 0; i < n; ++i) {
            PopupItem& item = *popup.m_items[static_cast<size_t>(i)];
            EXPECT_EQ(item.m_owner, &popup);
            EXPECT_EQ(item.m_row.GetUserData(), &item);
            EXPECT_FLOAT_EQ(item.m_row.GetY(), 14.0f * i);
            EXPECT_FLOAT_EQ(item.m_row.GetHeight(), 14);
            EXPECT_FLOAT_EQ(item.m_row.GetWidth(), c.width);
            EXPECT_EQ(item.m_row.m_fontName, "gamefont");
            EXPECT_FALSE(item.m_row.IsFocusable());
            // A separator keeps "-" as its text, which is what the log shows, but its row has no
            // caption and holds a line instead. At y 6 and 2 high, the line leaves 6 pixels above
            // and below in a row of 14.
            if (item.m_text == "-") {
                ASSERT_NE(item.m_separator, nullptr);
                EXPECT_EQ(item.m_row.GetCaption(), "");
                EXPECT_EQ(item.m_separator->GetParent(), &item.m_row);
                EXPECT_FLOAT_EQ(item.m_separator->GetX(), 0);
                EXPECT_FLOAT_EQ(item.m_separator->GetY(), 6);
                EXPECT_FLOAT_EQ(item.m_separator->GetHeight(), 2);
                EXPECT_FLOAT_EQ(item.m_separator->GetWidth(), c.width);
                EXPECT_EQ(item.m_separator->m_skin, &skin.m_checkedBox);
            } else {
                EXPECT_EQ(item.m_separator, nullptr);
                EXPECT_EQ(item.m_row.GetCaption(), item.m_text);
            }
        }

        // From list to desktop coordinates: the panel is at (100, 50) and the list at (3, 5)
        // inside it, so dx 5, dy 14 becomes (108, 69).
        const int x = 100 + 3 + c.dx, y = 50 + 5 + c.dy;
        popup.highlight(x, y);
        EXPECT_EQ(highlighted(popup), c.lit);
        // Moving off the list takes every highlight away.
        popup.highlight(0, 0);
        EXPECT_EQ(highlighted(popup), std::vector<bool>(c.texts.size(), false));

        // The highlights are off by now, so the click has to find its entry from the coordinates
        // alone.
        popup.click(x, y);
        EXPECT_TRUE(popup.m_done);
        EXPECT_EQ(log(), c.clicked);
        // The popup is a local of this loop, so its panel must be off the desktop before the pass
        // ends.
        desktop.RemoveChildLater(&popup.m_panel);
        desktop.ApplyPendingRemovals();
    }
}

TEST_F(PopupTest, ClickOutsideAFreshPopupOnlyClosesIt)
{
    // Never put on the desktop and without entries, so the sizes are the bare minimum: 114 + 6
    // wide and 0 + 10 high.
    Popup popup;
    EXPECT_FALSE(popup.m_done);
    EXPECT_EQ(popup.m_width, 114);
    EXPECT_FLOAT_EQ(popup.m_panel.GetWidth(), 120);
    EXPECT_FLOAT_EQ(popup.m_panel.GetHeight(), 10);
    EXPECT_FALSE(popup.m_list.m_backgroundEnabled);
    EXPECT_EQ(popup.m_list.GetParent(), &popup.m_panel);
    popup.click(500, 500);
    EXPECT_TRUE(popup.m_done);
}

TEST_F(PopupTest, HighlightBeyondTheLastEntryWarns)
{
    Popup popup;
    open(popup, {"Look"}, false, 0, 0);
    popup.m_list.SetHeight(28);  // taller than its one row
    testing::internal::CaptureStdout();
    // The list starts at y 5, so this is 20 pixels into it: 20 / 14 gives row 1, inside the
    // stretched list but past its single entry.
    popup.highlight(10, 5 + 20);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Warning: popup tried to highligh nonexisting listitem\n");
    EXPECT_EQ(highlighted(popup), std::vector<bool>{false});
    popup.click(10, 5 + 20);
    EXPECT_TRUE(log().empty());
    // The popup dies at the end of this body, before TearDown runs, so the desktop is emptied
    // here.
    clearDesktop();
}

// Regression: the popup was marked done after the callback, a write into a popup the callback
// had deleted. Run under the sanitizers.
TEST_F(PopupTest, CallbackMayDeleteItsPopup)
{
    // On the heap because the callback deletes it; a local would be destroyed a second time at the
    // end of the test.
    Popup* popup = new Popup;
    desktop.AddChild(&popup->m_panel);
    popup->addItem("Close", deleteOwner, nullptr);
    popup->applyWidth();
    popup->m_panel.SetPosition(10, 10);
    // The list begins at (13, 15), so this point hits the first row. From here on the pointer
    // dangles, and the checks look only at the log and the desktop.
    popup->click(20, 20);
    EXPECT_EQ(log(), std::vector<std::string>{"deleting"});
    EXPECT_TRUE(desktop.m_children.empty());
    // Painting walks the desktop once more, which would touch the deleted panel if it were still
    // listed.
    paint();
}

}  // namespace
