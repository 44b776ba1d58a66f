#ifndef ZUNT_UI_GAME_WIN_SET_OUTFIT_H
#define ZUNT_UI_GAME_WIN_SET_OUTFIT_H

#include <cstddef>

#include "net/outfit_list_entry.h"
#include "toolkit/tovel_window.h"
#include "world/outfit.h"

// The floating "Set Outfit" dialog, opened only when the server sends the outfit window.
struct winSetOutfit_t {
    winSetOutfit_t();

    // Keeps the outfit and the list, selects the list entry of the current look type (the last
    // such entry, else the first), shows the dialog and gives it the focus.
    void open(const Outfit& current, const OutfitList& outfits);

    tovelWindow m_window;
    OutfitList m_outfits;
    size_t m_current = 0;
    Outfit m_outfit;
};

#endif
