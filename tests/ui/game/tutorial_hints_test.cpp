#include <gtest/gtest.h>

#include <string>

#include "tests/ui/game/test_catalogue.h"
#include "ui/game/tutorial_hints.h"

namespace {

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
