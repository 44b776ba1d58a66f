#ifndef ZUNT_UI_GAME_WIN_SET_OUTFIT_H
#define ZUNT_UI_GAME_WIN_SET_OUTFIT_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "net/outfit_list_entry.h"
#include "render/outfit_palette.h"
#include "toolkit/tovel_button.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_rect.h"
#include "toolkit/tovel_window.h"
#include "toolkit/widgets/check_box.h"
#include "world/types/direction.h"
#include "world/types/outfit.h"
#include "world/types/position.h"

class Creature;
class GameWorldActions;

// "Set Outfit": one of the outfits the server offers, its four part colours from the outfit
// palette and the addon boxes, on a live preview figure; Ok sends the choice through the game
// world. Only the server
// opens it. The figure is the creature registry's slot of PREVIEW_ID, looked up at every use:
// the dialog keeps the outfit itself and never writes into a creature the server put there.
class winSetOutfit_t {
public:
    static constexpr uint32_t PREVIEW_ID = 0xFFFFFF00;
    static constexpr int SWATCH_COUNT = OUTFIT_PALETTE_SIZE;

    // Leaves the window visible; its owner hides it.
    explicit winSetOutfit_t(GameWorldActions* gameWorld);
    ~winSetOutfit_t();

    winSetOutfit_t(const winSetOutfit_t&) = delete;
    winSetOutfit_t& operator=(const winSetOutfit_t&) = delete;

    // The server's outfit and offer: the last entry with the outfit's look type becomes current
    // (the first when none has it); the Head part is selected. The addon boxes keep their ticks.
    void open(const Outfit& current, const OutfitList& outfits);
    // 0 head, 1 body, 2 legs, 3 feet; any other value releases all four buttons.
    void selectPart(int part);
    // Holds that swatch only; above 132 none.
    void highlightColor(uint8_t colour);
    // The current entry's name and look type, the figure's sprites made again.
    void updatePreview();

    static void onPartClick(tovelPoint* point, tovelContainer* button);
    static void onSwatchClick(tovelPoint* point, tovelContainer* swatch);
    static void onPrevious(tovelPoint* point, tovelContainer* button);
    static void onNext(tovelPoint* point, tovelContainer* button);
    // Hides the dialog, then sends the outfit with addons from boxes 1 and 2.
    static void onOk(tovelPoint* point, tovelContainer* button);
    // Hides the dialog; nothing is sent or undone.
    static void onCancel(tovelPoint* point, tovelContainer* button);
    static void paintSwatch(tovelRect* rect, tovelRect* clipped, tovelContainer* swatch);
    // The figure at twice a cell, with addons from the three boxes as they are now.
    static void paintPreview(tovelRect* rect, tovelRect* clipped, tovelContainer* panel);

    // Not owned; null for none.
    GameWorldActions* m_gameWorld;
    tovelWindow m_window;
    tovelPanel m_previewPanel;
    tovelButton m_headButton;
    tovelButton m_primaryButton;
    tovelButton m_secondaryButton;
    tovelButton m_detailButton;
    tovelPanel m_helpPanel;
    tovelButton m_previousButton;
    tovelButton m_nextButton;
    tovelButton m_nameButton;
    CheckBox m_addonBoxes[3];
    tovelPanel m_separator;
    tovelButton m_okButton;
    tovelButton m_cancelButton;
    tovelButton m_swatches[SWATCH_COUNT];
    OutfitList m_outfits;
    size_t m_current = 0;
    int32_t m_selectedPart = 0;
    // The preview's outfit: what Ok sends.
    Outfit m_outfit;

private:
    // What the dialog last left in its registry slot; a creature under PREVIEW_ID that differs
    // is one the server put there.
    struct Mark {
        bool valid = false;
        Outfit outfit;
        uint32_t walkDirection = DIRECTION_NORTH;
        uint32_t lookDirection = DIRECTION_NORTH;
        uint32_t health = 0;
        std::string name;
        Position position;
    };

    bool isOwn(const Creature& creature) const;
    // The dialog's own creature, a slot taken again when the registry lost it; null while the
    // registry is full or the server's creature holds the id.
    Creature* previewCreature();
    // Writes the outfit (and south) into the own creature, its sprites made again when asked.
    void showOutfit(bool reloadSprites);
    void write(Creature& creature);
    uint32_t* partColor(int part);
    bool ticked(int box) const;

    Mark m_mark;
};

#endif
