// Template registry and instantiation (see Templates.h).
#include "platform/engine/Templates.h"

#include "platform/engine/Context.h"

namespace sf {

// Keeps named builder functions in two maps, one shared by the process and one per context, and
// runs them to make copies. Instantiate resolves the name, context map first, then brackets the
// build and the placement with SuspendAwake and ResumeAwake. The shared map is a function-local
// static, created on first use, so builders can be registered while other statics are still being
// initialised.
std::map<std::string, TemplateBuilder>& Templates::Global() {
    static std::map<std::string, TemplateBuilder> builders;
    return builders;
}

void Templates::RegisterGlobal(const std::string& name, TemplateBuilder builder) {
    Global()[name] = std::move(builder);
}

void Templates::Register(const std::string& name, TemplateBuilder builder) {
    local_[name] = std::move(builder);
}

const TemplateBuilder* Templates::Lookup(const std::string& name) const {
    if (auto it = local_.find(name); it != local_.end()) return &it->second;
    if (auto it = Global().find(name); it != Global().end()) return &it->second;
    return nullptr;
}

bool Templates::Has(const std::string& name) const {
    return Lookup(name) != nullptr;
}

Node* Templates::Instantiate(const std::string& name, Vec3 position, Quat rotation, Node* parent) {
    const TemplateBuilder* builder = Lookup(name);
    if (!builder) {
        context_.log.Error("Instantiate: no template named '" + name + "'");
        return nullptr;
    }
    World& world = context_.world;
    world.SuspendAwake();
    Node* node = (*builder)(context_);
    if (node) {
        node->name = name + "(Clone)";
        if (parent) node->SetParent(parent, false);
        node->SetPosition(position);
        node->SetRotation(rotation);
    }
    // Reached even when the builder returned null, to keep the suspend count balanced; otherwise
    // components added later would be queued and never woken.
    world.ResumeAwake();
    if (!node) context_.log.Error("Instantiate: template '" + name + "' built nothing");
    return node;
}

}  // namespace sf
