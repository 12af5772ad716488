// A picture the renderer can draw: RGBA pixels kept on the CPU side (so the null backend and
// tests see the same state), a name, and a revision the GPU backend watches to re-upload. A
// coverage texture (a glyph atlas) is white throughout and keeps one byte a pixel, its alpha.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace sf {

class Texture {
public:
    Texture(std::string name, int width, int height);
    static std::shared_ptr<Texture> Create(std::string name, int width, int height,
                                           const uint8_t* rgba = nullptr);
    // White, with `alpha` (width * height bytes, rows from the top) as its coverage.
    static std::shared_ptr<Texture> CreateCoverage(std::string name, int width, int height,
                                                   const uint8_t* alpha);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The stored bytes, `channels()` a pixel: 4 (RGBA) or 1 (the alpha of a coverage texture).
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    int channels() const { return coverage_ ? 1 : 4; }
    // Replaces all pixels (width * height * 4 bytes, rows from the top; a coverage texture
    // keeps their alpha).
    void SetPixels(const uint8_t* rgba);
    void SetPixel(int x, int y, Color32 c);
    Color32 GetPixel(int x, int y) const;
    void Fill(Color32 c);
    // Bumped on every change of the pixels.
    uint64_t revision() const { return revision_; }

    // Tiled surfaces ask for mipmaps, so they stay calm in the distance; pictures drawn 1:1
    // (the 2D pass) do without.
    bool mipmaps = false;

    // Owned by the GPU backend: its object for this texture and the revision it uploaded.
    uint32_t backendId = 0;
    uint64_t backendRevision = 0;

private:
    std::string name_;
    int width_, height_;
    std::vector<uint8_t> pixels_;
    bool coverage_ = false;
    uint64_t revision_ = 1;
};

}  // namespace sf
