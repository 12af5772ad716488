// The screen hit indicators: a red flash and the edge of the screen the hit came from, fading
// out together.
#include <algorithm>

#include "match/RoomController.h"
#include "platform/engine/Time.h"

void RoomController::DoHitDetector(int direction) {
    switch (direction) {
        case 1:
            hitTopFade = 1;
            break;
        case 2:
            hitBottomFade = 1;
            break;
        case 3:
            hitLeftFade = 1;
            break;
        case 4:
            hitRightFade = 1;
            break;
        default:
            hitTopFade = hitBottomFade = hitLeftFade = hitRightFade = 1;
            break;
    }
    redScreenFade = 1;
    if (!doingHitDetector) StartRoutine("DoHitDetectorCoroutine", DoHitDetectorCoroutine());
}

sf::Routine RoomController::DoHitDetectorCoroutine() {
    doingHitDetector = true;
    while (redScreenFade > 0.01f) {
        // Each value moves the same share of the way to 0 every frame.
        float t = std::clamp(time().deltaTime() * 5, 0.0f, 1.0f);
        for (float* fade :
             {&redScreenFade, &hitTopFade, &hitBottomFade, &hitLeftFade, &hitRightFade})
            *fade += (0 - *fade) * t;
        co_await sf::NextFrame();
    }
    redScreenFade = hitTopFade = hitBottomFade = hitLeftFade = hitRightFade = 0;
    doingHitDetector = false;
}
