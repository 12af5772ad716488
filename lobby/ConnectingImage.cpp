// The turning picture (see ConnectingImage.h).
#include "lobby/ConnectingImage.h"

#include "platform/engine/Node.h"
#include "platform/engine/Time.h"

// Lowers the node's local z angle by speed times frame time: 10 gives 0.5 degrees in 0.05 s.
void ConnectingImage::Update() {
    if (!canRotate) return;
    sf::Vec3 angles = node()->localEulerAngles();
    angles.z -= speed * time().deltaTime();
    node()->SetLocalEulerAngles(angles);
}
