/*
 * Translates the nineteen tutorial texts once, at construction, and serves them by id. Later
 * lookups only read the stored strings, so a language change after construction does not reach
 * them. An id without an entry gets a fixed English message instead of an error. Returned
 * references point into the object's map, or to that static message.
 */
#include "ui/game/tutorial_hints.h"

#include <libintl.h>

#include "app/file_utils.h"

namespace {

// The texts before translation, ids 1 to 19; null for the two empty hints, which are not
// translated.
const char* const HINT_TEXTS[19] = {
    "Welcome to $$PRODUCTSHORT$$! Use {arrows} or {mouse} to move around.",
    "Ok; you can also try {clicking} on the {minimap}. For example \nthere's a {marker} on the minimap now, "
    "try moving there.",
    "<Observe the quest button>",
    "There's a {chest} in here. So try {ctrl+clicking} (commonly called \n'Use') on it to open it.",
    "Now you've got a {bag} to carry stuff in and there's already a {coat}\nin there. {Drag} the coat from "
    "the {bag} to the {armor slot} to wear it.",
    "To lit the {torch}, try {ctrl+clicking} on it. Torches burn out slowly \nwhile they're on, so don't "
    "forget to {ctrl+click} (use) it when you don't\nneed it. Many things can be ctrl+clicked in this game, "
    "so try looking around.",
    "<Observe the battle window>",
    "Why fight if you can't profit, right? So when you kill something, just loot \nits {body}. Just do a "
    "{ctrl+click} on it.",
    "So the {container window} opened. {Drag} whatever's in it into your {bag} to \ntake it with you. You "
    "need to collect three cockroach legs for the NPC!",
    "The {shovel}, which is now in your inventory, is used to dig stuff up. It's \nvery useful for exploring "
    "new areas. So go to the east, and you should find a \n{loose stone pile}, try {ctrl+clicking} on the "
    "{shovel} and then on the {stones}.\nWhen you use an item on another item, it's called extended using.",
    "With the {rope} you can climb up from dungeons and caves. Find a {rope spot}, \n{ctrl+click} on the "
    "{rope}, and then on the {rope spot}.",
    "<The outfit window should be opened now>",
    "Ah, the all-mighty trade window. This hint is not written yet.",
    "Welcome to the village! There are a few more marks on your map now with important\nlocations and NPCs. "
    "You're now supposed to fight until level 8, when you can \nchoose a vocation and go to the mainland.",
    nullptr,
    "Looks like you've met a marked player. See the skull? That means that guy fought \nwith someone. The "
    "{white skull} means he just tried to fight with someone a few \nminutes ago, and {red skull} means he "
    "killed several people.",
    nullptr,
    "<Observe the follow button>",
    "<Observe the health bar>",
};

}  // namespace

TutorialHints::TutorialHints()
{
    // Ids start at 1 and the array at 0, so id 19 reads element 18. The bound must follow the
    // array's size, since a larger one would read past its end.
    for (int id = 1; id <= 19; ++id) {
        const char* text = HINT_TEXTS[id - 1];
        // Ids 15 and 17 have null texts. They must not reach gettext as "", because it answers an
        // empty string with the catalogue's header.
        std::string hint = text ? gettext(text) : "";
        // The placeholder is replaced after translation, because the catalogue is searched by the
        // text that still contains it.
        if (id == 1)
            hint = replace_all("$$PRODUCTSHORT$$", "ZUNT", hint);
        // The two empty hints are stored as well, so getHint returns an empty string for 15 and
        // 17, not the message for an unknown id.
        m_hints[static_cast<uint8_t>(id)] = hint;
    }
}

const std::string& TutorialHints::getHint(uint8_t id) const
{
    static const std::string notFound = "Tutorial hint not found";
    // A search instead of indexing, which would add entries and is not possible on a const map.
    // Ids 0 and 20, for example, end in the fallback.
    std::map<uint8_t, std::string>::const_iterator it = m_hints.find(id);
    return it == m_hints.end() ? notFound : it->second;
}
