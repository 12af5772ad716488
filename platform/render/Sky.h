// The look of a scene's sky and air: a gradient from the horizon up to the zenith (and down to
// the ground below the horizon), distance fog, and the two colours of the hemisphere light that
// fills what the sun does not reach. While a scene holds one, its cameras that clear to a solid
// colour show this sky instead, and lit surfaces fade into the fog with distance.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace sf {

class Sky : public Component {
public:
    Color zenith{0.35f, 0.55f, 0.9f, 1};
    Color horizon{0.75f, 0.82f, 0.9f, 1};
    Color ground{0.4f, 0.38f, 0.35f, 1};
    Color fogColor{0.75f, 0.82f, 0.9f, 1};
    // Per unit of distance: the fog covers 1 - exp(-density * distance) of a surface.
    float fogDensity = 0;
};

}  // namespace sf
