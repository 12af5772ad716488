// CPU-side textures (see Texture.h).
#include "platform/render/Texture.h"

#include <algorithm>
#include <cstring>

namespace sf {

namespace {
// Keeps a bad size from a file or a peer from asking for gigabytes.
constexpr int kMaxSide = 8192;
int ClampSide(int v) {
    return std::clamp(v, 1, kMaxSide);
}
}  // namespace

Texture::Texture(std::string name, int width, int height)
    : name_(std::move(name)),
      width_(ClampSide(width)),
      height_(ClampSide(height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 255) {}

std::shared_ptr<Texture> Texture::Create(std::string name, int width, int height,
                                         const uint8_t* rgba) {
    auto t = std::make_shared<Texture>(std::move(name), width, height);
    if (rgba && t->width() == width && t->height() == height) t->SetPixels(rgba);
    return t;
}

void Texture::SetPixels(const uint8_t* rgba) {
    std::memcpy(pixels_.data(), rgba, pixels_.size());
    ++revision_;
}

void Texture::SetWhiteWithAlpha(const uint8_t* alpha) {
    for (size_t i = 0, n = pixels_.size() / 4; i < n; ++i) {
        uint8_t* p = &pixels_[i * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = alpha[i];
    }
    ++revision_;
}

void Texture::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    pixels_[i] = c.r;
    pixels_[i + 1] = c.g;
    pixels_[i + 2] = c.b;
    pixels_[i + 3] = c.a;
    ++revision_;
}

Color32 Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

void Texture::Fill(Color32 c) {
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = c.r;
        pixels_[i + 1] = c.g;
        pixels_[i + 2] = c.b;
        pixels_[i + 3] = c.a;
    }
    ++revision_;
}

}  // namespace sf
