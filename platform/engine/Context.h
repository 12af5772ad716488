// One simulated device: its world, scheduler, clock, random source, log, key/value store, data
// folder, templates, scenes, and the services and records the game reaches through it. The
// game has one context; tests run several and switch the current one while stepping each.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/DataFolder.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/Subsystem.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace sf {

struct ContextOptions {
    // Folder of the key/value store file; empty: the user's config folder.
    std::filesystem::path configFolder;
    // The persistent data folder; empty: the user's data folder.
    std::filesystem::path dataFolder;
    uint64_t seed = 0x5173FA11u;
    // Put in front of every echoed log line, to tell contexts apart.
    std::string name;
    bool echoLog = true;
};

class Context {
public:
    explicit Context(const ContextOptions& options = {});
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The context being stepped (or the last one made current); nullptr if none exists.
    static Context* Current();
    static void SetCurrent(Context* context);

    const std::string& name() const { return name_; }

    Log log;
    Time time;
    Random random;
    World world;
    Scheduler scheduler;
    Templates templates;
    Scenes scenes;
    KeyValueStore prefs;
    DataFolder data;

    // Services: one object per type. A service that is a Subsystem takes part in the frame.
    template <typename T, typename... Args>
    T& AddService(Args&&... args);
    template <typename T>
    T* GetService() const;

    // Records the game keeps per device (GameSettings, ...): made on first use.
    template <typename T>
    T& Record();
    // The slot behind a manager's static `instance`: reading through the current context
    // keeps simulated devices apart. Cleared by the manager when it is destroyed.
    template <typename T>
    T*& InstanceSlot();
    // For a manager's Awake and OnDestroy: the first instance claims the slot and only that one
    // clears it, so a second copy neither takes over nor leaves the slot empty.
    template <typename T>
    void ClaimInstance(T* self) {
        T*& slot = InstanceSlot<T>();
        if (!slot) slot = self;
    }
    template <typename T>
    void ReleaseInstance(T* self) {
        T*& slot = InstanceSlot<T>();
        if (slot == self) slot = nullptr;
    }

    const std::vector<Subsystem*>& subsystems() const { return subsystems_; }
    // Quit was requested (by the game or the window); the Runner stops.
    bool quitRequested = false;

private:
    struct Holder {
        virtual ~Holder() = default;
    };
    template <typename T>
    struct TypedHolder : Holder {
        template <typename... Args>
        explicit TypedHolder(Args&&... args) : value(std::forward<Args>(args)...) {}
        T value;
    };

    std::string name_;
    std::vector<std::type_index> serviceOrder_;
    std::unordered_map<std::type_index, std::unique_ptr<Holder>> services_;
    std::unordered_map<std::type_index, std::unique_ptr<Holder>> records_;
    std::unordered_map<std::type_index, void*> instances_;
    std::vector<Subsystem*> subsystems_;
};

// Makes a context current for a scope.
class ContextScope {
public:
    explicit ContextScope(Context& context) : previous_(Context::Current()) {
        Context::SetCurrent(&context);
    }
    ~ContextScope() { Context::SetCurrent(previous_); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    Context* previous_;
};

template <typename T, typename... Args>
T& Context::AddService(Args&&... args) {
    auto key = std::type_index(typeid(T));
    auto holder = std::make_unique<TypedHolder<T>>(std::forward<Args>(args)...);
    T& ref = holder->value;
    if (services_.count(key)) {
        log.Error("Service added twice; the second replaces the first");
        if constexpr (std::is_base_of_v<Subsystem, T>) {
            auto* old = &static_cast<TypedHolder<T>*>(services_[key].get())->value;
            std::erase(subsystems_, static_cast<Subsystem*>(old));
        }
    } else {
        serviceOrder_.push_back(key);
    }
    services_[key] = std::move(holder);
    if constexpr (std::is_base_of_v<Subsystem, T>) subsystems_.push_back(&ref);
    return ref;
}

template <typename T>
T* Context::GetService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : &static_cast<TypedHolder<T>*>(it->second.get())->value;
}

template <typename T>
T& Context::Record() {
    auto key = std::type_index(typeid(T));
    auto it = records_.find(key);
    if (it == records_.end()) it = records_.emplace(key, std::make_unique<TypedHolder<T>>()).first;
    return static_cast<TypedHolder<T>*>(it->second.get())->value;
}

template <typename T>
T*& Context::InstanceSlot() {
    void*& slot = instances_[std::type_index(typeid(T))];
    return reinterpret_cast<T*&>(slot);
}

}  // namespace sf
