// Turns a parsed map into the scene: one node per piece of geometry with its static collider
// (tagged with its surface, "Metal" or "Walo"), the trigger zones ("A", "B", "Sea", ...), the
// ladder zones tagged "Ladder" (their up axis is the climbing direction), the named empty
// nodes ("_ReferencePoints", "AiBotWaY", ...), the navigation mesh baked from the solid
// geometry, and what the renderer draws: a mesh per shape, the ladders' rails, water sheets,
// the lights and a camera on "WelcomeCamera". Works headless (no renderer service needed).
#pragma once

#include <string>

#include "content/src/MapData.h"

namespace sf {
class Context;
class Node;
}  // namespace sf

namespace sf::content {

struct MapLoadResult {
    Node* geometryRoot = nullptr;  // "_MapGeometry": the static shapes, zones and ladders
    bool navigationBuilt = false;
    std::string navigationError;
};

// Builds into the context's world; the map's named root nodes become root nodes.
MapLoadResult BuildMapScene(Context& context, const MapData& map);

// The node names the loader gives ladder zones, so game code can attach the ladder behaviour.
inline constexpr const char* kLadderTag = "Ladder";

}  // namespace sf::content
