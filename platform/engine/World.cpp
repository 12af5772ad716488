// Node and component life cycle, frame hooks in creation order, and searches (see World.h).
#include "platform/engine/World.h"

#include <algorithm>

#include "platform/engine/Context.h"

namespace sf {

// Carries nodes and components through waking, enabling, starting, frame hooks and destruction,
// and searches the tree. A new component joins the hook lists at once, wakes when its node is
// active and waking is not suspended, and must get its Start from RunStarts before RunHook calls
// it. Destruction retires an object immediately, but component pointers stay in the hook lists
// until EndFrame drops them and then frees the memory, so a pass can keep raw pointers and test
// alive(). Structural changes raise structureEpoch_, which lets RunStarts skip quiet frames.
World::~World() = default;

Node* World::CreateNode(std::string name, Node* parent) {
    Node* node = registry_.Adopt(std::unique_ptr<Node>(new Node()));
    ++structureEpoch_;
    node->name = std::move(name);
    // A dead parent, or one from another context, is ignored and the node becomes a root.
    if (parent && parent->alive() && &parent->context() == &context_) {
        node->parent_ = parent;
        parent->children_.push_back(node);
        // Under an inactive parent the node is inactive from the start, so components added to it
        // do not wake until it is activated.
        node->activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(node);
    }
    return node;
}

void World::RootAdded(Node* node) {
    roots_.push_back(node);
}

void World::RootRemoved(Node* node) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), node), roots_.end());
}

void World::List(Component* c, bool listed) {
    if (c->listed_ == listed) return;
    c->listed_ = listed;
    for (auto& list : lists_) {
        if (!list) continue;
        if (listed) {
            list->Insert(c, c->serial_);
        } else {
            list->Erase(c->serial_);
        }
    }
}

ComponentListBase* World::MakeList(size_t index, std::unique_ptr<ComponentListBase> list) {
    // Slots are indexed by type and may be empty: if index 5 is asked for first, 0 to 4 stay null,
    // which is why List skips nulls.
    if (lists_.size() <= index) lists_.resize(index + 1);
    lists_[index] = std::move(list);
    // List reports only changes, so a new list must first take in what is already listed.
    for (Component* c : components_)
        if (c->listed_) lists_[index]->Insert(c, c->serial_);
    return lists_[index].get();
}

void World::OnComponentAdded(Component* c) {
    ++structureEpoch_;
    components_.push_back(c);
    QueueStart(c);
    // typeid has to see the finished object: during a base constructor it would name the base
    // class, and the hooks would be recorded under the wrong type.
    auto known = unusedHooksByClass_.find(std::type_index(typeid(*c)));
    if (known != unusedHooksByClass_.end()) c->unusedHooks_ = known->second;
    auto join = [c](std::vector<Component*>& list, uint8_t hook) {
        if (!(c->unusedHooks_ & hook)) list.push_back(c);
    };
    join(updates_, Component::kUpdateHook);
    join(fixedUpdates_, Component::kFixedUpdateHook);
    join(lateUpdates_, Component::kLateUpdateHook);
    join(guis_, Component::kGuiHook);
    c->serial_ = ++nextSerial_;
    if (c->node_->activeInHierarchy()) List(c, true);
    if (awakeSuspended_ > 0) {
        // Components on inactive nodes are queued too; ResumeAwake passes over them, and
        // ActivationChanged wakes them later.
        pendingAwake_.push_back(c);
    } else if (c->node_->activeInHierarchy()) {
        Wake(c);
    }
}

void World::Wake(Component* c) {
    if (c->awoken_ || !c->alive()) return;
    ++structureEpoch_;
    c->awoken_ = true;
    QueueStart(c);
    c->Awake();
    // Awake may have destroyed or disabled the component, deactivated its node or already led to
    // OnEnable, so each condition is read afresh.
    if (c->alive() && c->enabled_ && c->node_->activeInHierarchy() && !c->onEnableCalled_) {
        c->onEnableCalled_ = true;
        c->OnEnable();
    }
}

void World::ResumeAwake() {
    // Suspensions nest: with two open, the first resume takes the count from 2 to 1 and returns,
    // and the second wakes the queue. A resume without a suspend does nothing.
    if (awakeSuspended_ == 0 || --awakeSuspended_ > 0) return;
    std::vector<Component*> pending;
    // Swapped out first, because an Awake may build another template, whose own suspend and resume
    // use pendingAwake_ again.
    pending.swap(pendingAwake_);
    for (Component* c : pending)
        if (c->alive() && c->node_->activeInHierarchy()) Wake(c);
}

