// Low-poly models built from parts: a soldier whose bones are child nodes named as animation
// clips address them, and a rifle with a muzzle point. Each visible part hangs below its bone
// as "<bone>Mesh", so posing a bone never scales the nodes under it.
#pragma once

#include <memory>
#include <string>

#include "platform/render/Material.h"

namespace sf {

class Context;
class Node;

namespace Models {
// Bones: Hips > Spine1 > Spine2 > Neck > Head; Spine2 > LeftArm > LeftForeArm > LeftHand
// (and Right...); Hips > LeftUpLeg > LeftLeg > LeftFoot (and Right...). About 1.8 tall, feet
// at the node's origin, facing +z.
Node* BuildSoldier(Context& context, const std::string& name, std::shared_ptr<Material> body,
                   std::shared_ptr<Material> skin);
// Parts: Body, Barrel, Magazine, Stock, Grip and the empty "Muzzle" at the barrel's end.
// About 0.8 long along +z.
Node* BuildRifle(Context& context, const std::string& name, std::shared_ptr<Material> metal);
}  // namespace Models

}  // namespace sf
