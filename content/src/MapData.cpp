// Look-ups on a parsed map (see MapData.h).
#include "content/src/MapData.h"

namespace sf::content {

namespace {

// A node is tested before its children, and its whole subtree before its next sibling; this order
// decides which duplicate wins.
const MapNode* FindIn(const std::vector<MapNode>& nodes, const std::string& name) {
    for (const auto& n : nodes) {
        if (n.name == name) return &n;
        if (const MapNode* found = FindIn(n.children, name)) return found;
    }
    return nullptr;
}

// Visits nodes in the same order as FindIn, so both settle on the same node when a name occurs
// twice. `out` is written only on a match and keeps its old value when false is returned.
bool PositionIn(const std::vector<MapNode>& nodes, const std::string& name, Vec3 parentPos,
                Quat parentRot, Vec3& out) {
    for (const auto& n : nodes) {
        Vec3 pos = parentPos + parentRot * n.position;
        Quat rot = parentRot * Quat::Euler(n.rotation);
        if (n.name == name) {
            out = pos;
            return true;
        }
        if (PositionIn(n.children, name, pos, rot, out)) return true;
    }
    return false;
}

}  // namespace

const MapNode* MapData::FindNode(const std::string& nodeName) const {
    return FindIn(nodes, nodeName);
}

bool MapData::NodeWorldPosition(const std::string& nodeName, Vec3& out) const {
    return PositionIn(nodes, nodeName, Vec3::zero(), Quat::identity(), out);
}

}  // namespace sf::content