void World::ActivationChanged(Node& node, bool parentActive) {
    ++structureEpoch_;
    bool active = parentActive && node.activeSelf_;
    // If this node's effective state is unchanged, its subtree's is too, so the walk stops here.
    if (active == node.activeInHierarchy_) return;
    node.activeInHierarchy_ = active;
    // Copies: hooks may add or remove components and children.
    std::vector<Component*> comps = node.components_;
    // A separate pass, so the type lists are up to date for all these components before the first
    // hook runs.
    for (Component* c : comps) {
        if (!c->alive()) continue;
        List(c, active);
        if (active) QueueStart(c);
    }
    for (Component* c : comps) {
        if (!c->alive()) continue;
        if (active) {
            if (!c->awoken_) {
                if (awakeSuspended_ == 0) Wake(c);
            } else if (c->enabled_ && !c->onEnableCalled_) {
                c->onEnableCalled_ = true;
                c->OnEnable();
            }
        } else {
            if (c->onEnableCalled_) {
                c->onEnableCalled_ = false;
                c->OnDisable();
            }
            // Deactivating a node ends the routines of its components.
            context_.scheduler.StopAll(*c);
        }
    }
    std::vector<Node*> children = node.children_;
    // The flag is read again for each child, since a hook may have switched this node meanwhile.
    for (Node* child : children)
        if (child->alive()) ActivationChanged(*child, node.activeInHierarchy_);
}

void World::EnableChanged(Component& c) {
    ++structureEpoch_;
    if (c.enabled_) QueueStart(&c);
    // Nothing to call yet: Wake or ActivationChanged runs OnEnable later if the component is still
    // enabled then.
    if (!c.awoken_ || !c.node_->activeInHierarchy()) return;
    if (c.enabled_ && !c.onEnableCalled_) {
        c.onEnableCalled_ = true;
        c.OnEnable();
    } else if (!c.enabled_ && c.onEnableCalled_) {
        c.onEnableCalled_ = false;
        c.OnDisable();
    }
}

void World::Destroy(Object* object) {
    if (!object || !object->alive() || &object->context() != &context_) return;
    if (auto* node = dynamic_cast<Node*>(object)) {
        if (node->parent_) {
            auto& siblings = node->parent_->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
            node->parent_ = nullptr;
        } else {
            RootRemoved(node);
        }
        // Only the top node is unlinked; further down, parent and child links stay in place
        // because the whole branch goes together.
        DestroyNode(node);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        DestroyComponent(c, true);
    }
}

void World::Destroy(Object* object, float delay) {
    if (!object || !object->alive()) return;
    if (delay <= 0) {
        Destroy(object);
        return;
    }
    context_.scheduler.DestroyLater(*object, delay);
}

void World::DestroyNode(Node* node) {
    ++structureEpoch_;
    // Retired first, so hooks that run below already see it as gone.
    registry_.Retire(node);
    // Descendants go first, so their OnDestroy runs before that of this node's components. The
    // list is copied because those hooks may change it.
    std::vector<Node*> children = node->children_;
    for (Node* child : children)
        if (child->alive()) DestroyNode(child);
    std::vector<Component*> comps = node->components_;
    for (Component* c : comps)
        if (c->alive()) DestroyComponent(c, false);
}

void World::DestroyComponent(Component* c, bool detach) {
    ++structureEpoch_;
    // Retired and unlisted before the hooks, so searches no longer return it while they run.
    // OnDisable then runs only to match an earlier OnEnable, and OnDestroy only after an Awake.
    registry_.Retire(c);
    List(c, false);
    componentsDirty_ = true;
    context_.scheduler.Forget(*c);
    if (c->onEnableCalled_) {
        c->onEnableCalled_ = false;
        c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    if (detach) c->node_->DetachComponent(c);
}

void World::DestroyAll() {
    // Destroy edits roots_, so the loop needs a copy. A root that another's hook has already
    // destroyed is ignored by Destroy.
    std::vector<Node*> roots = roots_;
    for (Node* n : roots)
        Destroy(n);
}

static Node* FindIn(Node* node, std::string_view name) {
    if (!node->alive() || !node->activeInHierarchy()) return nullptr;
    if (node->name == name) return node;
    for (Node* c : node->children())
        if (Node* f = FindIn(c, name)) return f;
    return nullptr;
}

Node* World::Find(std::string_view name) const {
    size_t slash = name.find('/');
    // For "A/B/C", A must be an active root and "B/C" goes to FindChild. Several roots may be
    // called A, so a miss under one moves on to the next.
    if (slash != std::string_view::npos) {
        std::string_view first = name.substr(0, slash);
        for (Node* r : roots_)
            if (r->alive() && r->activeInHierarchy() && r->name == first) {
                Node* n = r->FindChild(name.substr(slash + 1));
                if (n && n->activeInHierarchy()) return n;
            }
        return nullptr;
    }
    for (Node* r : roots_)
        if (Node* f = FindIn(r, name)) return f;
    return nullptr;
}

void World::ForEachNode(const std::function<void(Node&)>& fn, bool includeInactive) const {
    std::function<void(Node*)> visit = [&](Node* n) {
        if (!n->alive() || (!includeInactive && !n->activeInHierarchy())) return;
        fn(*n);
        std::vector<Node*> children = n->children();
        for (Node* c : children)
            visit(c);
    };
    std::vector<Node*> roots = roots_;
    for (Node* r : roots)
        visit(r);
}

Node* World::FindWithTag(std::string_view tag) const {
    Node* found = nullptr;
    ForEachNode(
        [&](Node& n) {
            // The walk cannot stop early, so the test on found keeps the first match.
            if (!found && n.tag == tag) found = &n;
        },
        false);
    return found;
}

std::vector<Node*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<Node*> out;
    ForEachNode(
        [&](Node& n) {
            if (n.tag == tag) out.push_back(&n);
        },
        false);
    return out;
}

