// Laid-out texts kept between frames (see TextLayoutCache.h).
#include "platform/gui/TextLayoutCache.h"

#include <cstring>
#include <functional>

#include "platform/gui/RichText.h"

namespace sf {

namespace {

// Keeps finished text layouts in a map under a hash of the request, so unchanged text is not laid
// out again. Layout picks the slot by hash, then compares every input in full, because two
// requests can share a hash; on a difference the slot is overwritten. NextFrame moves the clock
// that stamps each use and drops old entries. A returned layout is a reference into the map, good
// until its slot is redone, dropped or cleared.
uint64_t Mix(uint64_t h, uint64_t v) {
    return (h ^ v) * 0x100000001B3ull + (h >> 29);
}
uint64_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The atlas generation is left out on purpose: after an atlas change the same request finds its
// old slot and replaces it.
uint64_t HashOf(const TextRequest& r) {
    uint64_t h = std::hash<std::string_view>()(r.text);
    const TextRun& b = r.base;
    h = Mix(h, (uint64_t(b.color.r) << 24) | (uint64_t(b.color.g) << 16) |
                   (uint64_t(b.color.b) << 8) | b.color.a);
    h = Mix(h, (uint64_t(r.richText) << 2) | (uint64_t(b.bold) << 1) | uint64_t(b.italic));
    h = Mix(h, Bits(b.size) ^ (Bits(r.tagAlpha) << 32));
    const TextSettings& s = r.settings;
    h = Mix(h, std::hash<std::string>()(s.family));
    h = Mix(h, Bits(s.size) ^ (Bits(s.lineSpacing) << 32));
    h = Mix(h, (uint64_t(s.alignment) << 1) | uint64_t(s.wordWrap));
    h = Mix(h, Bits(r.box.x) ^ (Bits(r.box.y) << 32));
    return h;
}

// A new field in TextSettings has to be compared here, or a change to it would go on showing the
// old layout; HashOf should mix it in too, or variants would keep evicting each other.
bool SameSettings(const TextSettings& a, const TextSettings& b) {
    return a.family == b.family && a.size == b.size && a.alignment == b.alignment &&
           a.wordWrap == b.wordWrap && a.lineSpacing == b.lineSpacing;
}

}  // namespace

bool TextLayoutCache::Entry::Matches(const TextRequest& r, uint64_t atlasGeneration) const {
    return atlas == atlasGeneration && richText == r.richText && tagAlpha == r.tagAlpha &&
           box.x == r.box.x && box.y == r.box.y && base == r.base &&
           SameSettings(settings, r.settings) && text == r.text;
}

const TextLayoutResult& TextLayoutCache::Layout(Fonts& fonts, const TextRequest& request) {
    uint64_t atlas = fonts.generation();
    Entry& entry = entries_[HashOf(request)];
    entry.lastUsed = frame_;
    if (entry.Matches(request, atlas)) return entry.result;
    // New, changed, or a different text with the same hash: lay it out (again).
    ++layoutsMade_;
    // The request only views its text, so the entry needs its own copy to compare with later.
    entry.text.assign(request.text);
    entry.richText = request.richText;
    entry.base = request.base;
    entry.tagAlpha = request.tagAlpha;
    entry.settings = request.settings;
    entry.box = request.box;
    entry.atlas = atlas;
    std::vector<TextRun> runs = request.richText ? rich::Parse(request.text, request.base)
                                                 : rich::Plain(request.text, request.base);
    if (request.richText && request.tagAlpha != 1)
        for (TextRun& run : runs)
            run.color.a = static_cast<uint8_t>(run.color.a * request.tagAlpha);
    entry.result =
        TextLayout::Layout(fonts, runs, request.settings, Rect(0, 0, request.box.x, request.box.y));
    return entry.result;
}

void TextLayoutCache::NextFrame() {
    ++frame_;
    // The sweep runs every 32nd frame, so an entry goes 121 to 152 frames after its last use: one
    // last used at frame 10 is 118 old at frame 128 and stays until 160.
    if (frame_ % 32 != 0) return;
    std::erase_if(entries_,
                  [&](const auto& e) { return frame_ - e.second.lastUsed > kKeepFrames; });
}

}  // namespace sf
