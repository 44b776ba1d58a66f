#include <gtest/gtest.h>

#include <string>

#include <vector>

#include "app/options.h"
#include "tests/ui/game/game_window_fixture.h"
#include "tests/ui/game/test_catalogue.h"
#include "toolkit/tovel_message_box.h"
#include "ui/game/tutorial_hints.h"

namespace {

class HintBoxTest : public uitest::GameWindowTest {
protected:
    // The message boxes on the desktop, as "title|text", in the order they were added.
    std::vector<std::string> boxes() const
    {
        std::vector<std::string> out;
        for (tovelContainer* child : world->m_desktop.m_children)
            if (tovelMessageBox* box = dynamic_cast<tovelMessageBox*>(child))
                out.push_back(box->GetCaption() + "|" + box->m_text);
        return out;
    }
};

TEST(TutorialHints, TextsByIdWithoutCatalogue)
{
    const TutorialHints hints;
    struct Case {
        int id;
        bool shown;  // the game world shows no box for an empty text
        const char* text;
    } cases[] = {
        {0, true, "Tutorial hint not found"},
        {1, true, "Welcome to ZUNT! Use {arrows} or {mouse} to move around."},
        {12, true, "<The outfit window should be opened now>"},
        {13, true, "Ah, the all-mighty trade window. This hint is not written yet."},
        {15, false, ""},
        {17, false, ""},
        {20, true, "Tutorial hint not found"},
        {255, true, "Tutorial hint not found"},
    };
    for (const Case& c : cases) {
        const std::string& text = hints.getHint(uint8_t(c.id));
        EXPECT_EQ(text, c.text) << c.id;
        EXPECT_EQ(!text.empty(), c.shown) << c.id;
    }
    EXPECT_EQ(hints.getHint(2), "Ok; you can also try {clicking} on the {minimap}. For example \nthere's a "
                                "{marker} on the minimap now, try moving there.");
    // The fallback is one lasting string.
    EXPECT_EQ(&hints.getHint(0), &TutorialHints().getHint(99));
}

// With a catalogue, translated hints still name the product in place of the placeholder, in the
// client's code page; the empty hints are not looked up (an empty text would translate to the
// catalogue's header).
TEST(TutorialHints, TranslatedFromACatalogue)
{
    const uitest::TestCatalogue catalogue(
        "msgid \"Welcome to $$PRODUCTSHORT$$! Use {arrows} or {mouse} to move around.\"\n"
        "msgstr \"Willkommen bei $$PRODUCTSHORT$$! Die {Pfeile} oder die {Maus} bewegen dich. "
        "$$PRODUCTSHORT$$ gr\xc3\xbc\xc3\x9f"
        "t.\"\n\n"
        "msgid \"Ah, the all-mighty trade window. This hint is not written yet.\"\n"
        "msgstr \"Das allm\xc3\xa4\x63htige Handelsfenster.\"\n");
    ASSERT_TRUE(catalogue.active());

    const TutorialHints hints;
    EXPECT_EQ(hints.getHint(1),
              "Willkommen bei ZUNT! Die {Pfeile} oder die {Maus} bewegen dich. ZUNT gr\xfc\xdf"
              "t.");
    EXPECT_EQ(hints.getHint(13), "Das allm\xe4"
                                 "chtige Handelsfenster.");
    EXPECT_EQ(hints.getHint(12), "<The outfit window should be opened now>");
    EXPECT_EQ(hints.getHint(15), "");
    EXPECT_EQ(hints.getHint(17), "");
    EXPECT_EQ(hints.getHint(0), "Tutorial hint not found");
}

}  // namespace

namespace {

// The game world's hint: a box titled "Tutorial Hint" with the hint's text, none for the empty
// ones, whatever option showhints says.
TEST_F(HintBoxTest, OneBoxPerShownHint)
{
    startWorld();
    struct Case {
        int id;
        const char* text;  // null: no box
    } cases[] = {
        {0, "Tutorial hint not found"},
        {1, "Welcome to ZUNT! Use {arrows} or {mouse} to move around."},
        {12, "<The outfit window should be opened now>"},
        {13, "Ah, the all-mighty trade window. This hint is not written yet."},
        {15, nullptr},
        {17, nullptr},
        {20, "Tutorial hint not found"},
        {255, "Tutorial hint not found"},
    };
    for (bool showhints : {true, false}) {
        options.showhints = showhints;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.id);
            const size_t before = boxes().size();
            world->showTutorialHint(uint8_t(c.id));
            const std::vector<std::string> now = boxes();
            ASSERT_EQ(now.size(), before + (c.text ? 1 : 0));
            if (c.text) {
                EXPECT_EQ(now.back(), std::string("Tutorial Hint|") + c.text);
            }
        }
    }
    options.showhints = true;
}

}  // namespace
