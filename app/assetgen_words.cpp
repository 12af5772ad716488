// Rasterised words (see assetgen_words.h). libstb holds stb_truetype's implementation.
#include "app/assetgen_words.h"

#include <stb/stb_truetype.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace assetgen {

namespace {

// Turns a line of text into a coverage picture in two passes. The first walks a pen along the
// text, which gives each letter's place and the picture's width; the second draws the letters at
// those places. The font's bytes stay in memory between calls. An unreadable font gives an empty
// picture and a message on stderr.
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The file is read on the first call only. A file that cannot be opened gives an empty vector,
// which is kept as well, so later calls do not try again. The bytes have to outlive every
// stbtt_fontinfo, which points into them.
const std::vector<unsigned char>& FontBytes() {
    static const std::vector<unsigned char> bytes = [] {
        std::ifstream in(kFontFile, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

}  // namespace

Coverage RasteriseWords(const std::string& text, float pixelHeight) {
    Coverage out;
    const auto& bytes = FontBytes();
    stbtt_fontinfo font;
    if (bytes.empty() || !stbtt_InitFont(&font, bytes.data(), 0)) {
        std::fprintf(stderr, "sitefall_assetgen: cannot read the font %s\n", kFontFile);
        return out;
    }
    float scale = stbtt_ScaleForPixelHeight(&font, pixelHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    const int baseline = static_cast<int>(std::lround(static_cast<float>(ascent) * scale));
    // Where each letter's pen stands, and the end of the last one.
    std::vector<float> pens;
    // One pixel of margin on the left, for a letter whose box begins slightly before its pen.
    float pen = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        pens.push_back(pen);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, text[i], &advance, &bearing);
        pen += static_cast<float>(advance) * scale;
        if (i + 1 < text.size())
            pen += static_cast<float>(stbtt_GetCodepointKernAdvance(&font, text[i], text[i + 1])) *
                   scale;
    }
    out.width = static_cast<int>(std::ceil(pen)) + 1;
    // A height of 20 gives 22 rows; the baseline's + 1 below uses one of the two as a top margin.
    out.height = static_cast<int>(std::ceil(pixelHeight)) + 2;
    out.alpha.assign(static_cast<size_t>(out.width * out.height), 0);
    for (size_t i = 0; i < text.size(); ++i) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBox(&font, text[i], scale, scale, &x0, &y0, &x1, &y1);
        // y0 is negative above the baseline: with the baseline at 19 and y0 at -15, the letter's
        // top row is 5.
        int x = static_cast<int>(std::lround(pens[i])) + x0, y = baseline + y0 + 1;
        int w = x1 - x0, h = y1 - y0;
        // A space has an empty box and draws nothing. A box that crosses the edge is skipped
        // whole, because stb writes w by h pixels without knowing where the buffer ends.
        if (w > 0 && h > 0 && x >= 0 && y >= 0 && x + w <= out.width && y + h <= out.height)
            stbtt_MakeCodepointBitmap(&font, &out.alpha[static_cast<size_t>(y * out.width + x)], w,
                                      h, out.width, scale, scale, text[i]);
    }
    return out;
}

}  // namespace assetgen
