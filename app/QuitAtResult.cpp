// Quitting at the first result screen (see QuitAtResult.h).
#include "app/QuitAtResult.h"

#include <string>

#include "app/KeptComponent.h"
#include "core/GameSettings.h"
#include "match/MultiplayerChat.h"
#include "match/RoomController.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"

void AddQuitAtResult(sf::Context& context) {
    sf::app::AddKeptComponent<QuitAtResult>(context, "QuitAtResult");
}

void QuitAtResult::Update() {
    RoomController* rc = GameSettings::Get().rc.Get();
    if (!rc || !rc->mc || rc->mc->CurrentResult() == chat::ResultScreen::None) {
        shownFor_ = 0;
        return;
    }
    // Counted from the frame after it first showed, so the last frame drawn has it too.
    if ((shownFor_ += time().deltaTime()) < seconds || context().quitRequested) return;
    log().Info("QuitAtResult: a result is on screen; quitting at frame " +
               std::to_string(time().frameCount()));
    context().quitRequested = true;
}
