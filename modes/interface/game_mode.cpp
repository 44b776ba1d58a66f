/*
 * Shows pop-up message boxes for the current screen and handles their closing. showMessageBox
 * builds a box, hangs it on m_desktop and stores the widget to return to as its user data;
 * onMessageBoxOk later reads that back. A closed box is not freed in its own callback but by the
 * next showMessageBox, or with the mode. Ending a mode goes through deleteCurrentGameMode.
 */
#include "modes/interface/game_mode.h"

#include <algorithm>
#include <cstdio>

#include "app/globals.h"
#include "toolkit/tovel_font_registry.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/tovel_message_box.h"

GameMode::GameMode() = default;

// The boxes go first: each takes itself out of the desktop.
GameMode::~GameMode() = default;

// Height is 12 per line of text plus 55, so two lines give 79; width is the wider of title and
// text plus 20. The refocus pointer is kept unowned, so that widget must still exist when Ok is
// pressed.
void GameMode::showMessageBox(const std::string& text, const std::string& title, tovelContainer* refocus)
{
    // Must run before the new box is made: a box without a parent counts as closed, and the new
    // one has none until AddChild.
    releaseClosedMessageBoxes();
    m_messageBoxes.push_back(std::make_unique<tovelMessageBox>());
    tovelMessageBox* box = m_messageBoxes.back().get();

    m_desktop.AddChild(box);
    box->SetCaption(title);
    box->SetText(text);
    box->SetHeight(static_cast<float>(tovelCountLines(text) * 12 + 55));
    const int titleWidth = static_cast<int>(tovelFontSize(title, "system"));
    const int textWidth = static_cast<int>(tovelFontSize(text, "system"));
    box->SetWidth(static_cast<float>(std::max(titleWidth, textWidth) + 20));
    box->TakeFocus(nullptr);
    box->SetTextMargin(10, 10);
    // Centring reads the box's own size, so width and height are set first.
    box->SetPosition(tovelGlobalState::m_screenWidth * 0.5f - box->GetWidth() * 0.5f,
                     tovelGlobalState::m_screenHeight * 0.5f - box->GetHeight() * 0.5f);
    box->SetOnClosed(onMessageBoxOk);
    box->SetUserData(refocus);
}

void GameMode::onMessageBoxOk(tovelPoint* point, tovelContainer* box)
{
    (void)point;
    if (tovelContainer* refocus = static_cast<tovelContainer*>(box->GetUserData())) {
        refocus->SetVisible(true);
        refocus->TakeFocus(nullptr);
    }
    // Null while a mode is being deleted, when there is nothing to redraw.
    if (currentGameMode)
        currentGameMode->redrawScene();
}

void GameMode::releaseClosedMessageBoxes()
{
    m_messageBoxes.erase(std::remove_if(m_messageBoxes.begin(), m_messageBoxes.end(),
                                        [](const std::unique_ptr<tovelMessageBox>& box) {
                                            return box->GetParent() == nullptr;
                                        }),
                         m_messageBoxes.end());
}

void GameMode::onTextMessage(TextMessageClass cls, const std::string& text)
{
    printf("Textmessage[%d]: %s\n", static_cast<int>(cls), text.c_str());
}

void deleteCurrentGameMode()
{
    GameMode* ending = currentGameMode;
    currentGameMode = nullptr;
    delete ending;
}
