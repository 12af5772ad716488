// Words for the asset generator's pictures: a line of text in DejaVu Sans Bold (the font the
// game's windows use) rasterised to coverage, for a picture that must say what it means.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Coverage {
    int width = 0, height = 0;
    // 0..255 per pixel, rows from the top.
    std::vector<uint8_t> alpha;
};

// The text (ASCII) `pixelHeight` tall from the highest ascender to the lowest descender; empty
// when the font cannot be read.
Coverage RasteriseWords(const std::string& text, float pixelHeight);

}  // namespace assetgen
