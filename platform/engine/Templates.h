// Named builders of node hierarchies (the player, bots, bomb, UI cards...). A copy is named
// "<template name>(Clone)". Builders registered process-wide are code; a context may add its
// own, which win over the process-wide ones.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/engine/Math.h"

namespace sf {

class Context;
class Node;

// Builds the hierarchy and returns its root (already a child of nothing).
using TemplateBuilder = std::function<Node*(Context&)>;

class Templates {
public:
    explicit Templates(Context& context) : context_(context) {}

    static void RegisterGlobal(const std::string& name, TemplateBuilder builder);
    void Register(const std::string& name, TemplateBuilder builder);
    bool Has(const std::string& name) const;

    // Builds a copy; every component in it wakes only after the whole copy is built and placed.
    // Logs and returns nullptr for an unknown name.
    Node* Instantiate(const std::string& name, Vec3 position = {}, Quat rotation = {},
                      Node* parent = nullptr);

private:
    const TemplateBuilder* Lookup(const std::string& name) const;
    static std::map<std::string, TemplateBuilder>& Global();
    Context& context_;
    std::map<std::string, TemplateBuilder> local_;
};

}  // namespace sf
