// A surface look: colour, main texture, how it takes the light (shine, rim) and what kind of
// surface it is (unlit, transparent, moving water). Materials are named and shared by name
// through the renderer's library, so a texture swap shows on every user.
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
    // 0 (dull) .. 1 (polished): strength and tightness of the sun's highlight.
    float shininess = 0.1f;
    // A light rim along the outline and a soft light from the viewer, so that soldiers,
    // weapons and props read against any background; map surfaces set it to 0.
    float rim = 0.4f;
    // Moving water: rippled normals, a scrolling texture and more opacity at grazing angles.
    bool water = false;

private:
    std::string name_;
};

}  // namespace sf
