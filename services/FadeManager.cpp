// Screen fades (see FadeManager.h).
#include "services/FadeManager.h"

#include <algorithm>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"

void FadeManager::Fade(bool showing, float length) {
    duration = length;
    İsShowing = showing;
    İsInTransition = true;
    transition = showing ? 0.0f : 1.0f;
    if (length <= 0) {
        // Nothing to blend: land on the end state at once.
        transition = showing ? 1.0f : 0.0f;
        İsInTransition = false;
    }
    Paint();
}

void FadeManager::Step(float deltaTime) {
    if (!İsInTransition) return;
    transition += (İsShowing ? 1.0f : -1.0f) * deltaTime / duration;
    Paint();
    if (transition < 0 || transition > 1) İsInTransition = false;
}

void FadeManager::Paint() {
    if (sf::Image* image = fadeImage.Get())
        image->color = {0, 0, 0, std::clamp(transition, 0.0f, 1.0f)};
}

void FadeManager::fadeOnOff() {
    StartRoutine("FadeOutWait", FadeOutWait());
}

sf::Routine FadeManager::FadeOutWait() {
    Fade(true, 0.75f);
    co_await sf::WaitForSeconds(1);
    Fade(false, 0.75f);
}
