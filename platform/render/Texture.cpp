// CPU-side textures (see Texture.h).
#include "platform/render/Texture.h"

#include <algorithm>
#include <cstring>

namespace sf {

namespace {
// Keeps a bad size from a file or a peer from asking for gigabytes.
constexpr int kMaxSide = 8192;
// With sides held to 1..8192, the pixel store is never empty, and RGBA tops out at 8192 * 8192 * 4
// bytes, 256 MiB.
int ClampSide(int v) {
    return std::clamp(v, 1, kMaxSide);
}
}  // namespace

// Starts opaque white. The byte count comes from the clamped sides, which works because width_ and
// height_ are declared before pixels_ and so are set first.
Texture::Texture(std::string name, int width, int height)
    : name_(std::move(name)),
      width_(ClampSide(width)),
      height_(ClampSide(height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 255) {}

std::shared_ptr<Texture> Texture::Create(std::string name, int width, int height,
                                         const uint8_t* rgba) {
    auto t = std::make_shared<Texture>(std::move(name), width, height);
    // If a side was clamped, the caller's rows no longer match the stored size, so the copy is
    // skipped and the texture stays white.
    if (rgba && t->width() == width && t->height() == height) t->SetPixels(rgba);
    return t;
}

std::shared_ptr<Texture> Texture::CreateCoverage(std::string name, int width, int height,
                                                 const uint8_t* alpha) {
    // Built at 1 x 1 so that no four-byte pixels are allocated for the full size; the real sides
    // and the one-byte store are put in below.
    auto t = std::make_shared<Texture>(std::move(name), 1, 1);
    t->width_ = ClampSide(width);
    t->height_ = ClampSide(height);
    t->coverage_ = true;
    t->pixels_.assign(static_cast<size_t>(t->width_) * static_cast<size_t>(t->height_), 255);
    if (alpha && t->width_ == width && t->height_ == height)
        std::memcpy(t->pixels_.data(), alpha, t->pixels_.size());
    return t;
}

void Texture::SetPixels(const uint8_t* rgba) {
    if (coverage_) {
        // The source is RGBA even here, so byte 3 of each group of four is the one kept.
        for (size_t i = 0; i < pixels_.size(); ++i)
            pixels_[i] = rgba[i * 4 + 3];
    } else {
        std::memcpy(pixels_.data(), rgba, pixels_.size());
    }
    ++revision_;
}

void Texture::SetPixel(int x, int y, Color32 c) {
    // Coordinates outside the picture are ignored and leave the revision alone, so they cause no
    // upload.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    if (coverage_) {
        pixels_[at] = c.a;
    } else {
        pixels_[at * 4] = c.r;
        pixels_[at * 4 + 1] = c.g;
        pixels_[at * 4 + 2] = c.b;
        pixels_[at * 4 + 3] = c.a;
    }
    ++revision_;
}

Color32 Texture::GetPixel(int x, int y) const {
    // Reading outside the picture gives a default Color32 instead of touching memory.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    if (coverage_) return {255, 255, 255, pixels_[at]};
    const uint8_t* p = &pixels_[at * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Texture::Fill(Color32 c) {
    if (coverage_) {
        std::fill(pixels_.begin(), pixels_.end(), c.a);
    } else {
        for (size_t i = 0; i < pixels_.size(); i += 4) {
            pixels_[i] = c.r;
            pixels_[i + 1] = c.g;
            pixels_[i + 2] = c.b;
            pixels_[i + 3] = c.a;
        }
    }
    ++revision_;
}

}  // namespace sf
