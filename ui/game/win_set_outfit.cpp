/*
 * Builds the outfit dialog and keeps the chosen outfit in step with a preview creature in the
 * creature registry. Swatch and arrow clicks change m_outfit and go through updatePreview to
 * showOutfit, which rewrites the creature and reloads its sprites. m_mark records what was last
 * written there, so that each use can tell the dialog's creature from another one under the same
 * id and leave that one alone. Addon ticks are read while painting and again on Ok.
 */
#include "ui/game/win_set_outfit.h"

#include <SDL/SDL.h>
#include <cstdio>
#include <libintl.h>
#include <string>

#include "app/globals.h"
#include "net/protocol_game.h"
#include "render/engine.h"
#include "toolkit/widgets/skin.h"
#include "ui/game/game_world_actions.h"
#include "ui/game/window_layout.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/types/direction.h"

namespace {

constexpr int SWATCH_COLUMNS = 19;
constexpr int PARTS = 4;

// One differing field, addons included, is enough for isOwn to refuse a creature.
bool sameOutfit(const Outfit& a, const Outfit& b)
{
    return a.lookType == b.lookType && a.head == b.head && a.body == b.body && a.legs == b.legs &&
           a.feet == b.feet && a.lookItem == b.lookItem && a.addons == b.addons;
}

// The widget itself must not be null; only its user data may be, and callers test for that.
winSetOutfit_t* dialogOf(tovelContainer* widget)
{
    return static_cast<winSetOutfit_t*>(widget->GetUserData());
}

}  // namespace

winSetOutfit_t::winSetOutfit_t(GameWorldActions* gameWorld) : m_gameWorld(gameWorld)
{
    m_window.SetWidth(490);
    m_window.SetHeight(323);
    m_window.SetCaption(gettext("Set Outfit"));

    windowLayout::place(m_previewPanel, 14, 15, 140, 140);
    m_previewPanel.SetSkin(&skin.m_buttonPressed);
    m_previewPanel.SetOnPaint(paintPreview);
    m_previewPanel.SetUserData(this);

    // The order here is the part number that selectPart and partColor use, from 0 for Head to 3
    // for Detail. Rows are 24 apart, so Detail sits at y 15 + 72 = 87.
    tovelButton* parts[PARTS] = {&m_headButton, &m_primaryButton, &m_secondaryButton, &m_detailButton};
    const char* const partNames[PARTS] = {"Head", "Primary", "Secondary", "Detail"};
    for (int part = 0; part < PARTS; ++part)
        windowLayout::button(*parts[part], gettext(partNames[part]), 167, 15.0f + 24 * part, 58, 20,
                             "minifont", 10, onPartClick, this);

    windowLayout::label(
        m_helpPanel,
        gettext("Pick an outfit and choose colors for parts of\nyour character's avatar.\nAddons "
                "are activated by ticking the appropriate box.\nTo activate particular addon, "
                "premium players can\nsolve various quests."),
        167, 120, 310, 90);

    windowLayout::button(m_previousButton, "", 14, 159, 20, 20, "system", 10, onPrevious, this);
    m_previousButton.m_skin = &skin.m_iconButtons[12];
    m_previousButton.m_highlightSkin = &skin.m_iconButtonsPressed[12];
    windowLayout::button(m_nextButton, "", 134, 159, 20, 20, "system", 10, onNext, this);
    m_nextButton.m_skin = &skin.m_iconButtons[13];
    m_nextButton.m_highlightSkin = &skin.m_iconButtonsPressed[13];
    // A display in the shape of a button: it has no click handler and stays held. updatePreview
    // replaces the question mark with the entry's name.
    windowLayout::button(m_nameButton, "?", 38, 159, 92, 20, "system", 10, nullptr, this);
    m_nameButton.SetHeld(true);

    // The boxes sit at y 192, 218 and 244; their captions count from 1 while the index counts from
    // 0.
    for (int box = 0; box < 3; ++box) {
        CheckBox& addon = m_addonBoxes[box];
        addon.m_panel.SetPosition(14, 192.0f + 26 * box);
        addon.m_panel.SetWidth(140);
        addon.m_panel.SetHeight(22);
        addon.m_label.SetWidth(112);
        addon.m_label.SetCaption(gettext("Addon ") + std::to_string(box + 1));
    }

    windowLayout::separator(m_separator, 9, 286, 471, &skin.m_checkedBox);
    windowLayout::button(m_okButton, gettext("Ok"), 384, 296, 43, 20, "minifont", 10, onOk, this);
    windowLayout::button(m_cancelButton, gettext("Cancel"), 437, 296, 43, 20, "minifont", 10, onCancel, this);

    for (int i = 0; i < SWATCH_COUNT; ++i) {
        tovelButton& swatch = m_swatches[i];
        // Swatches fill the grid row by row: index 20 is column 1 of row 1, at x 229 + 13 = 242
        // and y 15 + 13 = 28.
        windowLayout::button(swatch, "", 229.0f + 13 * (i % SWATCH_COLUMNS),
                             15.0f + 13 * (i / SWATCH_COLUMNS), 12, 12, "system", 10, onSwatchClick, this);
        swatch.SetOnPaint(paintSwatch);
    }

    m_window.AddChild(&m_previewPanel);
    for (tovelButton* part : parts)
        m_window.AddChild(part);
    m_window.AddChild(&m_helpPanel);
    m_window.AddChild(&m_previousButton);
    m_window.AddChild(&m_nextButton);
    m_window.AddChild(&m_nameButton);
    for (CheckBox& addon : m_addonBoxes)
        m_window.AddChild(&addon.m_panel);
    m_window.AddChild(&m_separator);
    m_window.AddChild(&m_okButton);
    m_window.AddChild(&m_cancelButton);
    for (tovelButton& swatch : m_swatches)
        m_window.AddChild(&swatch);

    // The preview figure: the registry's slot, unless a creature already holds the id.
    m_outfit.lookType = 128;
    // These are palette indices, not colour values. open later replaces the whole outfit.
    m_outfit.head = m_outfit.body = m_outfit.legs = m_outfit.feet = 40;
    Creatures* creatures = Creatures::getInstance();
    Creature* own = creatures->getCreature(PREVIEW_ID) ? nullptr : creatures->addCreature(PREVIEW_ID);
    // The outfit has to be in the creature before loadOutfit runs below.
    if (own)
        write(*own);
    printf("Configured outfit. LOADING GFX.\n");
    const uint32_t start = SDL_GetTicks();
    if (own)
        own->loadOutfit();
    // Unsigned subtraction keeps the elapsed time right even if the tick counter wraps in between.
    printf("Loaded creature in %d ticks\n", static_cast<int>(SDL_GetTicks() - start));
}

