// Our generator of tileable surface textures for the maps: sand, plaster, concrete, brick,
// wood, metal, tiles, grass, snow and water. Each is drawn from periodic noise and simple
// patterns at a phone-friendly 256 x 256, mostly near-white so the material's colour tints it,
// and wraps seamlessly at its edges. Drawing is deterministic; each kind is drawn once per
// process and shared.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Texture.h"

namespace sf {

class Renderer;

namespace SurfaceTextures {

inline constexpr int kSize = 256;

// The kinds, in a fixed order.
const std::vector<std::string>& Names();
bool Exists(const std::string& name);
// RGBA rows from the top, kSize x kSize; empty for an unknown name.
const std::vector<uint8_t>& Pixels(const std::string& name);
// The renderer's texture "surfaces/<name>" (made and added on first use, with mipmaps);
// nullptr for an unknown name.
std::shared_ptr<Texture> Get(Renderer& renderer, const std::string& name);

}  // namespace SurfaceTextures

}  // namespace sf
