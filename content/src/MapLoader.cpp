// Map loader (see MapLoader.h).
#include "content/src/MapLoader.h"

#include "content/src/MapGeometry.h"
#include "platform/engine/Context.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"

namespace sf::content {

namespace {

// A ladder's zone reaches this far out from the wall, so a climber standing at its foot is
// inside it.
constexpr float kLadderZoneDepth = 1.0f;

void BuildNodes(Context& context, const std::vector<MapNode>& nodes, Node* parent) {
    for (const auto& n : nodes) {
        Node* node = context.world.CreateNode(n.name, parent);
        if (!n.tag.empty()) node->tag = n.tag;
        node->SetLocalPosition(n.position);
        node->SetLocalEulerAngles(n.rotation);
        BuildNodes(context, n.children, node);
    }
}

void AddShape(Context& context, const MapData& map, const MapShape& shape, size_t index,
              Node* parent) {
    std::string name = shape.name.empty() ? "Shape" + std::to_string(index) : shape.name;
    Node* node = context.world.CreateNode(name, parent);
    node->SetLocalPosition(shape.position);
    node->SetLocalEulerAngles(shape.rotation);
    const std::string& surface =
        shape.tag.empty() ? map.materials[static_cast<size_t>(shape.material)].surface : shape.tag;
    if (!surface.empty()) node->tag = surface;
    if (!shape.collide) return;
    if (shape.type == ShapeType::Box) {
        node->AddComponent<BoxCollider>()->size = shape.size;
    } else {
        TriangleMesh mesh = LocalShapeMesh(shape);
        node->AddComponent<MeshCollider>()->SetMesh(std::move(mesh.positions),
                                                    std::move(mesh.indices));
    }
}

void AddZone(Context& context, const std::string& name, const std::string& tag, Vec3 position,
             Vec3 rotation, Vec3 size, Node* parent) {
    Node* node = context.world.CreateNode(name, parent);
    node->tag = tag;
    node->SetLocalPosition(position);
    node->SetLocalEulerAngles(rotation);
    auto* zone = node->AddComponent<BoxCollider>();
    zone->size = size;
    zone->isTrigger = true;
}

}  // namespace

MapLoadResult BuildMapScene(Context& context, const MapData& map) {
    MapLoadResult result;
    // The whole map is built before any component of it wakes, like a template.
    context.world.SuspendAwake();
    Node* root = context.world.CreateNode("_MapGeometry");
    result.geometryRoot = root;
    for (size_t i = 0; i < map.shapes.size(); ++i)
        AddShape(context, map, map.shapes[i], i, root);
    for (const auto& t : map.triggers)
        AddZone(context, t.name.empty() ? t.tag : t.name, t.tag, t.position, t.rotation, t.size,
                root);
    for (size_t i = 0; i < map.ladders.size(); ++i) {
        const MapLadder& l = map.ladders[i];
        std::string name = l.name.empty() ? "Ladder" + std::to_string(i + 1) : l.name;
        // The zone stands on the ladder's foot, in front of the wall; yaw only, so its up axis
        // is straight up: the climbing direction.
        Quat yaw = Quat::Euler(0, l.yaw, 0);
        Vec3 centre =
            l.position + Vec3(0, l.height * 0.5f, 0) - yaw * Vec3(0, 0, kLadderZoneDepth * 0.5f);
        AddZone(context, name, kLadderTag, centre, {0, l.yaw, 0},
                {l.width, l.height + 0.5f, kLadderZoneDepth}, root);
    }
    for (const auto& w : map.water) {
        Node* node = context.world.CreateNode(w.name.empty() ? "Water" : w.name, root);
        node->SetLocalPosition(w.position);
    }
    BuildNodes(context, map.nodes, nullptr);
    context.world.ResumeAwake();

    // The bots' mesh comes from the same triangles as the colliders. Scenes without geometry
    // (the menus) have none.
    if (map.shapes.empty()) return result;
    TriangleMesh solid = SolidWorldMesh(map);
    NavGeometry geometry{std::move(solid.positions), std::move(solid.indices)};
    auto mesh = NavMesh::Build(geometry, NavMeshSettings{}, &result.navigationError);
    if (mesh) {
        Navigation::Of(context).SetMesh(std::move(mesh));
        result.navigationBuilt = true;
    } else {
        context.log.Error("Map " + map.name +
                          ": navigation mesh not built: " + result.navigationError);
    }
    return result;
}

}  // namespace sf::content
