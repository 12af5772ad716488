// Laid-out texts kept between frames: a label drawn again with the same text, markup rule,
// base colour and faces, layout settings and box reuses its shaped, broken and ordered glyphs
// instead of laying them out again. Any change of those inputs, or a new font atlas, lays the
// text out anew; entries unused for a while are dropped. Glyph rectangles are relative to the
// box's top left corner.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/gui/TextLayout.h"

namespace sf {

struct TextRequest {
    std::string_view text;
    bool richText = false;
    // Colour and faces outside any tag; tag colours get their alpha scaled by `tagAlpha`.
    TextRun base;
    float tagAlpha = 1;
    TextSettings settings;
    // Width and height of the box; a measure uses its wrap width and height 0.
    Vec2 box;
};

class TextLayoutCache {
public:
    static constexpr uint64_t kKeepFrames = 120;

    // The layout of `request` in a box at the origin, from the cache when nothing changed.
    const TextLayoutResult& Layout(Fonts& fonts, const TextRequest& request);
    // One frame passed: entries unused for `kKeepFrames` frames go.
    void NextFrame();
    void Clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    // Layouts made (not served from the cache) since the start, for tests.
    uint64_t layoutsMade() const { return layoutsMade_; }

private:
    struct Entry {
        std::string text;
        bool richText = false;
        TextRun base;
        float tagAlpha = 1;
        TextSettings settings;
        Vec2 box;
        uint64_t atlas = 0;
        uint64_t lastUsed = 0;
        TextLayoutResult result;
        bool Matches(const TextRequest& r, uint64_t atlasGeneration) const;
    };
    std::unordered_map<uint64_t, Entry> entries_;
    uint64_t frame_ = 0;
    uint64_t layoutsMade_ = 0;
};

}  // namespace sf
