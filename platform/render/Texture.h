// A picture the renderer can draw: RGBA pixels kept on the CPU side (so the null backend and
// tests see the same state), a name, and a revision the GPU backend watches to re-upload.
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

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Replaces all pixels (width * height * 4 bytes, rows from the top).
    void SetPixels(const uint8_t* rgba);
    // Replaces all pixels with white of the given coverage (width * height bytes), as a glyph
    // atlas is drawn: one byte a pixel to hand over instead of four.
    void SetWhiteWithAlpha(const uint8_t* alpha);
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
    uint64_t revision_ = 1;
};

}  // namespace sf
