// Hit-box wiring.
#include "player/HitBox.h"

#include "player/PlayerNetwork.h"

void HitBox::AssignVariables(PlayerNetwork* player, BodyPart part) {
    playerNetwork = player;
    bodyPart = part;
}
