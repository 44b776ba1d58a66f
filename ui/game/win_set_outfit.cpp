#include "ui/game/win_set_outfit.h"

#include <libintl.h>

winSetOutfit_t::winSetOutfit_t()
{
    m_window.SetCaption(gettext("Set Outfit"));
    m_window.SetWidth(490);
    m_window.SetHeight(323);
}

void winSetOutfit_t::open(const Outfit& current, const OutfitList& outfits)
{
    m_outfit = current;
    m_outfits = outfits;
    m_current = 0;
    for (size_t i = 0; i < m_outfits.size(); ++i)
        if (m_outfits[i].lookType == current.lookType)
            m_current = i;
    m_window.SetVisible(true);
    m_window.TakeFocus(nullptr);
}
