// Implemented by a component that wants a call when a clip state begins on a clip player
// (a footstep sound, a shell ejection). Register it with ClipPlayer::AddStateEnterListener.
#pragma once

#include <string>

namespace sf {

class ClipPlayer;
class AnimationState;

class StateEnterListener {
public:
    virtual ~StateEnterListener() = default;
    virtual void OnStateEnter(ClipPlayer& player, AnimationState& state) = 0;
};

}  // namespace sf
