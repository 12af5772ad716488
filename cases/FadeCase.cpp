// Leaving the case screens (see FadeCase.h).
#include "cases/FadeCase.h"

#include "lobby/FadeSteps.h"
#include "platform/engine/Context.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"

// Gathers the four fade members for FadeFields; Fade, Update and Paint each ask for it afresh.
FadeFields FadeCase::Fields() {
    return {İsInTransition, transition, İsShowing, duration};
}

void FadeCase::Paint() {
    if (sf::Image* image = fadeImage.Get()) image->color = Fields().colour();
}

void FadeCase::Fade(bool showing, float length) {
    Fields().Begin(showing, length);
    Paint();
}

void FadeCase::Update() {
    if (!İsInTransition) return;
    Fields().Step(time().deltaTime());
    Paint();
}

void FadeCase::MenuOn() {
    // A second press while the routine runs is ignored, so the fade does not start over.
    if (IsRoutineRunning("MenuONn")) return;
    StartRoutine("MenuONn", MenuONn());
}

sf::Routine FadeCase::MenuONn() {
    if (sf::Node* all = context().world.Find("MenuAll")) context().world.Destroy(all);
    Fade(true, 0.85f);
    // Waits 0.1 seconds longer than the 0.85 second fade, so the fade has time to finish before
    // the scene changes.
    co_await sf::WaitForSeconds(0.95);
    context().scenes.Load(menuScene);
}
