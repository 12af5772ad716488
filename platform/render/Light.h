// A light component: directional (along the node's forward) or point (at the node, up to a
// range), with a colour and an intensity.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace sf {

enum class LightType { Directional, Point };

class Light : public Component {
public:
    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;
};

}  // namespace sf
