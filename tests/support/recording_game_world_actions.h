#ifndef ZUNT_TESTS_SUPPORT_RECORDING_GAME_WORLD_ACTIONS_H
#define ZUNT_TESTS_SUPPORT_RECORDING_GAME_WORLD_ACTIONS_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/widgets/popup.h"
#include "ui/game/console.h"
#include "ui/game/game_world_actions.h"
#include "world/item.h"
#include "world/thing.h"

namespace testsupport {

// A game world for one window or the map view: it records every action asked of it as one text
// line, the operation's name and its arguments separated by '|' (a thing by its id, a console by
// its name), and answers the questions from the fields a test sets. A popup it is asked for is
// made and filled, with its data as the subject, and kept in `popup` for the test to look at.
class RecordingGameWorldActions : public GameWorldActions {
public:
    std::vector<std::string> calls;
    // What protocol() hands out: the requests go nowhere by default.
    ProtocolGame* sender = nullptr;
    bool dragging = false;
    bool usingWith = false;
    bool selectingObject = false;
    // The latest popup asked for.
    std::unique_ptr<Popup> popup;
    // The default console, and the others by name as findConsole made them.
    Console console;
    std::map<std::string, std::unique_ptr<Console>> named;

    RecordingGameWorldActions() = default;
    RecordingGameWorldActions(const RecordingGameWorldActions&) = delete;
    RecordingGameWorldActions& operator=(const RecordingGameWorldActions&) = delete;

    static std::string pos(const Position& p)
    {
        return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
    }
    static std::string id(Thing* thing) { return thing ? std::to_string(thing->getId()) : "null"; }
    static std::string name(const Console* c) { return c ? c->m_name : "null"; }

    ProtocolGame* protocol() override { return sender; }

    void openPopup(PopupFiller filler, void* data, void* extra) override
    {
        calls.push_back("openPopup");
        popup.reset(new Popup());
        popup->m_subject = data;
        if (filler)
            filler(popup.get(), data, extra);
    }
    Popup* currentPopup() override { return popup.get(); }
    void suppressNextPopup() override { calls.push_back("suppressNextPopup"); }

    Console* findConsole(const std::string& wanted, bool create) override
    {
        calls.push_back("findConsole|" + wanted + "|" + (create ? "create" : "find"));
        std::unique_ptr<Console>& found = named[wanted];
        if (!found)
            found.reset(new Console(wanted));
        return found.get();
    }
    void setActiveConsole(Console* c) override { calls.push_back("setActiveConsole|" + name(c)); }
    void closeConsole(Console* c) override { calls.push_back("closeConsole|" + name(c)); }
    Console* defaultConsole() override { return &console; }

    void relayoutSidebar() override { calls.push_back("relayoutSidebar"); }

    void beginDrag(const Position& at, int stackPos, uint32_t itemId, uint32_t count) override
    {
        calls.push_back("beginDrag|" + pos(at) + "|" + std::to_string(stackPos) + "|" +
                        std::to_string(itemId) + "|" + std::to_string(count));
    }
    bool isDragging() const override { return dragging; }
    void dropThing(const Position& target) override { calls.push_back("dropThing|" + pos(target)); }
    void beginUseWith(Thing* item, int stackPos, const Position& at) override
    {
        calls.push_back("beginUseWith|" + id(item) + "|" + std::to_string(stackPos) + "|" + pos(at));
    }
    bool isUsingWith() const override { return usingWith; }
    void finishUseWith(const Position& at, Thing* target, int stackPos) override
    {
        calls.push_back("finishUseWith|" + pos(at) + "|" + id(target) + "|" + std::to_string(stackPos));
    }
    void finishUseOnCreature(uint32_t creatureId) override
    {
        calls.push_back("finishUseOnCreature|" + std::to_string(creatureId));
    }
    void beginTradeWith(Thing* item, int stackPos, const Position& at) override
    {
        calls.push_back("beginTradeWith|" + id(item) + "|" + std::to_string(stackPos) + "|" + pos(at));
    }

    bool isSelectingObject() const override { return selectingObject; }
    void setHotkeyObject(Item* item) override { calls.push_back("setHotkeyObject|" + id(item)); }

    void onPopupSetOutfit(PopupItem*) override { calls.push_back("onPopupSetOutfit"); }
};

}  // namespace testsupport

#endif
