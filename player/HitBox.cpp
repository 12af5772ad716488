// Hit-box wiring.
#include "player/HitBox.h"

#include "platform/engine/Node.h"
#include "player/PlayerNetwork.h"

void HitBox::AssignVariables(PlayerNetwork* player, BodyPart part) {
    playerNetwork = player;
    bodyPart = part;
}

void HitBox::Damage(std::array<int, 3> record, sf::Vec3 point) {
    lastRecord = record;
    ++shotsTaken;
    if (PlayerNetwork* player = playerNetwork.Get())
        cameraRelative = player->node()->InverseTransformPoint(point);
}
