#ifndef ZUNT_TESTS_TOOLKIT_WIDGET_FIXTURE_H
#define ZUNT_TESTS_TOOLKIT_WIDGET_FIXTURE_H

// Fixture of the widget tests: the engine-like hooks of toolkit_recorder.h, the fake font registered
// as "system", a 800 x 600 desktop, event helpers and recording skin images.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/toolkit/toolkit_recorder.h"
#include "toolkit/tovel_container.h"
#include "toolkit/tovel_image.h"
#include "toolkit/tovel_skin_rect.h"

namespace toolkit_test {

// A skin image that, like the program's, adds the toolkit translation itself. Records
// "image" with the name and the rectangle it fills.
class NamedImage : public tovelImage {
public:
    NamedImage(const std::string& name, float w, float h) : m_name(name), m_w(w), m_h(h) {}
    void Paint(float x, float y, float width, float height) override
    {
        const tovelPoint& t = tovelGlobalState::m_translation;
        std::ostringstream s;
        s << m_name << " " << x + t.x << "," << y + t.y << " " << width << "x" << height;
        record("image", x + t.x, y + t.y, width, height, nullptr, s.str());
    }
    float GetWidth() override { return m_w; }
    float GetHeight() override { return m_h; }

private:
    std::string m_name;
    float m_w, m_h;
};

// A skin with one centre image (the program's arrow, thumb and picture-button skins).
struct CentreSkin {
    CentreSkin(const char* name, float w, float h) : image(name, w, h) { skin.SetCenter(&image); }
    NamedImage image;
    tovelSkinRect skin;
};

// A nine-part skin: corners cw x top / cw x bottom, edges and centre 96 long (the window skin's shape).
// Its images are named after the skin and the part ("win.tl", "win.c").
struct NinePartSkin {
    NinePartSkin(const std::string& name, float cw, float top, float bottom)
        : tl(name + ".tl", cw, top), tr(name + ".tr", cw, top), bl(name + ".bl", cw, bottom),
          br(name + ".br", cw, bottom), t(name + ".t", 96, top), b(name + ".b", 96, bottom),
          l(name + ".l", cw, 96), r(name + ".r", cw, 96), c(name + ".c", 96, 96)
    {
        skin.SetTopLeft(&tl);
        skin.SetTopRight(&tr);
        skin.SetBottomLeft(&bl);
        skin.SetBottomRight(&br);
        skin.SetTop(&t);
        skin.SetBottom(&b);
        skin.SetLeft(&l);
        skin.SetRight(&r);
        skin.SetCenter(&c);
    }
    NamedImage tl, tr, bl, br, t, b, l, r, c;
    tovelSkinRect skin;
};

inline char* fakeFontParam()
{
    static char param[] = "sys";
    return param;
}

// Names of the images painted, in order ("up 22,0 10x10" and so on).
inline std::vector<std::string> imagesPainted()
{
    std::vector<std::string> out;
    for (const Call& c : calls()) {
        if (c.kind == "image")
            out.push_back(c.text);
    }
    return out;
}

// The texts drawn, without the font parameter.
inline std::vector<std::string> textsDrawn()
{
    std::vector<std::string> out;
    for (const Call& c : calls()) {
        if (c.kind == "text")
            out.push_back(c.text.substr(0, c.text.rfind('@')));
    }
    return out;
}

inline void expectRect(const tovelRect& r, float l, float rt, float t, float b, const std::string& what = "")
{
    EXPECT_FLOAT_EQ(r.left, l) << what;
    EXPECT_FLOAT_EQ(r.right, rt) << what;
    EXPECT_FLOAT_EQ(r.top, t) << what;
    EXPECT_FLOAT_EQ(r.bottom, b) << what;
}

inline void expectCall(const Call& c, float a, float b, float cc, float d, const std::string& what = "")
{
    EXPECT_FLOAT_EQ(c.a, a) << what;
    EXPECT_FLOAT_EQ(c.b, b) << what;
    EXPECT_FLOAT_EQ(c.c, cc) << what;
    EXPECT_FLOAT_EQ(c.d, d) << what;
}

inline void expectColour(const tovelColor& c, float r, float g, float b, float a,
                         const std::string& what = "")
{
    EXPECT_NEAR(c.r, r, 1e-4) << what;
    EXPECT_NEAR(c.g, g, 1e-4) << what;
    EXPECT_NEAR(c.b, b, 1e-4) << what;
    EXPECT_NEAR(c.a, a, 1e-4) << what;
}

class WidgetTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        installEngineHooks();
        tovelFontEntry* font = tovelAddFont("system");
        font->SetRenderFunc(fakeRender);
        font->SetSizeFunc(fakeSize);
        font->SetColorFunc(fakeColor);
        font->SetFontParam(fakeFontParam());
        desktop.SetWidth(800);
        desktop.SetHeight(600);
        desktop.SetPosition(0, 0);
    }
    void TearDown() override
    {
        tovelRemoveFont("system");
        ToolkitTest::TearDown();
    }

    bool send(int type, float x, float y)
    {
        tovelPoint p(x, y);
        return desktop.SendEvent(type, &p);
    }
    bool key(unsigned char c) { return desktop.SendEvent(TOVEL_KEYPRESS, &c); }
    bool click(float x, float y)
    {
        send(TOVEL_MOUSEDOWN, x, y);
        return send(TOVEL_MOUSEUP, x, y);
    }
    // Paints the desktop afresh; the translation is back at (0, 0) afterwards.
    void paint()
    {
        calls().clear();
        desktop.Paint();
        EXPECT_FLOAT_EQ(tovelGlobalState::m_translation.x, 0);
        EXPECT_FLOAT_EQ(tovelGlobalState::m_translation.y, 0);
    }
    // Takes every child off the desktop.
    void clearDesktop()
    {
        for (tovelContainer* child : desktop.m_children)
            desktop.RemoveChildLater(child);
        desktop.ApplyPendingRemovals();
    }

    tovelContainer desktop;
};

}  // namespace toolkit_test

#endif
