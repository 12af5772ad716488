// Touch-drag turntables for model previews: a finger dragged sideways spins the object about
// the world's vertical axis. `Fare` answers touches in the left half of the screen, `FareT`
// in the right half, so two previews can sit side by side.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/input/Input.h"

class Fare : public sf::Component {
public:
    sf::Touch touch;
    sf::Vec2 touchPosition;
    sf::Quat rotationY;
    // Degrees per pixel of drag.
    float rotationSpeedModifier = 0.25f;

    void Update() override;

protected:
    // Whether a touch at `x` (pixels from the left) of a screen `width` wide is this one's.
    virtual bool OwnsSide(float x, float width) const { return x < width / 2; }
};

class FareT : public Fare {
protected:
    bool OwnsSide(float x, float width) const override { return x >= width / 2; }
};
