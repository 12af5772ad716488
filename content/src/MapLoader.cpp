// Map loader (see MapLoader.h).
#include "content/src/MapLoader.h"

#include <algorithm>

#include "content/src/ClipFiles.h"
#include "content/src/MapFacts.h"
#include "content/src/MapGeometry.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sky.h"
#include "platform/render/SurfaceTextures.h"

namespace sf::content {

namespace {

// A ladder's zone reaches this far out from the wall, so a climber standing at its foot is
// inside it.
constexpr float kLadderZoneDepth = 1.0f;

// Materials come from the renderer's library (named "<map>/<material>", so maps never share a
// look by accident); without a renderer each map keeps its own.
std::vector<std::shared_ptr<Material>> MakeMaterials(Context& context, const MapData& map) {
    std::vector<std::shared_ptr<Material>> out;
    Renderer* renderer = context.GetService<Renderer>();
    for (const auto& m : map.materials) {
        std::string name = map.name + "/" + m.name;
        auto material = renderer ? renderer->GetMaterial(name) : std::make_shared<Material>(name);
        material->color = m.color;
        material->unlit = m.emissive;
        material->transparent = m.color.a < 1;
        material->shininess = m.shininess;
        // The rim light is for what moves on the map, not for its walls.
        material->rim = 0;
        if (renderer && !m.texture.empty())
            material->mainTexture = SurfaceTextures::Get(*renderer, m.texture);
        out.push_back(std::move(material));
    }
    return out;
}

// Texture coordinates projected along each face's dominant axis from where the point lies on
// the map (`origin` + its local position), one repeat per `scale` units: a long wall repeats
// the texture instead of stretching it, and neighbouring shapes meet without a jump.
std::shared_ptr<Mesh> ToRenderMesh(const std::string& name, const TriangleMesh& tris, Vec3 origin,
                                   float scale, bool closed) {
    std::vector<MeshVertex> vertices;
    vertices.reserve(tris.positions.size());
    float k = 1.0f / std::max(scale, 0.01f);
    for (size_t i = 0; i < tris.positions.size(); ++i) {
        Vec3 p = tris.positions[i], n = tris.normals[i];
        Vec3 q = p + origin;
        Vec2 uv = std::abs(n.y) > 0.7f   ? Vec2(q.x, q.z)
                  : std::abs(n.x) > 0.7f ? Vec2(q.z, q.y)
                                         : Vec2(q.x, q.y);
        vertices.push_back({p, n, uv * k});
    }
    std::vector<uint32_t> indices(tris.indices.begin(), tris.indices.end());
    auto mesh = std::make_shared<Mesh>(name);
    mesh->Set(std::move(vertices), std::move(indices));
    mesh->closed = closed;
    return mesh;
}

void AddRenderer(Node* node, const std::string& name, const TriangleMesh& tris,
                 std::shared_ptr<Material> material, float textureScale, bool closed) {
    auto* r = node->AddComponent<MeshRenderer>();
    r->mesh = ToRenderMesh(name, tris, node->position(), textureScale, closed);
    r->material = std::move(material);
}

// The map's sky, air and hemisphere light, for the renderer while the map is loaded.
void AddSky(Node* root, const MapEnvironment& e) {
    auto* sky = root->AddComponent<Sky>();
    sky->zenith = e.skyTop;
    sky->horizon = e.sky;
    sky->ground = e.ambient;
    sky->fogColor = e.fogColor;
    sky->fogDensity = e.fogDensity;
}

void AddLights(Context& context, const MapData& map, Node* parent) {
    for (size_t i = 0; i < map.lights.size(); ++i) {
        const MapLight& l = map.lights[i];
        Node* node =
            context.world.CreateNode(l.name.empty() ? "Light" + std::to_string(i) : l.name, parent);
        node->SetLocalPosition(l.position);
        node->SetLocalEulerAngles(l.rotation);
        auto* light = node->AddComponent<Light>();
        light->type = l.type == LightType::Directional ? sf::LightType::Directional
                      : l.type == LightType::Spot      ? sf::LightType::Spot
                                                       : sf::LightType::Point;
        light->spotAngle = l.spotAngle;
        light->shadows = l.shadows;
        light->color = l.color;
        light->intensity = l.intensity;
        light->range = l.range;
    }
}

// The node's sound source; a clip that cannot be read is logged and the node stays silent.
void AttachSound(Context& context, Node* node, const MapNode& n) {
    if (n.sound.empty()) return;
    constexpr size_t kMaxSoundBytes = 8u << 20;
    std::string error;
    auto bytes = ReadBoundedContentFile(n.sound, kMaxSoundBytes, &error);
    auto clip = bytes ? AudioClip::Decode(n.sound, *bytes, &error) : nullptr;
    if (!clip) {
        context.log.Error("Node " + n.name + ": sound " + n.sound + " not loaded: " + error);
        return;
    }
    auto* source = node->AddComponent<AudioSource>();
    source->clip = clip;
    source->volume = n.soundVolume;
    source->loop = n.soundLoop;
    source->playOnAwake = n.soundLoop;
    // The source may have woken already, before it had its clip.
    if (n.soundLoop && !source->isPlaying()) source->Play();
}

void BuildNodes(Context& context, const std::vector<MapNode>& nodes, Node* parent) {
    for (const auto& n : nodes) {
        Node* node = context.world.CreateNode(n.name, parent);
        if (!n.tag.empty()) node->tag = n.tag;
        node->SetLocalPosition(n.position);
        node->SetLocalEulerAngles(n.rotation);
        AttachSound(context, node, n);
        BuildNodes(context, n.children, node);
    }
}

void AddShape(Context& context, const MapData& map, const MapShape& shape, size_t index,
              Node* parent, const std::vector<std::shared_ptr<Material>>& materials) {
    std::string name = shape.name.empty() ? "Shape" + std::to_string(index) : shape.name;
    Node* node = context.world.CreateNode(name, parent);
    node->SetLocalPosition(shape.position);
    node->SetLocalEulerAngles(shape.rotation);
    const std::string& surface =
        shape.tag.empty() ? map.materials[static_cast<size_t>(shape.material)].surface : shape.tag;
    if (!surface.empty()) node->tag = surface;
    TriangleMesh mesh = LocalShapeMesh(shape);
    // Built-in shapes are closed solids; a mesh from the file may be an open sheet.
    const MapMaterial& look = map.materials[static_cast<size_t>(shape.material)];
    AddRenderer(node, map.name + "/" + name, mesh, materials[static_cast<size_t>(shape.material)],
                look.textureScale, shape.type != ShapeType::Mesh);
    node->GetComponent<MeshRenderer>()->castShadows = shape.castShadows;
    if (!shape.collide) return;
    if (shape.type == ShapeType::Box) {
        node->AddComponent<BoxCollider>()->size = shape.size;
    } else {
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
    auto* facts = root->AddComponent<MapFacts>();
    facts->mapName = map.name;
    facts->botRadius = map.botRadius;
    auto materials = MakeMaterials(context, map);
    for (size_t i = 0; i < map.shapes.size(); ++i)
        AddShape(context, map, map.shapes[i], i, root, materials);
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
        // Rails and rungs are only drawn: a solid ladder would hold the climber off the zone.
        Node* look = context.world.CreateNode(name + "Look", root);
        AddRenderer(look, map.name + "/" + name, LadderMesh(l),
                    materials[static_cast<size_t>(l.material)], 1, true);
    }
    for (size_t i = 0; i < map.water.size(); ++i) {
        const MapWater& w = map.water[i];
        std::string name = w.name.empty() ? "Water" + std::to_string(i + 1) : w.name;
        Node* node = context.world.CreateNode(name, root);
        // A thin sheet at the water line.
        MapShape sheet;
        sheet.size = {w.size.x, 0.02f, w.size.z};
        node->SetLocalPosition(w.position + Vec3(0, w.size.y * 0.5f, 0));
        auto material = std::make_shared<Material>(map.name + "/" + name);
        material->color = w.color;
        material->transparent = w.color.a < 1;
        material->water = true;
        material->shininess = 0.9f;
        material->rim = 0;
        if (Renderer* renderer = context.GetService<Renderer>())
            material->mainTexture = SurfaceTextures::Get(*renderer, "water");
        AddRenderer(node, map.name + "/" + name, LocalShapeMesh(sheet), material, 3, true);
    }
    AddLights(context, map, root);
    AddSky(root, map.environment);
    BuildNodes(context, map.nodes, nullptr);
    // The overview camera of the map shows it while nobody plays.
    if (Node* welcome = context.world.Find("WelcomeCamera")) {
        auto* camera = welcome->AddComponent<Camera>();
        camera->backgroundColor = map.environment.sky;
    }
    if (Renderer* renderer = context.GetService<Renderer>())
        renderer->ambientLight = map.environment.ambient;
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
