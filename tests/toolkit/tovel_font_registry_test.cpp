/*
 * Registers fonts by name, then draws, measures and colours text through the functions stored in
 * each entry. The fake functions write to a shared call list, which the tests read back to see
 * what ran and with which numbers. Registry entries outlive a test body, so the fixture
 * unregisters the names used here afterwards.
 */
#include "toolkit/tovel_font_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/toolkit_recorder.h"

using namespace toolkit_test;

namespace {

// The fake renderer's recorded text ends in "@param", which shows this pointer reached it. An
// array is used because the functions take a non-const void*.
char fontParam[] = "param";

class FontRegistryTest : public ToolkitTest {
protected:
    void TearDown() override
    {
        // A test that registers another name must add it here, or the next tovelAddFont for that
        // name returns null. Names the test never registered do no harm, since removing them just
        // returns false.
        for (const char* name : {"system", "minifont", "aafont", "gamefont", "unit"})
            tovelRemoveFont(name);
        ToolkitTest::TearDown();
    }

    tovelFontEntry* addFake(const char* name)
    {
        tovelFontEntry* e = tovelAddFont(name);
        if (e) {
            e->SetRenderFunc(fakeRender);
            e->SetSizeFunc(fakeSize);
            e->SetColorFunc(fakeColor);
            e->SetFontParam(fontParam);
        }
        return e;
    }
};

TEST_F(FontRegistryTest, NamesAreUniqueAndCaseSensitive)
{
    tovelFontEntry* first = tovelAddFont("system");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_name, "system");
    // A duplicate is refused with null and the first entry stays in place, as the lookup on the
    // next line shows.
    EXPECT_EQ(tovelAddFont("system"), nullptr);
    EXPECT_EQ(tovelLookupFont("system"), first);
    EXPECT_EQ(tovelLookupFont("System"), nullptr);
    ASSERT_NE(tovelAddFont("minifont"), nullptr);

    EXPECT_TRUE(tovelRemoveFont("system"));
    EXPECT_FALSE(tovelRemoveFont("system"));
    EXPECT_EQ(tovelLookupFont("system"), nullptr);
    EXPECT_NE(tovelLookupFont("minifont"), nullptr);
    // A removed name can be registered again.
    EXPECT_NE(tovelAddFont("system"), nullptr);
}

TEST_F(FontRegistryTest, NewEntryIsEmptyAndWhite)
{
    tovelFontEntry* e = tovelAddFont("system");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_render, nullptr);
    EXPECT_EQ(e->m_sizeFunc, nullptr);
    EXPECT_EQ(e->m_param, nullptr);
    tovelColor c = tovelFontColor("system");
    // With channels between 0 and 1, a sum of 4 means that each of the four is 1.
    EXPECT_EQ(c.r + c.g + c.b + c.a, 4);
}

TEST_F(FontRegistryTest, RenderSizeAndColourThroughTheFakeFont)
{
    addFake("gamefont");
    EXPECT_TRUE(tovelFontRender("Hello", "gamefont", 12.5f, 30));
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].text, "Hello@param");
    EXPECT_FLOAT_EQ(calls()[0].a, 10);  // default size
    EXPECT_FLOAT_EQ(calls()[0].b, 12.5f);
    EXPECT_FLOAT_EQ(calls()[0].c, 30);

    EXPECT_FLOAT_EQ(tovelFontSize("ab\nabcd", "gamefont"), 24);

    tovelColor red(1, 0, 0, 1);
    calls().clear();
    // Passing a colour stores it and hands it to the entry's colour function; the call without one
    // returns the stored value.
    tovelFontColor("gamefont", &red);
    ASSERT_EQ(callsOf("fontColor").size(), 1u);
    EXPECT_FLOAT_EQ(calls()[0].colour.g, 0);
    tovelColor back = tovelFontColor("gamefont");
    EXPECT_FLOAT_EQ(back.r, 1);
    EXPECT_FLOAT_EQ(back.g, 0);
}

TEST_F(FontRegistryTest, RenderFunctionsAreTriedInOrderAndSettersKeepOnlyOne)
{
    // Static because the lambdas become plain function pointers and cannot capture a local. It is
    // cleared since it survives a repeated run in the same process.
    static std::vector<std::string> seen;
    seen.clear();
    tovelFontEntry* e = tovelAddFont("system");
    e->SetRenderFunc(fakeRender);
    e->SetRenderFuncBool([](const char*, void*, float, float, float) {
        seen.push_back("bool");
        return false;
    });
    EXPECT_EQ(e->m_render, nullptr);
    // The false from the bool renderer becomes the result of tovelFontRender, while the void
    // renderer set next counts as success.
    EXPECT_FALSE(tovelFontRender("x", "system", 0, 0));
    e->SetRenderFuncUnit([](const char*, void*, float, float) { seen.push_back("unit"); });
    EXPECT_EQ(e->m_renderBool, nullptr);
    EXPECT_TRUE(tovelFontRender("x", "system", 0, 0));
    e->SetRenderFuncUnitBool([](const char*, void*, float, float) {
        seen.push_back("unitbool");
        return true;
    });
    EXPECT_EQ(e->m_renderUnit, nullptr);
    EXPECT_TRUE(tovelFontRender("x", "system", 0, 0));
    EXPECT_EQ(seen, (std::vector<std::string>{"bool", "unit", "unitbool"}));
}

