#ifndef ZUNT_MODES_GM_MAIN_MENU_H
#define ZUNT_MODES_GM_MAIN_MENU_H

#include "modes/game_mode.h"

class Sprite;
struct tovelPoint;
class tovelContainer;

// The first game mode: login and character selection. For now it shows the background picture and
// the button panel, painted directly through the engine.
class GM_MainMenu : public GameMode {
public:
    GM_MainMenu();
    ~GM_MainMenu() override;

    // With OpenGL the menu is redrawn every frame; with SDL the screen keeps its last picture.
    void renderScene() override;
    // The whole screen: the background stretched over it, then the desktop.
    void redrawScene() override;
    // The button panel alone, no background.
    void paintDesktop();
    void mouseEvent(const SDL_Event& event) override;
    void keyPress(int key) override;
    void onResize(float width, float height) override;
    // Closing the window ends the main loop.
    void onQuitRequest() override;

    // The "Exit Game" button.
    static void onExitClick(tovelPoint* position, tovelContainer* sender);

    // Picture 0 of "Lumeth.pic"; null when it did not load or no engine existed.
    Sprite* m_background = nullptr;

    // Where the button panel stands on the screen.
    float m_panelX = 0;
    float m_panelY = 0;

private:
    // The picture's own size, taken before any zoom cache exists.
    float m_backgroundWidth = 0;
    float m_backgroundHeight = 0;
};

#endif
