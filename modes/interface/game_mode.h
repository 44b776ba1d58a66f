#ifndef ZUNT_MODES_INTERFACE_GAME_MODE_H
#define ZUNT_MODES_INTERFACE_GAME_MODE_H

#include <SDL/SDL.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/character_list.h"
#include "net/outfit_list_entry.h"
#include "net/shop_item.h"
#include "net/speak_class.h"
#include "toolkit/tovel_container.h"
#include "world/types/outfit.h"
#include "world/types/position.h"

class winOptionsMenu_t;
class tovelContainer;
class tovelMessageBox;
struct tovelPoint;

// One screen of the client. Everything outside the modes talks to the screen through these
// operations; currentGameMode owns the one current mode.
class GameMode {
public:
    GameMode();
    virtual ~GameMode();

    // A new message box on the desktop, sized to its text, centred and on top of the others; after
    // its Ok the refocus widget, when given, is shown and focused and the mode redraws.
    virtual void showMessageBox(const std::string& text, const std::string& title, tovelContainer* refocus);
    virtual void renderScene() {}
    virtual void redrawScene() {}
    virtual void mouseEvent(const SDL_Event& event) { (void)event; }
    virtual void keyPress(int key) { (void)key; }
    virtual bool onSpecialKey(const SDL_keysym& key)
    {
        (void)key;
        return false;
    }
    virtual void onResize(float width, float height)
    {
        (void)width;
        (void)height;
    }
    virtual void onQuitRequest() {}
    virtual void beginSelectObject() {}
    // Ends an object pick that beginSelectObject started and nothing picked yet; the hotkey dialog
    // calls it when it closes.
    virtual void endSelectObject() {}
    virtual winOptionsMenu_t* getOptionsWindows() { return nullptr; }

    virtual void onConnectionError(int code, const std::string& text)
    {
        (void)code;
        (void)text;
    }
    virtual void onConnectionClosed() {}
    virtual void showMotd(int number, const std::string& text)
    {
        (void)number;
        (void)text;
    }
    virtual void showMessage(int kind, const std::string& text)
    {
        (void)kind;
        (void)text;
    }
    virtual void openCharlist(const CharacterList& list, uint16_t premiumDays)
    {
        (void)list;
        (void)premiumDays;
    }
    virtual void onEnterGame() {}
    virtual void onStepAccepted() {}
    virtual void onCancelWalk() {}
    virtual void onTextMessage(TextMessageClass cls, const std::string& text);
    virtual void onPublicSpeak(SpeakClass cls, uint32_t statementId, const std::string& name, int level,
                               const Position& pos, const std::string& text)
    {
        (void)cls;
        (void)statementId;
        (void)name;
        (void)level;
        (void)pos;
        (void)text;
    }
    virtual void onChannelSpeak(SpeakClass cls, uint32_t statementId, const std::string& name, int level,
                                uint16_t channelId, const std::string& text)
    {
        (void)cls;
        (void)statementId;
        (void)name;
        (void)level;
        (void)channelId;
        (void)text;
    }
    virtual void onPrivateSpeak(SpeakClass cls, uint32_t statementId, const std::string& name, int level,
                                const std::string& text)
    {
        (void)cls;
        (void)statementId;
        (void)name;
        (void)level;
        (void)text;
    }
    virtual void onPlayerMoney(uint32_t money) { (void)money; }
    virtual void onCreatureAppear(uint32_t id) { (void)id; }
    virtual void onCreatureDisappear(uint32_t id) { (void)id; }
    virtual void onCreatureChange(uint32_t id, int health)
    {
        (void)id;
        (void)health;
    }
    virtual void onCreatureMove(uint32_t id, const Position& oldPos, const Position& newPos)
    {
        (void)id;
        (void)oldPos;
        (void)newPos;
    }
    virtual void onSkillsChange() {}
    virtual void onStatsChange() {}
    virtual void openContainer(int index) { (void)index; }
    virtual void closeContainer(int index) { (void)index; }
    virtual void openShop(const ShopItemList& items) { (void)items; }
    virtual void closeShop() {}
    virtual void openTrade(bool ownOffer) { (void)ownOffer; }
    virtual void closeTrade() {}
    virtual void openTextWindow(uint32_t windowId, uint16_t itemId, uint16_t maxLength,
                                const std::string& text, const std::string& writer, const std::string& date)
    {
        (void)windowId;
        (void)itemId;
        (void)maxLength;
        (void)text;
        (void)writer;
        (void)date;
    }
    virtual void openOutfitWindow(const Outfit& current, const OutfitList& outfits)
    {
        (void)current;
        (void)outfits;
    }
    virtual void showTutorialHint(uint8_t hintId) { (void)hintId; }
    virtual void onDeath() {}
    virtual void onTileUpdate(const Position& pos) { (void)pos; }
    virtual void onVipLogin(uint32_t id) { (void)id; }
    virtual void onVipLogout(uint32_t id) { (void)id; }
    virtual void onVipState(uint32_t id, const std::string& name, bool online)
    {
        (void)id;
        (void)name;
        (void)online;
    }

    // The OnClosed of every box showMessageBox makes (also reached as GameModeOptions::onMessageBoxOk).
    static void onMessageBoxOk(tovelPoint* point, tovelContainer* box);

    // Root of every window, panel and message box of this mode; it never deletes its children.
    tovelContainer m_desktop;

private:
    // Deletes the boxes that Ok has closed and that have left the desktop.
    void releaseClosedMessageBoxes();

    // Every box showMessageBox made and has not yet released; the mode frees them.
    std::vector<std::unique_ptr<tovelMessageBox>> m_messageBoxes;
};

// Ends the current mode for a mode switch or the shut-down: currentGameMode is null before the mode
// is deleted, so nothing its destruction reaches finds it current. The caller then constructs the
// new mode and stores it.
void deleteCurrentGameMode();

#endif