TEST_F(FontRegistryTest, UnitSizeRendererGetsThePositionDividedBySize)
{
    static float gotX, gotY;
    tovelFontEntry* e = tovelAddFont("unit");
    e->SetRenderFuncUnit([](const char*, void*, float x, float y) {
        gotX = x;
        gotY = y;
    });
    tovelSetGLBackend(&recordingBackend());
    // The three numbers are size, x and y, so the callback should see 40 / 20 = 2 and 60 / 20 = 3.
    EXPECT_TRUE(tovelFontRender("x", "unit", 20, 40, 60));
    EXPECT_FLOAT_EQ(gotX, 2);
    EXPECT_FLOAT_EQ(gotY, 3);
    std::vector<std::string> kinds;
    for (const Call& c : calls())
        kinds.push_back(c.kind);
    // The second scale, by 1/20, undoes the first one by 20, so text drawn later is not enlarged
    // too.
    EXPECT_EQ(kinds, (std::vector<std::string>{"glMatrixMode", "glScalef", "glScalef"}));
    EXPECT_FLOAT_EQ(calls()[1].a, 20);
    EXPECT_FLOAT_EQ(calls()[2].a, 1.0f / 20);

    // Without GL colours no GL call is made, the position is still divided.
    calls().clear();
    tovelGlobalState::m_glColors = false;
    EXPECT_TRUE(tovelFontRender("x", "unit", 20, 40, 60));
    EXPECT_FLOAT_EQ(gotX, 2);
    EXPECT_TRUE(calls().empty());

    // Unit-size width is multiplied by the size.
    e->SetSizeFuncUnit([](const char*, void*) { return 3.0f; });
    EXPECT_FLOAT_EQ(tovelFontSize("x", "unit", 20), 60);
    // Setting one kind of size function clears the other, the same rule the render setters follow.
    e->SetSizeFunc(fakeSize);
    EXPECT_EQ(e->m_sizeFuncUnit, nullptr);
}

TEST_F(FontRegistryTest, FailuresPrintAndGiveNeutralResults)
{
    tovelAddFont("system");  // no functions
    testing::internal::CaptureStdout();
    EXPECT_FALSE(tovelFontRender("x", "nofont", 1, 2));
    EXPECT_FALSE(tovelFontRender("x", "system", 1, 2));
    EXPECT_FLOAT_EQ(tovelFontSize("x", "nofont"), 0);
    EXPECT_FLOAT_EQ(tovelFontSize("x", "system"), 0);  // silent
    tovelColor c = tovelFontColor("nofont");
    tovelColor red(1, 0, 0, 1);
    // Reading and setting the colour of an unknown font both print, hence the same line twice in
    // the expected output.
    tovelFontColor("nofont", &red);
    tovelFontColor("system", &red);  // no colour function: stored only
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "*** tovelFontRender: Font nofont not loaded\n"
                                                      "*** tovelFontRender: Font system not renderable\n"
                                                      "*** tovelFontSize: Font nofont not found\n"
                                                      "*** tovelFontColor: Font nofont not found\n"
                                                      "*** tovelFontColor: Font nofont not found\n");
    EXPECT_EQ(c.r + c.g + c.b + c.a, 4);
    EXPECT_FLOAT_EQ(tovelFontColor("system").g, 0);

    // A font name is never a format string.
    testing::internal::CaptureStdout();
    // The name must come out as plain data: used as a format, its %s and %n would reach for
    // arguments that were not passed.
    tovelFontSize("x", "%s%n%s");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "*** tovelFontSize: Font %s%n%s not found\n");
}

TEST_F(FontRegistryTest, CountLines)
{
    struct Case {
        const char* text;
        // The result is the number of newlines plus one, so empty text has one line and "a\nb\n"
        // has three, the last one empty.
        int lines;
    } cases[] = {{"", 1}, {"one", 1}, {"a\nb", 2}, {"a\nb\n", 3}, {"\n\n\n", 4}};
    for (const Case& c : cases)
        EXPECT_EQ(tovelCountLines(c.text), c.lines) << c.text;
}

}  // namespace
