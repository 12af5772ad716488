// A node of the scene graph: name, tag, layer, active flag, parent and children, a transform,
// and the components that give it behaviour.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace sf {

class Component;

enum class Space { World, Self };

class Node final : public Object {
public:
    std::string name;
    // A free string that game code changes at run time ("Player", "Ladder", ...).
    std::string tag = "Untagged";
    // 0..31; physics reads it for collision filtering and ray masks.
    int layer = 0;

    // --- activity ---
    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    bool CompareTag(std::string_view t) const { return tag == t; }

    // --- hierarchy ---
    Node* parent() const { return parent_; }
    void SetParent(Node* parent, bool worldPositionStays = true);
    const std::vector<Node*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Node* GetChild(int index) const;
    // A direct child by name, or a path of names separated by '/'.
    Node* FindChild(std::string_view path) const;
    // Any descendant with that name, depth first.
    Node* FindDescendant(std::string_view name) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Node* root();
    bool IsChildOf(const Node* other) const;

    // --- transform ---
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        TransformChanged();
    }
    void SetLocalRotation(Quat q) {
        localRotation_ = q.normalized();
        TransformChanged();
    }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        TransformChanged();
    }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }

    // World transforms are kept between reads and made again after this node or one of its
    // parents moved.
    Vec3 position() const { return Cached().origin; }
    Quat rotation() const { return Cached().rotation; }
    Vec3 lossyScale() const { return Cached().scale; }
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    void SetPositionAndRotation(Vec3 p, Quat q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    void SetForward(Vec3 f) { SetRotation(Quat::LookRotation(f)); }

    Vec3 TransformPoint(Vec3 local) const { return Cached().Apply(local); }
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 TransformVector(Vec3 local) const { return Cached().Linear(local); }
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 InverseTransformDirection(Vec3 world) const { return Quat::Inverse(rotation()) * world; }
    Vec3 InverseTransformVector(Vec3 world) const;

    void LookAt(Vec3 target, Vec3 worldUp = Vec3::up());
    void LookAt(const Node& target, Vec3 worldUp = Vec3::up()) {
        LookAt(target.position(), worldUp);
    }
    void Translate(Vec3 delta, Space space = Space::Self);
    void Rotate(Vec3 euler, Space space = Space::Self);
    void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void RotateAround(Vec3 point, Vec3 axis, float degrees);

    // Grows whenever any node's transform or parent changes (in any context): caches of world
    // transforms, such as the physics world's, resync only when it moved.
    static uint64_t transformEpoch() { return transformEpoch_; }

    // --- components ---
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args);
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;
    const std::vector<Component*>& components() const { return components_; }

    // Kept across scene loads (only meaningful on a root node).
    void DontDestroyOnLoad();
    bool keptAcrossLoads() const { return keepAcrossLoads_; }

private:
    friend class World;
    friend class Component;
    // The world transform as a 3x4 matrix (columns: the scaled, rotated axes; then the origin),
    // with the world rotation and scale beside it.
    struct WorldTransform {
        Vec3 x, y, z, origin;
        Quat rotation;
        Vec3 scale;
        Vec3 Linear(Vec3 v) const { return x * v.x + y * v.y + z * v.z; }
        Vec3 Apply(Vec3 v) const { return Linear(v) + origin; }
    };
    Node() = default;
    const WorldTransform& Cached() const {
        if (worldDirty_) RefreshWorld();
        return world_;
    }
    void RefreshWorld() const;
    // Marks this node's world transform and its descendants' as stale. A stale node's
    // descendants are all stale already, so the walk stops there.
    void TransformChanged() {
        ++transformEpoch_;
        if (!worldDirty_) MarkStale();
    }
    void MarkStale();
    Component* AttachComponent(std::unique_ptr<Component> component);
    void DetachComponent(Component* component);
    void RefreshActive(bool parentActive);
    bool IsActiveFromParents() const { return parent_ ? parent_->activeInHierarchy_ : true; }

    std::vector<Node*> children_;
    std::vector<Component*> components_;
    Node* parent_ = nullptr;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool keepAcrossLoads_ = false;
    mutable bool worldDirty_ = true;
    mutable WorldTransform world_;
    inline static uint64_t transformEpoch_ = 0;
};

}  // namespace sf

#include "platform/engine/Component.h"

namespace sf {

template <typename T, typename... Args>
T* Node::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <typename T>
T* Node::GetComponent() const {
    for (Component* c : components_)
        if (c->alive())
            if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> Node::GetComponents() const {
    std::vector<T*> out;
    for (Component* c : components_)
        if (c->alive())
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

template <typename T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Node* child : children_)
        if (child->alive())
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : GetComponents<T>())
        out.push_back(t);
    for (Node* child : children_) {
        if (!child->alive()) continue;
        for (T* t : child->GetComponentsInChildren<T>(includeInactive))
            out.push_back(t);
    }
    return out;
}

template <typename T>
T* Node::GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
        if (T* t = n->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace sf
