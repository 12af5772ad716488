// A surface look: colour, main texture and whether lights affect it. Materials are named and
// shared by name through the renderer's library, so a texture swap shows on every user.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Math.h"
#include "platform/render/Texture.h"

namespace sf {

class Material {
public:
    explicit Material(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    Color color = Color::white();
    std::shared_ptr<Texture> mainTexture;
    // Unlit surfaces (muzzle flashes, particles, sky) ignore the lights.
    bool unlit = false;
    // Blended with what is behind it by the colour's alpha.
    bool transparent = false;

private:
    std::string name_;
};

}  // namespace sf
