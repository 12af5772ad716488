// Scene-graph nodes: hierarchy and transforms (see Node.h).
#include "platform/engine/Node.h"

#include <algorithm>

#include "platform/engine/Context.h"

namespace sf {

namespace {
// Reciprocal per axis, with near-zero scales mapped to 0 instead of infinity: (2, 0, 4) becomes
// (0.5, 0, 0.25). A flattened axis thus reads back as 0 rather than spreading infinities or NaN
// through transforms.
Vec3 SafeInverse(Vec3 s) {
    auto inv = [](float v) { return std::fabs(v) < 1e-8f ? 0.0f : 1.0f / v; };
    return {inv(s.x), inv(s.y), inv(s.z)};
}
}  // namespace

// Changes only the node's own flag and leaves the effect on the hierarchy to World. Setting the
// same value again returns early, so World is not notified twice.
void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    context().world.ActivationChanged(*this, IsActiveFromParents());
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A cycle would make the upward walks in root() and IsChildOf(), and the recursion in
    // RefreshWorld(), endless.
    if (newParent && (newParent == this || newParent->IsChildOf(this))) {
        context().log.Error("Cannot parent node '" + name + "' under its own descendant '" +
                            newParent->name + "'");
        return;
    }
    if (newParent && &newParent->context() != &context()) return;
    // Read these before parent_ changes, because they are resolved through the old parent.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();

    World& world = context().world;
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else {
        world.RootRemoved(this);
    }
    parent_ = newParent;
    // The cached world transform still reflects the old parent, so it must go stale even when the
    // local values are kept.
    TransformChanged();
    if (parent_) {
        parent_->children_.push_back(this);
    } else {
        world.RootAdded(this);
    }
    // When false, the local values stay as they are and the node jumps to the same offset under
    // its new parent.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // Divides out the new parent's scale per axis: a world scale of 6 under a parent of scale
        // 2 gives 3 locally.
        localScale_ =
            parent_ ? Vec3::Scale(worldScale, SafeInverse(parent_->lossyScale())) : worldScale;
        TransformChanged();
    }
    // Comes after relinking, so that the activity is taken from the new parent.
    world.ActivationChanged(*this, IsActiveFromParents());
}

Node* Node::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Descends one name per round, so "Arm/Hand" finds Arm, then Hand inside it. Only the first live
// match at each level is followed, without backtracking to a later sibling of the same name. An
// empty path gives nullptr.
Node* Node::FindChild(std::string_view path) const {
    const Node* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (Node* c : current->children_)
            if (c->alive() && c->name == part) {
                next = c;
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Node*>(current == this ? nullptr : current);
}

Node* Node::FindDescendant(std::string_view n) const {
    for (Node* c : children_) {
        if (!c->alive()) continue;
        // A child is tested before its subtree, and its whole subtree before the next sibling, so
        // a deep match under the first child beats a direct second child.
        if (c->name == n) return c;
        if (Node* d = c->FindDescendant(n)) return d;
    }
    return nullptr;
}

int Node::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : context().world.roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Node::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : context().world.roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    context().world.StructureChanged();
    // Clamped after the erase, so the index counts positions without this node. Moving A to 2 in
    // A, B, C leaves B, C and then inserts at the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Node::SetAsLastSibling() {
    const auto& list = parent_ ? parent_->children_ : context().world.roots();
    // The size still counts this node, so it is one too high; SetSiblingIndex clamps it to the
    // end.
    SetSiblingIndex(static_cast<int>(list.size()));
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_)
        n = n->parent_;
    return n;
}

// A node counts as a child of itself, and SetParent relies on this test to refuse loops. A null
// argument gives false.
bool Node::IsChildOf(const Node* other) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == other) return true;
    return false;
}

