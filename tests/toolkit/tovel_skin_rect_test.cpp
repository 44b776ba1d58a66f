/*
 * Checks how a skin built from a centre, four edges and four corners fills a given size. Each part
 * gets its source from an image, a texture name or a bind callback, and Paint tiles centre and
 * edges and cuts the last tile to fit. The images here record their own drawing, while the GL
 * backend and the rectangle hook record textured pieces, so a test compares one ordered list of
 * calls. A test that expects GL calls has to install the backend first.
 */
#include "toolkit/tovel_skin_rect.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/toolkit/toolkit_recorder.h"
#include "toolkit/tovel_image.h"

using namespace toolkit_test;

namespace {

// Draws nothing: it records the position and size it was asked for, which is how the tests see the
// tiling and the cutting.
class FakeImage : public tovelImage {
public:
    FakeImage(const char* name, float w, float h) : m_name(name), m_w(w), m_h(h) {}
    void Paint(float x, float y, float width, float height) override
    {
        std::ostringstream s;
        s << m_name << " " << x << "," << y << " " << width << "x" << height;
        record("image", x, y, width, height, nullptr, s.str());
    }
    float GetWidth() override { return m_w; }
    float GetHeight() override { return m_h; }

private:
    std::string m_name;
    float m_w, m_h;
};

// Images appear with name and rectangle, other calls by their kind alone; their arguments have to
// be read from calls().
std::vector<std::string> texts()
{
    std::vector<std::string> out;
    for (const Call& c : calls())
        out.push_back(c.kind == "image" ? c.text : c.kind);
    return out;
}

class SkinRectTest : public ToolkitTest {
protected:
    // The window skin of the program: corners 4 x 17 on top, 4 x 4 below, edges and centre 96 long.
    void buildWindowSkin(tovelSkinRect& s)
    {
        s.SetTopLeft(&tl);
        s.SetTopRight(&tr);
        s.SetBottomLeft(&bl);
        s.SetBottomRight(&br);
        s.SetTop(&t);
        s.SetBottom(&b);
        s.SetLeft(&l);
        s.SetRight(&r);
        s.SetCenter(&c);
    }

    FakeImage tl{"TL", 4, 17}, tr{"TR", 4, 17}, bl{"BL", 4, 4}, br{"BR", 4, 4};
    FakeImage t{"T", 96, 17}, b{"B", 96, 4}, l{"L", 4, 96}, r{"R", 4, 96}, c{"C", 96, 96};
};

TEST_F(SkinRectTest, WindowSkinAt220x100)
{
    tovelSetGLBackend(&recordingBackend());
    tovelGlobalState::m_translation = tovelPoint(300, 200);  // images translate themselves
    tovelSkinRect skin;
    buildWindowSkin(skin);
    tovelPoint size(220, 100);
    skin.Paint(&size);
    // Centre first, then edges, then corners. The inner area is 220 - 4 - 4 = 212 wide, so the 96
    // wide tiles start at 4, 100 and 196 and the last is cut to 20. Its height is 100 - 17 - 4 =
    // 79. The top-left corner is drawn a unit wider and the bottom-right one a unit narrower than
    // their images.
    std::vector<std::string> expected = {
        "C 4,17 96x79",  "C 100,17 96x79", "C 196,17 20x79", "T 4,0 96x17",   "T 100,0 96x17",
        "T 196,0 20x17", "B 4,96 96x4",    "B 100,96 96x4",  "B 196,96 20x4", "L 0,17 4x79",
        "R 216,17 4x79", "TL 0,0 5x17",    "TR 216,0 4x17",  "BL 0,96 4x4",   "BR 216,96 3x4",
    };
    EXPECT_EQ(texts(), expected);
    EXPECT_FLOAT_EQ(skin.GetTopSize().y, 17);
    EXPECT_FLOAT_EQ(skin.GetBottomSize().y, 4);
    EXPECT_FLOAT_EQ(skin.GetLeftSize().x, 4);
    EXPECT_FLOAT_EQ(skin.GetRightSize().x, 4);
    EXPECT_FLOAT_EQ(skin.GetCenterSize().x, 96);
}

TEST_F(SkinRectTest, EmptySkinDrawsNothing)
{
    tovelSetGLBackend(&recordingBackend());
    // Backend and hook are both installed, so a textured piece would be recorded if the empty skin
    // drew one.
    tovelGlobalState::m_paintRectHook = rectHook;
    tovelSkinRect skin;
    tovelPoint size(220, 100);
    skin.Paint(&size);
    EXPECT_TRUE(calls().empty());
}

TEST_F(SkinRectTest, CentreAloneTilesFromTheOrigin)
{
    tovelSkinRect skin;
    skin.SetCenter(&c);
    tovelPoint size(220, 100);
    skin.Paint(&size);
    // Without edges there are no insets, so tiling starts at (0, 0). It goes down a column before
    // moving right; the last column is 220 - 192 = 28 wide and the last row 100 - 96 = 4 high.
    std::vector<std::string> expected = {"C 0,0 96x96",  "C 0,96 96x4",   "C 96,0 96x96",
                                         "C 96,96 96x4", "C 192,0 28x96", "C 192,96 28x4"};
    EXPECT_EQ(texts(), expected);
}

TEST_F(SkinRectTest, LastSourceSetIsDrawn)
{
    tovelSetGLBackend(&recordingBackend());
    tovelGlobalState::m_paintRectHook = rectHook;
    tovelGlobalState::m_translation = tovelPoint(10, 20);
    tovelPoint size(50, 40);
    tovelPoint texSize(50, 40);

    // Texture after image: the image is cleared; the piece is a white rectangle at the translation.
    tovelSkinRect skin;
    skin.SetCenter(&c);
    skin.SetCenter(7u, &texSize);
    skin.Paint(&size);
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"glEnable", "glColor4f", "glBindTexture", "rect", "glDisable"}));
    EXPECT_FLOAT_EQ(calls()[2].a, 7);
    const Call& rect = calls()[3];
    // The hook gets left, right, top and bottom with the translation added: 10 to 10 + 50 and 20
    // to 20 + 40.
    EXPECT_FLOAT_EQ(rect.a, 10);
    EXPECT_FLOAT_EQ(rect.b, 60);
    EXPECT_FLOAT_EQ(rect.c, 20);
    EXPECT_FLOAT_EQ(rect.d, 60);
    EXPECT_FLOAT_EQ(rect.colour.r + rect.colour.g + rect.colour.b + rect.colour.a, 4);

    // Image after texture: the image is drawn (and its size taken).
    calls().clear();
    skin.SetCenter(&c);
    skin.Paint(&size);
    // The texture name is kept when an image is set, so texturing is still switched on and off,
    // but nothing is bound and the image draws itself.
    EXPECT_EQ(texts(), (std::vector<std::string>{"glEnable", "glColor4f", "C 0,0 50x40", "glDisable"}));
    EXPECT_FLOAT_EQ(skin.GetCenterSize().x, 96);
}

