// A match map as plain data, the way a map file describes it: materials, static geometry,
// lights, trigger zones, ladders, water and a hierarchy of named empty nodes. The reader
// (MapReader.h) fills it from a file; the loader (MapLoader.h) turns it into scene nodes.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace sf::content {

// Look of the sky and the air: the sky is a gradient from `sky` at the horizon to `skyTop`
// overhead, and distant surfaces fade to `fogColor` (the maps give it the horizon's colour).
struct MapEnvironment {
    Color sky{0.55f, 0.7f, 0.9f, 1};
    Color skyTop{0.3f, 0.5f, 0.85f, 1};
    Color ambient{0.35f, 0.35f, 0.4f, 1};
    Color fogColor{0.7f, 0.75f, 0.8f, 1};
    float fogDensity = 0.0f;
};

struct MapMaterial {
    std::string name;
    Color color = Color::white();
    // 0 (dull) .. 1 (polished); the renderer's specular strength.
    float shininess = 0.1f;
    // Glows with its own colour (neon strips, lamps): not darkened by lighting.
    bool emissive = false;
    // One of the generated surface textures (sand, plaster, ...; empty: plain colour), tinted
    // by `color`, repeated every `textureScale` units along the surface.
    std::string texture;
    float textureScale = 2;
    // Surface tag given to colliders of this material ("Metal", "Walo" or empty): the shot
    // rules choose impact effects by it.
    std::string surface;
};

enum class ShapeType { Box, Ramp, Stairs, Cylinder, Mesh };

// One piece of static geometry. Position is the centre of its bounding box; rotation is in
// Euler degrees. A ramp rises from its -z face (bottom) to its +z face (top); stairs rise the
// same way in `steps` equal steps.
struct MapShape {
    ShapeType type = ShapeType::Box;
    std::string name;
    Vec3 position;
    Vec3 rotation;
    Vec3 size{1, 1, 1};
    int steps = 0;               // stairs
    float radius = 0.5f;         // cylinder
    int segments = 16;           // cylinder
    std::vector<Vec3> vertices;  // mesh, in the shape's local space
    std::vector<int> indices;    // mesh, three per triangle
    int material = 0;            // index into MapData::materials
    std::string tag;             // surface tag; empty: the material's
    bool collide = true;         // false: seen but not solid (decals, distant props)
    bool walkable = true;        // false: kept out of the navigation mesh (roofs, ledges)
    bool castShadows = true;     // false: only receives the sun's shadow (the open ground)
};

enum class LightType { Directional, Point, Spot };

struct MapLight {
    LightType type = LightType::Directional;
    std::string name;
    Vec3 position;
    Vec3 rotation;  // a directional or spot light shines along its forward axis
    Color color = Color::white();
    float intensity = 1;
    float range = 10;      // point and spot
    float spotAngle = 45;  // spot, full cone in degrees
    bool shadows = false;
};

// A box-shaped trigger zone: bomb sites ("A", "B"), water ("Sea") or any other tag.
struct MapTrigger {
    std::string name;
    std::string tag;
    Vec3 position;
    Vec3 rotation;
    Vec3 size{1, 1, 1};
};

// A ladder against a wall. `position` is the foot of the ladder on the floor, `yaw` the
// direction a climber faces (towards the wall). Its zone is tagged "Ladder"; the zone's up
// axis is the climbing direction.
struct MapLadder {
    std::string name;
    Vec3 position;
    float yaw = 0;
    float height = 4;
    float width = 1.2f;
    int material = 0;
};

// A body of water: a "Sea" zone plus a flat surface drawn at its top.
struct MapWater {
    std::string name;
    Vec3 position;
    Vec3 size{1, 1, 1};
    Color color{0.2f, 0.5f, 0.7f, 0.6f};
};

// A named empty node (reference points, spawn points, waypoints...); position and rotation
// are relative to its parent.
struct MapNode {
    std::string name;
    std::string tag;
    Vec3 position;
    Vec3 rotation;
    std::vector<MapNode> children;
    // A sound source on the node: a looping clip plays from the start (ambience); a clip that
    // does not loop waits for the game to play it. Empty: no source.
    std::string sound;
    float soundVolume = 1;
    bool soundLoop = true;
};

struct MapBounds {
    Vec3 min{-100, -10, -100};
    Vec3 max{100, 50, 100};
    bool Contains(Vec3 p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y &&
               p.z <= max.z;
    }
};

struct MapData {
    std::string name;
    std::string title;  // shown in the room list; the name is what rooms store
    // How far the map's bots notice an enemy.
    float botRadius = 20.0f;
    MapBounds bounds;
    MapEnvironment environment;
    std::vector<MapMaterial> materials;
    std::vector<MapShape> shapes;
    std::vector<MapLight> lights;
    std::vector<MapTrigger> triggers;
    std::vector<MapLadder> ladders;
    std::vector<MapWater> water;
    std::vector<MapNode> nodes;

    // First node with that name anywhere in the hierarchy, or nullptr.
    const MapNode* FindNode(const std::string& nodeName) const;
    // World position of a node found by name (parents' placements applied); false if absent.
    bool NodeWorldPosition(const std::string& nodeName, Vec3& out) const;
};

}  // namespace sf::content
