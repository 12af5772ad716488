// The black fade that the menu's panel switches and the screen fader share: a level from 0
// (clear) to 1 (black) that moves toward black or toward clear at 1 / duration per second.
// The owners keep the four values in their own fields; these steps move them.
#pragma once

#include <algorithm>

#include "platform/engine/Math.h"

struct FadeFields {
    bool& inTransition;
    float& transition;
    bool& showing;
    float& duration;

    // A fade from clear (toward black) or from black; with no length it lands at the end.
    void Begin(bool towardBlack, float length) const {
        duration = length;
        showing = towardBlack;
        inTransition = length > 0;
        transition = (towardBlack == (length > 0)) ? 0.0f : 1.0f;
    }
    // One frame; the fade ends once the level leaves 0..1.
    void Step(float deltaTime) const {
        if (!inTransition) return;
        transition += (showing ? 1.0f : -1.0f) * deltaTime / duration;
        if (transition < 0 || transition > 1) inTransition = false;
    }
    sf::Color colour() const { return {0, 0, 0, std::clamp(transition, 0.0f, 1.0f)}; }
};