TEST_F(SkinRectTest, NullImageAndNullSizeKeepTheSize)
{
    tovelSkinRect skin;
    skin.SetTop(&t);
    // The cast picks the image overload, since a bare nullptr would not name its type.
    skin.SetTop(static_cast<tovelImage*>(nullptr));
    EXPECT_FLOAT_EQ(skin.GetTopSize().x, 96);
    EXPECT_FLOAT_EQ(skin.GetTopSize().y, 17);
    tovelPoint size(220, 100);
    skin.Paint(&size);
    EXPECT_TRUE(calls().empty());  // the part is absent again

    skin.SetLeft(3u, nullptr);
    EXPECT_FLOAT_EQ(skin.GetLeftSize().x, 0);
    tovelPoint leftSize(4, 96);
    skin.SetLeft(3u, &leftSize);
    // A null size changes the texture and leaves the earlier 4 x 96 in place.
    skin.SetLeft(5u, nullptr);
    EXPECT_FLOAT_EQ(skin.GetLeftSize().y, 96);
}

TEST_F(SkinRectTest, BindCallbackRunsBeforeTheParts)
{
    tovelSetGLBackend(&recordingBackend());
    tovelSkinRect skin;
    tovelPoint size(10, 100);
    tovelPoint leftSize(4, 60);
    auto bind = [](tovelSkinRect*, void* data) {
        record(std::string("bind:") + static_cast<const char*>(data));
    };
    static char edge[] = "edge", corner[] = "corner";
    skin.SetLeft(bind, edge, &leftSize);
    // The 60 high edge fills 100 with two pieces, 60 and 40, yet the callback runs once, ahead of
    // both.
    skin.Paint(&size);
    // No texture name: no enable/disable; the bound pieces are white rectangles (no hook: GL quads).
    EXPECT_EQ(texts(), (std::vector<std::string>{"bind:edge", "glColor4f", "quad", "glColor4f", "quad"}));

    // An edge with a callback and an image calls the callback and draws the image; a corner with an
    // image only draws the image.
    calls().clear();
    skin.SetLeft(&l);
    skin.SetTopLeft(bind, corner, nullptr);
    skin.SetTopLeft(&tl);
    // The corner image alone sets the top inset: the edge starts at 17 and gets 50 - 17 = 33.
    tovelPoint small(10, 50);
    skin.Paint(&small);
    EXPECT_EQ(texts(), (std::vector<std::string>{"bind:edge", "L 0,17 4x33", "TL 0,0 5x17"}));
}

// Regression: a part of size 0 or less along its tiling direction looped for ever.
TEST_F(SkinRectTest, PartsThatDoNotAdvanceAreSkipped)
{
    tovelGlobalState::m_paintRectHook = rectHook;
    // Centre, top and bottom advance by their width, left and right by their height, so each part
    // below gets 0 or less in the direction that would have to grow.
    tovelPoint flat(0, 10), negative(-4, -4), wide(96, 0);
    tovelSkinRect skin;
    skin.SetCenter(1u, &flat);
    skin.SetTop(2u, &negative);
    skin.SetBottom(3u, &flat);
    skin.SetLeft(4u, &wide);
    skin.SetRight(5u, &negative);
    tovelPoint size(220, 100);
    skin.Paint(&size);
    EXPECT_TRUE(callsOf("rect").empty());
}

}  // namespace
