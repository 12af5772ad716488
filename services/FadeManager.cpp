// Screen fades (see FadeManager.h).
#include "services/FadeManager.h"

#include "lobby/FadeSteps.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"

// Advances a black level while a transition runs and copies the resulting colour to fadeImage,
// leaving the arithmetic to FadeFields.
FadeFields FadeManager::Fields() {
    return {İsInTransition, transition, İsShowing, duration};
}

void FadeManager::Fade(bool showing, float length) {
    Fields().Begin(showing, length);
    Paint();
}

void FadeManager::Step(float deltaTime) {
    if (!İsInTransition) return;
    Fields().Step(deltaTime);
    Paint();
}

void FadeManager::Paint() {
    if (sf::Image* image = fadeImage.Get()) image->color = Fields().colour();
}

void FadeManager::fadeOnOff() {
    StartRoutine("FadeOutWait", FadeOutWait());
}

sf::Routine FadeManager::FadeOutWait() {
    Fade(true, 0.75f);
    // Fade returns at once, so this second includes the 0.75 s of darkening; full black holds for
    // about 0.25 s.
    co_await sf::WaitForSeconds(1);
    Fade(false, 0.75f);
}
