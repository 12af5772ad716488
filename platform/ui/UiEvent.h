// A control's event (on-click, on-change, on-end-edit): code listeners plus bindings to named
// methods of components, which receive the event's values as call arguments.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

namespace sf {

template <typename... A>
class UiEvent {
public:
    void AddListener(std::function<void(A...)> fn) { listeners_.push_back(std::move(fn)); }
    // Calls `method` of `target` by name; a target that is gone is skipped.
    void AddBinding(Component* target, std::string method) {
        bindings_.push_back({Ref<Component>(target), std::move(method)});
    }
    void RemoveAllListeners() {
        listeners_.clear();
        bindings_.clear();
    }
    size_t count() const { return listeners_.size() + bindings_.size(); }

    void Invoke(A... args) const {
        // Copies: a listener may add or remove listeners.
        auto listeners = listeners_;
        for (auto& fn : listeners)
            fn(args...);
        auto bindings = bindings_;
        for (auto& b : bindings) {
            Component* target = b.target.Get();
            if (!target) continue;
            CallInfo call;
            (call.args.push_back(Value(args)), ...);
            if (!target->CallMethod(b.method, call))
                target->log().Error("UI binding: no method \"" + b.method + "\"");
        }
    }

private:
    struct Binding {
        Ref<Component> target;
        std::string method;
    };
    std::vector<std::function<void(A...)>> listeners_;
    std::vector<Binding> bindings_;
};

}  // namespace sf