winSetOutfit_t::~winSetOutfit_t()
{
    // A creature the server put under the id is not the dialog's to release.
    Creatures* creatures = Creatures::getInstance();
    Creature* found = creatures->getCreature(PREVIEW_ID);
    if (!found || isOwn(*found))
        creatures->removeCreature(PREVIEW_ID);
}

// Ownership is judged by value against the mark, and nothing is own before the first write.
// Health, name and position are compared too, although the dialog never sets them: write records
// whatever the creature held, so a later change to them also shows that the slot is no longer the
// dialog's.
bool winSetOutfit_t::isOwn(const Creature& creature) const
{
    return m_mark.valid && sameOutfit(creature.outfit, m_mark.outfit) &&
           creature.walkDirection == m_mark.walkDirection && creature.lookDirection == m_mark.lookDirection &&
           creature.health == m_mark.health && creature.name == m_mark.name &&
           creature.position == m_mark.position;
}

// Changes to the figure's outfit and directions must go through here, because the mark has to be
// renewed with them. A change without a new mark would make isOwn refuse the dialog's own figure,
// which would then no longer be drawn. m_outfit itself may change between writes, as isOwn looks
// only at the mark.
void winSetOutfit_t::write(Creature& creature)
{
    creature.outfit = m_outfit;
    creature.walkDirection = DIRECTION_SOUTH;
    creature.lookDirection = DIRECTION_SOUTH;
    m_mark.valid = true;
    m_mark.outfit = creature.outfit;
    m_mark.walkDirection = creature.walkDirection;
    m_mark.lookDirection = creature.lookDirection;
    m_mark.health = creature.health;
    m_mark.name = creature.name;
    m_mark.position = creature.position;
}

Creature* winSetOutfit_t::previewCreature()
{
    Creatures* creatures = Creatures::getInstance();
    // An occupied id ends the search either way: the own creature is returned, a foreign one gives
    // null and is not touched. Only a free id leads to a new slot, which is filled and loaded
    // before it is returned.
    if (Creature* found = creatures->getCreature(PREVIEW_ID))
        return isOwn(*found) ? found : nullptr;
    Creature* own = creatures->addCreature(PREVIEW_ID);
    if (!own)
        return nullptr;
    write(*own);
    own->loadOutfit();
    return own;
}

