// Base class of every behaviour. The engine calls the hooks at fixed moments of the frame
// (see Runner.h); a component also owns its routines, its delayed calls and a table of named
// methods that remote calls, delayed calls and UI bindings reach by name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "platform/engine/CallInfo.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace sf {

class Node;
class Collider;
class Collider2D;
class Log;
class Time;
class Random;

using RoutineId = uint64_t;
using NamedMethod = std::function<void(const CallInfo&)>;

class Component : public Object {
public:
    ~Component() override;

    Node* node() const { return node_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // --- hooks ---
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    // The frame hooks a class leaves as they are mark themselves on their first call, so the
    // world stops calling them (an empty hook costs nothing but the call).
    virtual void Update() { unusedHooks_ |= kUpdateHook; }
    virtual void FixedUpdate() { unusedHooks_ |= kFixedUpdateHook; }
    virtual void LateUpdate() { unusedHooks_ |= kLateUpdateHook; }
    virtual void OnGUI() { unusedHooks_ |= kGuiHook; }
    // Trigger contacts reach every component of both nodes, disabled ones included.
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
    virtual void OnDestroy() {}

    // --- routines ---
    // Runs the routine to its first wait now. Refused (and logged) on an inactive node.
    RoutineId StartRoutine(std::string name, Routine routine);
    RoutineId StartRoutine(Routine routine) {
        return StartRoutine(std::string(), std::move(routine));
    }
    void StopRoutine(const std::string& name);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool IsRoutineRunning(const std::string& name) const;

    // --- named methods ---
    void Method(const std::string& name, NamedMethod fn);
    // Binds a member function; arguments are checked against its parameter types, and a call
    // with the wrong count or types is logged and dropped. A trailing `const CallInfo&`
    // parameter receives the sender.
    template <typename C, typename... A>
    void Method(const std::string& name, void (C::*fn)(A...));
    bool HasMethod(const std::string& name) const;
    // False when there is no such method.
    bool CallMethod(const std::string& name, const CallInfo& call = {});

    // --- delayed calls by name ---
    void Invoke(const std::string& method, float delay);
    void InvokeRepeating(const std::string& method, float delay, float rate);
    void CancelInvoke(const std::string& method);
    void CancelInvoke();
    bool IsInvoking(const std::string& method) const;
    bool IsInvoking() const;

    // --- the context's services, for brevity in game code ---
    Time& time() const;
    Log& log() const;
    Random& random() const;

protected:
    Component() = default;

private:
    friend class Node;
    friend class World;
    template <typename C, typename... A, size_t... I>
    void BindMethod(const std::string& name, void (C::*fn)(A...), std::index_sequence<I...>);

    enum : uint8_t {
        kUpdateHook = 1,
        kFixedUpdateHook = 2,
        kLateUpdateHook = 4,
        kGuiHook = 8,
    };

    Node* node_ = nullptr;
    uint64_t serial_ = 0;      // creation order in its world
    uint8_t unusedHooks_ = 0;  // frame hooks found to be the empty ones of this class
    bool listed_ = false;      // in the world's lists of its types
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;  // in the world's list of those that may start
    bool onEnableCalled_ = false;
    std::unique_ptr<std::unordered_map<std::string, NamedMethod>> methods_;
};

namespace detail {

template <typename T>
struct ArgReader;

template <>
struct ArgReader<int32_t> {
    static bool Read(const Value& v, int32_t& out) {
        auto* p = v.Get<int32_t>();
        return p ? (out = *p, true) : false;
    }
};
template <>
struct ArgReader<float> {
    static bool Read(const Value& v, float& out) {
        if (v.type() != ValueType::Float && v.type() != ValueType::Double) return false;
        out = v.AsFloat();
        return true;
    }
};
template <>
struct ArgReader<double> {
    static bool Read(const Value& v, double& out) {
        if (v.type() != ValueType::Float && v.type() != ValueType::Double) return false;
        out = v.AsDouble();
        return true;
    }
};
template <>
struct ArgReader<bool> {
    static bool Read(const Value& v, bool& out) {
        auto* p = v.Get<bool>();
        return p ? (out = *p, true) : false;
    }
};
template <>
struct ArgReader<std::string> {
    static bool Read(const Value& v, std::string& out) {
        auto* p = v.Get<std::string>();
        return p ? (out = *p, true) : false;
    }
};
template <>
struct ArgReader<std::vector<int32_t>> {
    static bool Read(const Value& v, std::vector<int32_t>& out) {
        auto* p = v.Get<std::vector<int32_t>>();
        return p ? (out = *p, true) : false;
    }
};
template <>
struct ArgReader<PlayerRef> {
    // A player reference may also be absent (null).
    static bool Read(const Value& v, PlayerRef& out) {
        if (v.IsNull()) return out = {}, true;
        auto* p = v.Get<PlayerRef>();
        return p ? (out = *p, true) : false;
    }
};
template <>
struct ArgReader<Value> {
    static bool Read(const Value& v, Value& out) { return out = v, true; }
};

template <typename T>
using Bare = std::remove_cvref_t<T>;

template <typename... A>
constexpr bool EndsWithCallInfo() {
    if constexpr (sizeof...(A) == 0) {
        return false;
    } else {
        using Last = std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>;
        return std::is_same_v<Bare<Last>, CallInfo>;
    }
}

void LogBadCall(const Component& self, const std::string& name, const CallInfo& call,
                size_t expected);

}  // namespace detail

template <typename C, typename... A>
void Component::Method(const std::string& name, void (C::*fn)(A...)) {
    constexpr size_t n = sizeof...(A) - (detail::EndsWithCallInfo<A...>() ? 1 : 0);
    BindMethod(name, fn, std::make_index_sequence<n>{});
}

template <typename C, typename... A, size_t... I>
void Component::BindMethod(const std::string& name, void (C::*fn)(A...),
                           std::index_sequence<I...>) {
    constexpr bool withInfo = detail::EndsWithCallInfo<A...>();
    using Params = std::tuple<detail::Bare<A>...>;
    C* self = static_cast<C*>(this);
    Method(name, [self, fn, name](const CallInfo& call) {
        constexpr size_t n = sizeof...(I);
        Params values{};
        bool ok =
            call.args.size() == n && (detail::ArgReader<std::tuple_element_t<I, Params>>::Read(
                                          call.args[I], std::get<I>(values)) &&
                                      ...);
        if (!ok) {
            detail::LogBadCall(*self, name, call, n);
            return;
        }
        if constexpr (withInfo) {
            (self->*fn)(std::get<I>(values)..., call);
        } else {
            (self->*fn)(std::get<I>(values)...);
        }
    });
}

}  // namespace sf
