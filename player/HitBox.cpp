// Hit-box wiring and the direction of a hit.
#include "player/HitBox.h"

#include "platform/engine/Node.h"
#include "player/PlayerNetwork.h"

void HitBox::AssignVariables(PlayerNetwork* player, BodyPart part) {
    playerNetwork = player;
    bodyPart = part;
}

int HitBox::Direction(sf::Vec3 relative, int fallback) {
    // Within the side band a hit comes from the front or from behind; exactly on its edge the
    // shooter's value stays.
    if (relative.x > -kSideBand && relative.x < kSideBand) return relative.z > 0 ? 1 : 2;
    if (relative.x < -kSideBand) return 3;
    if (relative.x > kSideBand) return 4;
    return fallback;
}

void HitBox::Damage(std::array<int, 3> record, sf::Vec3 point) {
    ++shotsTaken;
    PlayerNetwork* player = playerNetwork.Get();
    if (!player) {
        lastRecord = record;
        return;
    }
    cameraRelative = player->node()->InverseTransformPoint(point);
    record[2] = Direction(cameraRelative, record[2]);
    lastRecord = record;
    player->ApplyDamage(record);
}
