// PNG reading and writing through stb, for textures and screenshots.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Texture.h"

namespace sf {

// nullptr and `error` set when the bytes are not a PNG this game can use (any side above
// 8192 pixels is refused).
std::shared_ptr<Texture> DecodePng(const std::string& name, const std::string& bytes,
                                   std::string* error = nullptr);
// RGBA rows from the top; an empty string when encoding fails.
std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace sf
