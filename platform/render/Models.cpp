// Soldier and rifle models (see Models.h).
#include "platform/render/Models.h"

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"

namespace sf {

namespace {
// Assembles a soldier and a rifle as node trees under a root that is returned to the caller. Bone
// makes an unscaled joint placed relative to its parent, and Part hangs a scaled mesh node beneath
// it. Keeping the size off the joint matters, because a scale there would also stretch every joint
// further down the chain. Moving or turning a joint carries its mesh and all its descendants
// along.
Node* Bone(Context& ctx, const std::string& name, Node* parent, Vec3 localPosition) {
    Node* n = ctx.world.CreateNode(name, parent);
    n->SetLocalPosition(localPosition);
    return n;
}

void Part(Context& ctx, Node* bone, const std::shared_ptr<Mesh>& mesh,
          const std::shared_ptr<Material>& material, Vec3 offset, Vec3 size) {
    Node* n = ctx.world.CreateNode(bone->name + "Mesh", bone);
    n->SetLocalPosition(offset);
    n->SetLocalScale(size);
    auto* r = n->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material = material;
}
}  // namespace

Node* Models::BuildSoldier(Context& ctx, const std::string& name, std::shared_ptr<Material> body,
                           std::shared_ptr<Material> skin) {
    // One mesh of each shape is shared by all the parts; only the node scales differ.
    auto box = Meshes::Box();
    auto capsule = Meshes::Capsule(10, 3);
    auto sphere = Meshes::Sphere(12, 8);
    Node* root = ctx.world.CreateNode(name);
    // The heights add up so that the root lies at ground level: 0.95 - 0.05 - 0.42 - 0.42 puts the
    // foot joint at 0.06, and its box reaches 0.06 below that.
    Node* hips = Bone(ctx, "Hips", root, {0, 0.95f, 0});
    Part(ctx, hips, box, body, {0, 0, 0}, {0.34f, 0.16f, 0.2f});
    Node* spine1 = Bone(ctx, "Spine1", hips, {0, 0.1f, 0});
    Part(ctx, spine1, box, body, {0, 0.12f, 0}, {0.36f, 0.24f, 0.22f});
    Node* spine2 = Bone(ctx, "Spine2", spine1, {0, 0.24f, 0});
    Part(ctx, spine2, box, body, {0, 0.12f, 0}, {0.42f, 0.26f, 0.24f});
    Node* neck = Bone(ctx, "Neck", spine2, {0, 0.27f, 0});
    Part(ctx, neck, capsule, skin, {0, 0.04f, 0}, {0.1f, 0.05f, 0.1f});
    Node* head = Bone(ctx, "Head", neck, {0, 0.1f, 0});
    Part(ctx, head, sphere, skin, {0, 0.1f, 0}, {0.22f, 0.24f, 0.22f});
    for (int side = 0; side < 2; ++side) {
        std::string s = side ? "Right" : "Left";
        // Mirrors the limbs: left is -x, right is +x.
        float x = side ? 1.0f : -1.0f;
        Node* arm = Bone(ctx, s + "Arm", spine2, {0.25f * x, 0.22f, 0});
        // The capsule is 2 high, so a y scale of 0.14 makes it 0.28 long. Centred at -0.14, it
        // reaches from the shoulder to the forearm joint at -0.28.
        Part(ctx, arm, capsule, body, {0, -0.14f, 0}, {0.1f, 0.14f, 0.1f});
        Node* fore = Bone(ctx, s + "ForeArm", arm, {0, -0.28f, 0});
        Part(ctx, fore, capsule, body, {0, -0.13f, 0}, {0.09f, 0.13f, 0.09f});
        Node* hand = Bone(ctx, s + "Hand", fore, {0, -0.27f, 0});
        Part(ctx, hand, box, skin, {0, -0.04f, 0}, {0.07f, 0.09f, 0.04f});
        Node* up = Bone(ctx, s + "UpLeg", hips, {0.1f * x, -0.05f, 0});
        Part(ctx, up, capsule, body, {0, -0.2f, 0}, {0.14f, 0.2f, 0.14f});
        Node* leg = Bone(ctx, s + "Leg", up, {0, -0.42f, 0});
        Part(ctx, leg, capsule, body, {0, -0.2f, 0}, {0.12f, 0.2f, 0.12f});
        Node* foot = Bone(ctx, s + "Foot", leg, {0, -0.42f, 0});
        // Shifted forward so that the foot reaches further ahead of the ankle (0.17) than behind
        // it (0.07).
        Part(ctx, foot, box, body, {0, -0.03f, 0.05f}, {0.1f, 0.06f, 0.24f});
    }
    return root;
}

Node* Models::BuildRifle(Context& ctx, const std::string& name, std::shared_ptr<Material> metal) {
    auto box = Meshes::Box();
    auto cylinder = Meshes::Cylinder(8);
    Node* root = ctx.world.CreateNode(name);
    Node* body = Bone(ctx, "Body", root, {0, 0, 0});
    Part(ctx, body, box, metal, {0, 0, 0}, {0.06f, 0.09f, 0.36f});
    // The body is 0.36 long and centred, so z = 0.18 is its front end.
    Node* barrel = Bone(ctx, "Barrel", root, {0, 0.02f, 0.18f});
    // Built by hand because Part sets no rotation.
    Node* barrelMesh = ctx.world.CreateNode("BarrelMesh", barrel);
    barrelMesh->SetLocalPosition({0, 0, 0.15f});
    // The cylinder stands along y; this lays it along z.
    barrelMesh->SetLocalRotation(Quat::Euler(90, 0, 0));
    // Scaling happens before the rotation, so y is still the length: 2 * 0.15 = 0.3. Centred at
    // 0.15, the barrel runs from its joint to the Muzzle node at 0.3.
    barrelMesh->SetLocalScale({0.025f, 0.15f, 0.025f});
    auto* r = barrelMesh->AddComponent<MeshRenderer>();
    r->mesh = cylinder;
    r->material = metal;
    // A bare marker node with no mesh, at the barrel's front end.
    Bone(ctx, "Muzzle", barrel, {0, 0, 0.3f});
    Node* mag = Bone(ctx, "Magazine", root, {0, -0.1f, 0.06f});
    Part(ctx, mag, box, metal, {0, 0, 0}, {0.04f, 0.14f, 0.07f});
    // The stock is 0.18 long, so its front at -0.17 overlaps the body's rear at -0.18 and leaves
    // no gap.
    Node* stock = Bone(ctx, "Stock", root, {0, -0.01f, -0.26f});
    Part(ctx, stock, box, metal, {0, 0, 0}, {0.05f, 0.1f, 0.18f});
    Node* grip = Bone(ctx, "Grip", root, {0, -0.09f, -0.08f});
    Part(ctx, grip, box, metal, {0, 0, 0}, {0.04f, 0.1f, 0.05f});
    return root;
}

}  // namespace sf
