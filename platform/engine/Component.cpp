// Component base: enabled flag, routines, named methods and delayed calls (see Component.h).
#include "platform/engine/Component.h"

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"

namespace sf {

// Hands routine and delayed-call requests to the context's scheduler, and keeps a table of
// functions that can be called by name. CallMethod looks a name up and runs what it finds;
// functions bound through the header's member-function template first check their arguments and
// report a mismatch through LogBadCall. A real change of the enabled flag is passed on to the
// world.
Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is stored before the world is told, so EnableChanged already sees the new value. A
    // component that is no longer alive only keeps the flag.
    if (alive()) context().world.EnableChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return alive() && enabled_ && node_ && node_->activeInHierarchy();
}

RoutineId Component::StartRoutine(std::string name, Routine routine) {
    return context().scheduler.Start(*this, std::move(name), std::move(routine));
}

void Component::StopRoutine(const std::string& name) {
    context().scheduler.Stop(*this, name);
}
void Component::StopRoutine(RoutineId id) {
    context().scheduler.Stop(id);
}
void Component::StopAllRoutines() {
    context().scheduler.StopAll(*this);
}
bool Component::IsRoutineRunning(const std::string& name) const {
    return context().scheduler.IsRunning(*this, name);
}

void Component::Method(const std::string& name, NamedMethod fn) {
    // The table is made on the first registration, so a component without named methods carries
    // just a null pointer. Registering a name again replaces its function.
    if (!methods_) methods_ = std::make_unique<std::unordered_map<std::string, NamedMethod>>();
    (*methods_)[name] = std::move(fn);
}

bool Component::HasMethod(const std::string& name) const {
    return methods_ && methods_->count(name) > 0;
}

bool Component::CallMethod(const std::string& name, const CallInfo& call) {
    if (!methods_) return false;
    auto it = methods_->find(name);
    if (it == methods_->end()) return false;
    // Copy: the method may replace itself in the table while it runs.
    NamedMethod fn = it->second;
    fn(call);
    return true;
}

void Component::Invoke(const std::string& method, float delay) {
    // The rate of -1 marks a call that does not repeat; InvokeRepeating raises negative rates to
    // 0, so -0.5 cannot be mistaken for it.
    context().scheduler.Invoke(*this, method, delay, -1.0);
}

void Component::InvokeRepeating(const std::string& method, float delay, float rate) {
    context().scheduler.Invoke(*this, method, delay, rate < 0 ? 0 : rate);
}

void Component::CancelInvoke(const std::string& method) {
    context().scheduler.CancelInvoke(*this, &method);
}
void Component::CancelInvoke() {
    // A null name stands for every delayed call of this component, here and in IsInvoking.
    context().scheduler.CancelInvoke(*this, nullptr);
}
bool Component::IsInvoking(const std::string& method) const {
    return context().scheduler.IsInvoking(*this, &method);
}
bool Component::IsInvoking() const {
    return context().scheduler.IsInvoking(*this, nullptr);
}

Time& Component::time() const {
    return context().time;
}
Log& Component::log() const {
    return context().log;
}
Random& Component::random() const {
    return context().random;
}

namespace detail {
void LogBadCall(const Component& self, const std::string& name, const CallInfo& call,
                size_t expected) {
    std::string got;
    for (size_t i = 0; i < call.args.size(); ++i) {
        if (i) got += ", ";
        got += ValueTypeName(call.args[i].type());
    }
    // The count can be right and the call still dropped: an int32 sent for a float parameter is
    // refused, which is why the received types are listed. The expected count leaves out a
    // trailing CallInfo.
    self.context().log.Warning(
        "Call " + name + " on '" + (self.node() ? self.node()->name : std::string("?")) +
        "' dropped: expected " + std::to_string(expected) + " argument(s), got (" + got +
        ") from player " + std::to_string(call.sender));
}
}  // namespace detail

}  // namespace sf
