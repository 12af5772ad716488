// A light component: directional (along the node's forward), point (at the node, up to a
// range) or spot (a point light within a cone along the node's forward), with a colour and an
// intensity. A directional light with `shadows` casts the sun's shadow.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace sf {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
public:
    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 45.0f;  // full cone, degrees
    bool shadows = false;
};

}  // namespace sf
