// Marks the node that hears: sources are attenuated by their distance to it.
#pragma once

#include "platform/engine/Component.h"

namespace sf {

class AudioListener : public Component {
public:
    // Master volume of the context while this listener is the active one, 0..1.
    float volume = 1;
};

}  // namespace sf