void winSetOutfit_t::showOutfit(bool reloadSprites)
{
    Creature* own = previewCreature();
    // Without a figure the choice still stands in m_outfit, and Ok can send it.
    if (!own)
        return;
    // previewCreature writes only into a slot it has just taken; one it found still holds the
    // previous outfit.
    write(*own);
    if (reloadSprites) {
        // Sprites loaded for the former look are dropped before those of the new one are loaded.
        own->unloadGfx();
        own->loadOutfit();
    }
}

// The pointer leads into m_outfit, so a colour stored through it reaches both the next preview and
// what Ok sends. Callers must test for null, the result for a part outside 0 to 3.
uint32_t* winSetOutfit_t::partColor(int part)
{
    switch (part) {
    case 0: return &m_outfit.head;
    case 1: return &m_outfit.body;
    case 2: return &m_outfit.legs;
    case 3: return &m_outfit.feet;
    default: return nullptr;
    }
}

// A box is ticked while its m_userData is not null. The index must be 0 to 2; it is not checked.
bool winSetOutfit_t::ticked(int box) const
{
    return m_addonBoxes[box].m_box.m_userData != nullptr;
}

void winSetOutfit_t::open(const Outfit& current, const OutfitList& outfits)
{
    m_outfit = current;
    // Sprites are not reloaded yet, because the look type may still change: updatePreview below
    // takes it from the current entry and reloads then.
    showOutfit(false);
    m_window.SetVisible(true);
    m_window.TakeFocus(nullptr);
    m_outfits = outfits;
    m_current = 0;
    // The loop runs on after a match, so with types 128, 129, 128 and a current type of 128 it
    // ends at index 2.
    for (size_t i = 0; i < m_outfits.size(); ++i)
        if (m_outfits[i].lookType == current.lookType)
            m_current = i;
    // This overwrites the look type just copied with the entry's. If the list lacks the server's
    // type, the figure and a later Ok use the first entry's.
    updatePreview();
    selectPart(0);
}

void winSetOutfit_t::selectPart(int part)
{
    m_headButton.SetHeld(part == 0);
    m_primaryButton.SetHeld(part == 1);
    m_secondaryButton.SetHeld(part == 2);
    m_detailButton.SetHeld(part == 3);
    // Moves the held swatch to the part's stored colour, so a part at 40 holds swatch 40. For an
    // unknown part the swatches stay as they were.
    if (const uint32_t* colour = partColor(part))
        highlightColor(static_cast<uint8_t>(*colour));
    // An unknown part is stored as well; partColor then gives null and a swatch click changes no
    // colour.
    m_selectedPart = part;
}

void winSetOutfit_t::highlightColor(uint8_t colour)
{
    // Visiting every swatch releases the one held before in the same pass.
    for (int i = 0; i < SWATCH_COUNT; ++i)
        m_swatches[i].SetHeld(i == colour);
}

void winSetOutfit_t::updatePreview()
{
    // Opened only with the server's list of 1 to 25 entries; before that there is nothing to show.
    if (m_current >= m_outfits.size())
        return;
    const OutfitListEntry& entry = m_outfits[m_current];
    m_nameButton.SetCaption(entry.name);
    // Only the look type comes from the entry, so the picked colours carry over while browsing.
    m_outfit.lookType = entry.lookType;
    showOutfit(true);
}

void winSetOutfit_t::onPartClick(tovelPoint*, tovelContainer* button)
{
    winSetOutfit_t* dialog = dialogOf(button);
    if (!dialog)
        return;
    const tovelContainer* parts[PARTS] = {&dialog->m_headButton, &dialog->m_primaryButton,
                                          &dialog->m_secondaryButton, &dialog->m_detailButton};
    // The clicked button's place in the list is its part number.
    for (int part = 0; part < PARTS; ++part)
        if (parts[part] == button)
            dialog->selectPart(part);
}

void winSetOutfit_t::onSwatchClick(tovelPoint*, tovelContainer* swatch)
{
    winSetOutfit_t* dialog = dialogOf(swatch);
    if (!dialog)
        return;
    // Pointer difference gives the index, which is valid only because this handler is set on
    // elements of m_swatches alone.
    const int index = static_cast<int>(static_cast<tovelButton*>(swatch) - dialog->m_swatches);
    dialog->highlightColor(static_cast<uint8_t>(index));
    // What is stored is the palette index, not the colour found there.
    if (uint32_t* colour = dialog->partColor(dialog->m_selectedPart))
        *colour = static_cast<uint32_t>(index);
    // Goes the full way round, sprites included, so that the figure takes the new colour.
    dialog->updatePreview();
}

