// Scene registry and loading (see Scenes.h).
#include "platform/engine/Scenes.h"

#include <algorithm>

#include "platform/engine/Context.h"

namespace sf {

namespace {
// A background load reports progress over this many frames before it swaps the scene in.
constexpr int kAsyncFrames = 4;
}  // namespace

// A function-local static is built on first use, so scenes can be registered from static
// initialisers in other source files whatever order those run in.
std::vector<Scenes::Entry>& Scenes::Global() {
    static std::vector<Entry> entries;
    return entries;
}

// The new entry replaces those that share its name or its non-negative index, which can be two:
// registering 2, "Arena" drops both the old scene 2 and an "Arena" at index 5. Index -1 never
// clashes, so scenes addressed by name can share it.
void Scenes::RegisterGlobal(int buildIndex, const std::string& name, SceneBuilder builder) {
    auto& g = Global();
    g.erase(std::remove_if(g.begin(), g.end(),
                           [&](const Entry& e) {
                               return e.name == name || (buildIndex >= 0 && e.index == buildIndex);
                           }),
            g.end());
    g.push_back({buildIndex, name, std::move(builder)});
}

void Scenes::RegisterGlobalByName(const std::string& name, SceneBuilder builder) {
    RegisterGlobal(-1, name, std::move(builder));
}

// Applies the same replacement rule to this context's own list. A global scene with the same name
// or index stays registered but is hidden, because Find looks here first.
void Scenes::Register(int buildIndex, const std::string& name, SceneBuilder builder) {
    local_.erase(std::remove_if(local_.begin(), local_.end(),
                                [&](const Entry& e) {
                                    return e.name == name ||
                                           (buildIndex >= 0 && e.index == buildIndex);
                                }),
                 local_.end());
    local_.push_back({buildIndex, name, std::move(builder)});
}

// The pointer refers into a vector, so it holds only until the next registration; callers copy or
// use the entry at once. Negative indexes are refused because name-only scenes all carry -1.
const Scenes::Entry* Scenes::Find(int index) const {
    if (index < 0) return nullptr;
    for (const auto& e : local_)
        if (e.index == index) return &e;
    for (const auto& e : Global())
        if (e.index == index) return &e;
    return nullptr;
}

const Scenes::Entry* Scenes::Find(const std::string& name) const {
    for (const auto& e : local_)
        if (e.name == name) return &e;
    for (const auto& e : Global())
        if (e.name == name) return &e;
    return nullptr;
}

bool Scenes::Has(const std::string& name) const {
    return Find(name) != nullptr;
}
bool Scenes::Has(int buildIndex) const {
    return Find(buildIndex) != nullptr;
}

bool Scenes::Load(int buildIndex) {
    const Entry* e = Find(buildIndex);
    // The last request wins: an earlier queued scene is dropped even when the new one is unknown.
    pending_.reset();
    // Queued as a copy, so registering scenes before the end of the frame can't change or
    // invalidate it.
    if (e) pending_ = *e;
    if (!pending_)
        context_.log.Error("Scene with build index " + std::to_string(buildIndex) +
                           " is not in the build");
    return pending_.has_value();
}

bool Scenes::Load(const std::string& name) {
    const Entry* e = Find(name);
    pending_.reset();
    if (e) pending_ = *e;
    if (!pending_) context_.log.Error("Scene '" + name + "' is not in the build");
    return pending_.has_value();
}

std::shared_ptr<AsyncLoad> Scenes::LoadAsync(int buildIndex) {
    auto op = std::make_shared<AsyncLoad>();
    if (!Load(buildIndex)) {
        // An unknown scene still yields an operation, already done with progress 0, so a caller
        // waiting on isDone isn't left hanging.
        op->isDone = true;
        return op;
    }
    pendingAsync_ = op;
    asyncFrames_ = 0;
    return op;
}

std::shared_ptr<AsyncLoad> Scenes::LoadAsync(const std::string& name) {
    auto op = std::make_shared<AsyncLoad>();
    if (!Load(name)) {
        op->isDone = true;
        return op;
    }
    pendingAsync_ = op;
    asyncFrames_ = 0;
    return op;
}

// A plain load swaps on the first call. A background load reports 0.225, 0.45, 0.675 and 0.9 over
// four calls and can swap on the fifth.
void Scenes::EndFrame() {
    if (!pending_) return;
    if (pendingAsync_) {
        if (asyncFrames_ < kAsyncFrames) {
            ++asyncFrames_;
            pendingAsync_->progress = 0.9f * static_cast<float>(asyncFrames_) / kAsyncFrames;
            return;
        }
        // Without permission to activate, the load stays queued at 0.9 and is checked again at
        // each frame end.
        if (!pendingAsync_->allowSceneActivation) return;
    }
    // The queue is emptied before the swap because the builder or a loaded callback may queue
    // another scene; that one must survive until the next frame end.
    Entry entry = std::move(*pending_);
    pending_.reset();
    auto async = std::move(pendingAsync_);
    pendingAsync_.reset();
    Swap(entry);
    // Marked done after Swap, so whoever sees isDone finds the scene built and the loaded
    // callbacks already run.
    if (async) {
        async->progress = 1.0f;
        async->isDone = true;
    }
}

void Scenes::Swap(const Entry& entry) {
    World& world = context_.world;
    // Iterates over a copy, so changes to the world's root list while nodes are destroyed don't
    // disturb the loop.
    std::vector<Node*> roots = world.roots();
    for (Node* n : roots)
        if (n->alive() && !n->keptAcrossLoads()) world.Destroy(n);
    // Set before building, so code run by the builder already sees the new scene as the active
    // one.
    activeIndex_ = entry.index;
    activeName_ = entry.name;
    world.SuspendAwake();
    SceneBuilder builder = entry.builder;  // the entry may be replaced while building
    builder(context_);
    world.ResumeAwake();
    // A callback may register another through OnLoaded, which can move the vector. The copy keeps
    // this loop valid, and the newcomer is first called after the next load.
    auto callbacks = loaded_;
    for (auto& fn : callbacks)
        fn(activeName_, activeIndex_);
}

// Bypasses the queue: a scene queued with Load stays pending and still replaces this one at the
// next EndFrame.
bool Scenes::LoadNow(const std::string& name) {
    const Entry* e = Find(name);
    if (!e) {
        context_.log.Error("Scene '" + name + "' is not in the build");
        return false;
    }
    Swap(*e);
    return true;
}

bool Scenes::LoadNow(int buildIndex) {
    const Entry* e = Find(buildIndex);
    if (!e) {
        context_.log.Error("Scene with build index " + std::to_string(buildIndex) +
                           " is not in the build");
        return false;
    }
    Swap(*e);
    return true;
}

}  // namespace sf