void Node::RefreshWorld() const {
    // The local rotation as a matrix, its columns scaled.
    const Quat& q = localRotation_;
    // This form needs a unit quaternion. For 90 degrees about Y, y and w are about 0.707, so yy
    // and wy are 0.5 and the z column becomes (1, 0, 0): forward turns to right.
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    WorldTransform local;
    local.x = Vec3(1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)) * localScale_.x;
    local.y = Vec3(2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)) * localScale_.y;
    local.z = Vec3(2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)) * localScale_.z;
    if (parent_) {
        // Cached() refreshes a stale parent first, so the recursion climbs as far as needed and a
        // clean node never sits below a stale one.
        const WorldTransform& p = parent_->Cached();
        world_.x = p.Linear(local.x);
        world_.y = p.Linear(local.y);
        world_.z = p.Linear(local.z);
        world_.origin = p.Apply(localPosition_);
        world_.rotation = p.rotation * localRotation_;
        // A plain product per axis, which cannot express the skew from a rotated child under an
        // unevenly scaled parent. The columns above do carry it.
        world_.scale = Vec3::Scale(p.scale, localScale_);
    } else {
        world_.x = local.x;
        world_.y = local.y;
        world_.z = local.z;
        world_.origin = localPosition_;
        world_.rotation = localRotation_;
        world_.scale = localScale_;
    }
    worldDirty_ = false;
}

// The flag must be set even on a leaf. Children already stale are skipped, because their
// descendants are stale too.
void Node::MarkStale() {
    worldDirty_ = true;
    for (Node* child : children_)
        if (!child->worldDirty_) child->MarkStale();
}

void Node::SetPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    TransformChanged();
}

void Node::SetRotation(Quat world) {
    // World is parent * local, so the parent's inverse goes on the left. Normalizing stops
    // rounding drift and keeps Quat::Inverse valid.
    localRotation_ = (parent_ ? Quat::Inverse(parent_->rotation()) * world : world).normalized();
    TransformChanged();
}

// Undoes the transforms from the root down, and at each node removes position, then rotation, then
// scale. With position (10, 0, 0), scale 2 and no rotation, world x = 14 becomes 2.
Vec3 Node::InverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    return Vec3::Scale(SafeInverse(localScale_),
                       Quat::Inverse(localRotation_) * (p - localPosition_));
}

// Leaves out the position, since a vector has no origin, but still undoes rotation and scale.
Vec3 Node::InverseTransformVector(Vec3 world) const {
    Vec3 v = parent_ ? parent_->InverseTransformVector(world) : world;
    return Vec3::Scale(SafeInverse(localScale_), Quat::Inverse(localRotation_) * v);
}

void Node::LookAt(Vec3 target, Vec3 worldUp) {
    Vec3 dir = target - position();
    // A target within 1e-6 gives no usable direction, so the rotation is kept.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, worldUp));
}

void Node::Translate(Vec3 delta, Space space) {
    // TransformDirection only rotates, so a Self delta keeps its length in world units whatever
    // the node's scale.
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

// Multiplying on the right turns about the node's own axes; on the left, about the world's.
void Node::Rotate(Vec3 euler, Space space) {
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * Quat::Euler(euler));
    else
        SetRotation(Quat::Euler(euler) * rotation());
}

void Node::Rotate(Vec3 axis, float degrees, Space space) {
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * Quat::AngleAxis(degrees, axis));
    else
        SetRotation(Quat::AngleAxis(degrees, axis) * rotation());
}

// Turns the offset from the point and the facing by the same rotation, so the node keeps the same
// side towards the point as it orbits.
void Node::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Quat::AngleAxis(degrees, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Node::DontDestroyOnLoad() {
    // Marks the topmost ancestor, so a call on any child covers its whole tree.
    root()->keepAcrossLoads_ = true;
}

// The registry takes ownership and the node keeps a raw pointer. Both links are set before World
// is told, so it sees the component already attached.
Component* Node::AttachComponent(std::unique_ptr<Component> component) {
    Component* c = context().world.registry().Adopt(std::move(component));
    c->node_ = this;
    components_.push_back(c);
    context().world.OnComponentAdded(c);
    return c;
}

// Only unlinks the pointer; the registry still owns the component. An unlisted component changes
// nothing.
void Node::DetachComponent(Component* component) {
    components_.erase(std::remove(components_.begin(), components_.end(), component),
                      components_.end());
}

}  // namespace sf