void winSetOutfit_t::onPrevious(tovelPoint*, tovelContainer* button)
{
    winSetOutfit_t* dialog = dialogOf(button);
    if (!dialog || dialog->m_outfits.empty())
        return;
    // Zero is handled apart because m_current is unsigned and 0 - 1 would become a huge index.
    // With 3 entries, 0 goes to 2.
    dialog->m_current = dialog->m_current == 0 ? dialog->m_outfits.size() - 1 : dialog->m_current - 1;
    dialog->updatePreview();
}

void winSetOutfit_t::onNext(tovelPoint*, tovelContainer* button)
{
    winSetOutfit_t* dialog = dialogOf(button);
    if (!dialog || dialog->m_outfits.empty())
        return;
    // With 3 entries, 2 goes to 3 % 3 = 0. The test for an empty list above also keeps the divisor
    // from being zero.
    dialog->m_current = (dialog->m_current + 1) % dialog->m_outfits.size();
    dialog->updatePreview();
}

void winSetOutfit_t::onOk(tovelPoint*, tovelContainer* button)
{
    winSetOutfit_t* dialog = dialogOf(button);
    if (!dialog)
        return;
    dialog->m_window.SetVisible(false);
    // Box 3 is not sent.
    const uint8_t addons = static_cast<uint8_t>((dialog->ticked(0) ? 1 : 0) + (dialog->ticked(1) ? 2 : 0));
    ProtocolGame* protocol = GameWorldActions::protocolOf(dialog->m_gameWorld);
    // By now the window is hidden; without a protocol the choice is simply not sent.
    if (!protocol)
        return;
    // The outfit's own addons field is not used, as paintPreview also counts box 3 there: with all
    // boxes ticked it holds 7, while 3 is sent.
    const Outfit& o = dialog->m_outfit;
    protocol->sendSetOutfit(static_cast<uint16_t>(o.lookType), static_cast<uint8_t>(o.head),
                            static_cast<uint8_t>(o.body), static_cast<uint8_t>(o.legs),
                            static_cast<uint8_t>(o.feet), addons);
}

void winSetOutfit_t::onCancel(tovelPoint*, tovelContainer* button)
{
    if (winSetOutfit_t* dialog = dialogOf(button))
        dialog->m_window.SetVisible(false);
}

void winSetOutfit_t::paintSwatch(tovelRect* rect, tovelRect*, tovelContainer* swatch)
{
    winSetOutfit_t* dialog = dialogOf(swatch);
    if (!dialog || !currentEngine)
        return;
    const int index = static_cast<int>(static_cast<tovelButton*>(swatch) - dialog->m_swatches);
    const uint32_t colour = OUTFIT_PALETTE[index];
    // Insets of 2 centre the 8 by 8 square in the 12 by 12 swatch. Bits 16 to 23, 8 to 15 and 0 to
    // 7 are passed in that order, so 0xFF8000 gives 255, 128, 0.
    currentEngine->drawRectangle(
        rect->left + 2, rect->top + 2, 8, 8, static_cast<float>((colour >> 16) & 0xFF),
        static_cast<float>((colour >> 8) & 0xFF), static_cast<float>(colour & 0xFF), 255);
}

void winSetOutfit_t::paintPreview(tovelRect* rect, tovelRect*, tovelContainer* panel)
{
    winSetOutfit_t* dialog = dialogOf(panel);
    if (!dialog)
        return;
    // Polling the boxes on each paint makes a tick show without a handler of its own. Boxes 1 and
    // 3 together give 1 + 4 = 5.
    dialog->m_outfit.addons =
        (dialog->ticked(0) ? 1u : 0u) + (dialog->ticked(1) ? 2u : 0u) + (dialog->ticked(2) ? 4u : 0u);
    Creature* own = dialog->previewCreature();
    if (!own)
        return;
    // Comes after the lookup, which must still match the old mark; this stores the new addons and
    // the new mark together.
    dialog->write(*own);
    own->blit(static_cast<int>(rect->left) + 64, static_cast<int>(rect->top) + 64, 2.0f, 0, 0);
}