bool World::Runnable(const Component* c) const {
    return c->alive() && c->enabled_ && c->awoken_ && c->node_->activeInHierarchy();
}

void World::QueueStart(Component* c) {
    if (c->started_ || c->startQueued_) return;
    // A component that rejoins late breaks the order: serial 3 queued behind serial 7 sets the
    // flag, and RunStarts sorts before starting any.
    if (!unstarted_.empty() && unstarted_.back()->serial_ > c->serial_) unstartedOutOfOrder_ = true;
    c->startQueued_ = true;
    unstarted_.push_back(c);
}

void World::RunStarts() {
    // A component becomes ready to start only by a change the structure epoch counts.
    if (startsEpoch_ == structureEpoch_) return;
    // What the starts below change is looked at again next frame.
    const uint64_t seen = structureEpoch_;
    if (unstartedOutOfOrder_) {
        std::stable_sort(
            unstarted_.begin(), unstarted_.end(),
            [](const Component* a, const Component* b) { return a->serial_ < b->serial_; });
        unstartedOutOfOrder_ = false;
    }
    // Live size: a component created by another's Start also starts before its first update.
    for (size_t i = 0; i < unstarted_.size(); ++i) {
        Component* c = unstarted_[i];
        if (!c->started_ && Runnable(c)) {
            c->started_ = true;
            c->Start();
        }
    }
    // Those that cannot start now come back when they are switched on or activated.
    std::erase_if(unstarted_, [this](Component* c) {
        if (c->started_ || !c->alive() || !Runnable(c)) {
            // Clearing the flag lets QueueStart accept the component again.
            c->startQueued_ = false;
            return true;
        }
        return false;
    });
    startsEpoch_ = seen;
}

void World::RunHook(std::vector<Component*>& list, uint8_t hook, void (Component::*fn)()) {
    // Components created during this pass wait for the next frame.
    size_t count = list.size();
    bool learned = false;
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!Runnable(c) || !c->started_) continue;
        (c->*fn)();
        if (c->alive() && (c->unusedHooks_ & hook)) {
            uint8_t& known = unusedHooksByClass_[std::type_index(typeid(*c))];
            // True only when the class's bit is new, so ordinary frames skip the erase pass below.
            learned |= !(known & hook);
            known |= hook;
        }
    }
    if (!learned) return;
    // Rare: once per class and hook, the copies of the classes just learned go too.
    std::erase_if(list, [&](Component* c) {
        if (c->unusedHooks_ & hook) return true;
        if (!c->alive()) return false;
        auto known = unusedHooksByClass_.find(std::type_index(typeid(*c)));
        return known != unusedHooksByClass_.end() && (known->second & hook);
    });
}

void World::RunFixedUpdate() {
    RunHook(fixedUpdates_, Component::kFixedUpdateHook, &Component::FixedUpdate);
}
void World::RunUpdate() {
    RunHook(updates_, Component::kUpdateHook, &Component::Update);
}
void World::RunLateUpdate() {
    RunHook(lateUpdates_, Component::kLateUpdateHook, &Component::LateUpdate);
}
void World::RunGui() {
    RunHook(guis_, Component::kGuiHook, &Component::OnGUI);
}

void World::EndFrame() {
    // Dead components must leave these lists before FreeRetired, or the next frame's alive()
    // checks would read freed memory.
    if (componentsDirty_) {
        auto dead = [](Component* c) { return !c->alive(); };
        std::erase_if(components_, dead);
        for (auto* list : {&unstarted_, &updates_, &fixedUpdates_, &lateUpdates_, &guis_})
            std::erase_if(*list, dead);
        pendingAwake_.erase(std::remove_if(pendingAwake_.begin(), pendingAwake_.end(),
                                           [](Component* c) { return !c->alive(); }),
                            pendingAwake_.end());
        componentsDirty_ = false;
    }
    registry_.FreeRetired();
}

}  // namespace sf
