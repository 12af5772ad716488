// The scene graph of one context: creates and destroys nodes and components, keeps the
// creation order the frame hooks run in, and finds nodes by name and tag.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/ComponentList.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace sf {

class Context;
class Node;
class Component;

class World {
public:
    explicit World(Context& context) : context_(context), registry_(context) {}
    ~World();

    Node* CreateNode(std::string name, Node* parent = nullptr);
    // Destroys a node (with its children and components) or a single component. Handles read
    // absent at once; memory is freed at the end of the frame.
    void Destroy(Object* object);
    void Destroy(Object* object, float delay);

    // Active nodes only, as game code expects of a search by name or tag.
    Node* Find(std::string_view name) const;
    Node* FindWithTag(std::string_view tag) const;
    std::vector<Node*> FindAllWithTag(std::string_view tag) const;
    // Every component of type T on active nodes, in creation order.
    template <typename T>
    std::vector<T*> FindComponents() const;
    template <typename T>
    T* FindComponent() const;
    // The same set as FindComponents, kept up to date instead of searched: live components of
    // type T on active nodes, in creation order. Hooks can change it, so a loop that calls
    // game code copies it first (CopyComponents reuses the copy's memory).
    template <typename T>
    const std::vector<T*>& Components();
    template <typename T>
    void CopyComponents(std::vector<T*>& out) {
        const std::vector<T*>& list = Components<T>();
        out.assign(list.begin(), list.end());
    }

    const std::vector<Node*>& roots() const { return roots_; }
    // Grows whenever a node or component is made or destroyed, a node is switched on or off or
    // moves in the hierarchy, or a component is enabled or disabled: what a walk of the tree
    // found stays valid while it does not change.
    uint64_t structureEpoch() const { return structureEpoch_; }
    void StructureChanged() { ++structureEpoch_; }
    // Visits every live node, parents before children.
    void ForEachNode(const std::function<void(Node&)>& fn, bool includeInactive = true) const;
    size_t liveObjectCount() const { return registry_.liveCount(); }

    // While suspended, new components wait for their Awake until ResumeAwake: a template or a
    // scene is built whole (fields filled in) before any of its components wakes up.
    void SuspendAwake() { ++awakeSuspended_; }
    // Destroys every node (hooks run); used when the context shuts down.
    void DestroyAll();
    void ResumeAwake();

    // Frame phases, called by the Runner.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void RunGui();
    void EndFrame();

    // Kept for the engine's own use.
    ObjectRegistry& registry() { return registry_; }
    Object* Resolve(uint32_t slot, uint32_t generation) const {
        return registry_.Resolve(slot, generation);
    }

private:
    friend class Node;
    friend class Component;
    void OnComponentAdded(Component* c);
    void Wake(Component* c);
    void ActivationChanged(Node& node, bool parentActive);
    void EnableChanged(Component& c);
    void DestroyNode(Node* node);
    void DestroyComponent(Component* c, bool detach);
    void RootAdded(Node* node);
    void RootRemoved(Node* node);
    bool Runnable(const Component* c) const;
    // Puts a component in (or takes it out of) the lists of its types.
    void List(Component* c, bool listed);
    ComponentListBase* MakeList(size_t index, std::unique_ptr<ComponentListBase> list);
    // One frame hook over its list, in creation order; components whose class leaves the hook
    // empty drop out of the list after their first call.
    void RunHook(std::vector<Component*>& list, uint8_t hook, void (Component::*fn)());
    void QueueStart(Component* c);

    Context& context_;
    ObjectRegistry registry_;
    std::vector<Node*> roots_;
    std::vector<Component*> components_;  // creation order; dead entries removed at frame end
    // Those not started yet that could start now (awake, switched on, active), in creation
    // order; and, also in creation order, those whose class may use each hook. A component
    // that cannot start leaves the first list and joins it again when it is switched on.
    std::vector<Component*> unstarted_, updates_, fixedUpdates_, lateUpdates_, guis_;
    bool unstartedOutOfOrder_ = false;
    // Nothing can have become ready to start while the structure stays as it was then.
    uint64_t startsEpoch_ = ~uint64_t{0};
    // The hooks each class was seen to leave empty: its other copies (switched off ones too)
    // leave the lists at once, and new ones never join them.
    std::unordered_map<std::type_index, uint8_t> unusedHooksByClass_;
    std::vector<Component*> pendingAwake_;
    int awakeSuspended_ = 0;
    bool componentsDirty_ = false;
    uint64_t nextSerial_ = 0;
    uint64_t structureEpoch_ = 0;
    std::vector<std::unique_ptr<ComponentListBase>> lists_;  // by ComponentList<T>::TypeIndex()
};

}  // namespace sf

#include "platform/engine/Node.h"

namespace sf {

template <typename T>
std::vector<T*> World::FindComponents() const {
    std::vector<T*> out;
    for (Component* c : components_)
        if (c->alive() && c->node()->activeInHierarchy())
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

template <typename T>
const std::vector<T*>& World::Components() {
    size_t index = ComponentList<T>::TypeIndex();
    ComponentListBase* list = index < lists_.size() ? lists_[index].get() : nullptr;
    if (!list) list = MakeList(index, std::make_unique<ComponentList<T>>());
    return static_cast<ComponentList<T>*>(list)->items();
}

template <typename T>
T* World::FindComponent() const {
    for (Component* c : components_)
        if (c->alive() && c->node()->activeInHierarchy())
            if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

}  // namespace sf
