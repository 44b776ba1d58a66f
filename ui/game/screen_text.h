#ifndef ZUNT_UI_GAME_SCREEN_TEXT_H
#define ZUNT_UI_GAME_SCREEN_TEXT_H

#include <string>

// One line shown over the game view for a few seconds, aligned inside an area that starts at the
// screen's origin. The game world fills its screen texts from text messages and paints and ages
// them every frame.
struct ScreenText {
    // Shown while above 0.
    double m_timeLeft = 0;
    // Colour-cube byte (low byte used).
    int m_color = 215;
    std::string m_text;
    double m_offsetX = 0;
    double m_offsetY = 0;
    // 0 left, 1 centre, 2 right; any other value as 0.
    int m_hAlign = 0;
    // 0 top, 1 middle, 2 bottom; any other value as 0.
    int m_vAlign = 0;

    ScreenText() = default;
    ScreenText(int colour, const std::string& text, double seconds, double offsetX, double offsetY,
               int hAlign, int vAlign);

    // Counts the time down (below 0 too).
    void advance(double seconds);
    // Draws the text in "gamefont" aligned in an area width x height; the area's x and y are not
    // used. The game world passes the map view's area.
    void paint(int x, int y, int width, int height) const;
};

#endif
