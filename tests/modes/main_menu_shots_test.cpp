// The login window and a three-row character list as the SDL engine draws them (no skin): every
// caption legible where its widget puts it, and nothing drawn outside its own widget.
// ZUNT_SHOT_DIR, when set, receives the frames as BMP files.
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "render/sprite_sdl.h"
#include "render/zunt_font.h"
#include "tests/modes/main_menu_fixture.h"
#include "tests/render/window_capture.h"

using namespace modes_test;
using render_test::Image;
using render_test::wordAt;
using render_test::wordOf;

namespace {

class MainMenuShots : public MainMenuTest {
protected:
    Image shot(const char* name)
    {
        if (const char* to = getenv("ZUNT_SHOT_DIR"))
            SDL_SaveBMP(screen(), (std::string(to) + "/" + name + ".bmp").c_str());
        return render_test::imageOf(screen());
    }
    ZUNTFont* font(int picture)
    {
        fonts.emplace_back(
            new ZUNTFont(dir.file("Lumeth.pic"), picture, new SpriteSDL(dir.file("Lumeth.pic"), picture)));
        return fonts.back().get();
    }
    // Pixels that differ between two frames, outside the rectangle.
    static int changedOutside(const Image& a, const Image& b, int left, int top, int right, int bottom)
    {
        int count = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                if (x >= left && x < right && y >= top && y < bottom)
                    continue;
                size_t i = static_cast<size_t>((y * a.width + x) * 3);
                count += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
            }
        return count;
    }
    // Legible there, give or take the pixel a centred caption's half-pixel rounds to.
    static bool wordNear(const Image& shot, const render_test::Word& word, int x, int y)
    {
        for (int dx : {0, -1, 1})
            if (wordAt(shot, word, x + dx, y, 140))
                return true;
        return false;
    }
    std::vector<std::unique_ptr<ZUNTFont>> fonts;
};

}  // namespace

TEST_F(MainMenuShots, LoginWindow)
{
    start();
    GM_MainMenu* m = menu();
    GM_MainMenu::onEnterGameClick(nullptr, nullptr);
    m->winEnterGame.SetPosition(100, 100);
    m->redrawScene();
    const Image empty = shot("login_empty");

    // Client area from (100, 112), below the 12-pixel title strip.
    ZUNTFont* aa = font(7);
    ZUNTFont* mini = font(5);
    struct Word {
        const char* text;
        ZUNTFont* font;
        int x, y;
    } words[] = {
        {"Account name:", aa, 113, 129},
        {"Password:", aa, 113, 159},
        // The second line at the line height (12); the sample glyphs' descenders are cut there.
        {"If", aa, 113, 185},
        {"an", aa, 113, 185 + 12},
        // Button captions centred: x + w / 2 - width / 2, y + h / 2 - 4 ("Cancel" in the sample
        // glyphs is wider than its 40 pixels).
        {"Ok", mini, static_cast<int>(100 + 123 + 20 - tovelFontSize("Ok", "minifont", 8) / 2), 247},
    };
    for (const Word& w : words) {
        SCOPED_TRACE(w.text);
        EXPECT_TRUE(wordNear(empty, wordOf(w.text, *w.font), w.x, w.y));
    }

    // Typed characters show as masks inside their boxes only.
    type("ab");
    m->keyPress(9);
    type("cd");
    m->redrawScene();
    const Image typed = shot("login_typed");
    EXPECT_EQ(m->winEnterGame.txtAccount.GetCaption(), "ab");
    EXPECT_EQ(m->winEnterGame.txtPassword.GetCaption(), "cd");
    EXPECT_EQ(changedOutside(empty, typed, 228, 126, 228 + 82, 126 + 48), 0);
    EXPECT_GT(changedOutside(empty, typed, 0, 0, 0, 0), 0);
}

TEST_F(MainMenuShots, CharacterListWithThreeRows)
{
    start();
    GM_MainMenu* m = menu();
    m->winCharlist.fill({{"Anna", "Alba", 1, 7171}, {"Bert", "Beta", 2, 7172}, {"Cleo", "Gamma", 3, 7173}},
                        30);
    m->winCharlist.SetVisible(true);
    m->winCharlist.SetPosition(100, 100);
    m->redrawScene();
    const Image frame = shot("charlist");

    // The list's client area from (114, 142); each row 14 high, its caption at (4, 2) inside it
    // (names without descenders: the rows cut the sample glyphs' at 14 pixels).
    ZUNTFont* aa = font(7);
    ZUNTFont* mini = font(5);
    struct Word {
        const char* text;
        ZUNTFont* font;
        int x, y;
    } words[] = {
        {"Select character:", aa, 114, 129},
        {"Anna (Alba)", aa, 118, 144},
        {"Bert (Beta)", aa, 118, 158},
        {"Cleo (Gamma)", aa, 118, 172},
        {"Account Status:", aa, 114, 303},
        // Cut at the label's edge with the sample glyphs, which are wider than the game's.
        {"Premium Account", aa, 114, 317},
    };
    for (const Word& w : words) {
        SCOPED_TRACE(w.text);
        EXPECT_TRUE(wordNear(frame, wordOf(w.text, *w.font), w.x, w.y));
    }
    for (const char* caption : {"Ok", "Cancel"}) {
        SCOPED_TRACE(caption);
        const tovelButton& b = caption[0] == 'O' ? m->winCharlist.btnOk : m->winCharlist.btnCancel;
        int x = static_cast<int>(b.m_rect.left + 21.5f - tovelFontSize(caption, "minifont", 8) / 2);
        EXPECT_TRUE(wordNear(frame, wordOf(caption, *mini), x, static_cast<int>(b.m_rect.top) + 6));
    }
}
