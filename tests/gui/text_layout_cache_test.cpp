// The layout cache serves a repeated label from memory, and lays it out again whenever any
// input changes (text, language, colour, face, size, alignment, wrap, width, a new atlas), so a
// cached picture always equals a fresh layout of what is asked now.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gui/Fonts.h"
#include "platform/gui/RichText.h"
#include "platform/gui/TextLayout.h"
#include "platform/gui/TextLayoutCache.h"

namespace sf {
namespace {

// Builds the expected picture without touching the cache, so it doesn't move the cache's layout
// counter. It lays out at the origin, which means cached pictures must also be relative to the
// box.
TextLayoutResult Fresh(Fonts& fonts, const TextRequest& r) {
    std::vector<TextRun> runs =
        r.richText ? rich::Parse(r.text, r.base) : rich::Plain(r.text, r.base);
    // The fade applies to each run of marked-up text and is skipped for plain text. The cast
    // truncates, so 255 * 0.5 = 127.5 becomes 127, and the cache must round the same way because
    // colours are compared exactly.
    if (r.richText)
        for (TextRun& run : runs)
            run.color.a = static_cast<uint8_t>(run.color.a * r.tagAlpha);
    return TextLayout::Layout(fonts, runs, r.settings, Rect(0, 0, r.box.x, r.box.y));
}

void ExpectSame(const TextLayoutResult& a, const TextLayoutResult& b, const std::string& what) {
    // A fatal check, because the loop below indexes both lists by the size of the first. It leaves
    // only this helper; the calling test goes on.
    ASSERT_EQ(a.glyphs.size(), b.glyphs.size()) << what;
    EXPECT_EQ(a.lines, b.lines) << what;
    EXPECT_FLOAT_EQ(a.size.x, b.size.x) << what;
    EXPECT_FLOAT_EQ(a.size.y, b.size.y) << what;
    for (size_t i = 0; i < a.glyphs.size(); ++i) {
        EXPECT_EQ(a.glyphs[i].rect, b.glyphs[i].rect) << what << " glyph " << i;
        EXPECT_EQ(a.glyphs[i].uv, b.glyphs[i].uv) << what << " glyph " << i;
        EXPECT_EQ(a.glyphs[i].color, b.glyphs[i].color) << what << " glyph " << i;
    }
}

class TextLayoutCacheTest : public ::testing::Test {
protected:
    TextLayoutCacheTest() {
        // Bakes both sizes and both faces that the changed requests use, so those layouts draw
        // from an atlas that is already complete.
        for (float size : {14.0f, 20.0f})
            for (FontStyle face : {FontStyle::Normal, FontStyle::Bold})
                fonts.Get(Fonts::kDefaultFamily, face, size);
        fonts.Update();
        // The request refers to the characters in this string and doesn't own them, so the string
        // has to outlive the request and an edit to it changes what the request asks for.
        request.text = text;
        request.richText = true;
        request.base.color = {255, 255, 255, 255};
        request.settings.size = 14;
        request.settings.wordWrap = true;
        request.box = {300, 60};
    }
    Fonts fonts;
    // The cache is owned by the fonts, so each test starts with an empty one along with its new
    // Fonts.
    TextLayoutCache& cache() { return fonts.layouts(); }
    std::string text = "Ping: <color=#FF9100>42</color> ms";
    TextRequest request;
};

TEST_F(TextLayoutCacheTest, EveryChangedInputLaysOutAgainAndMatchesAFreshLayout) {
    struct Change {
        const char* what;
        std::function<void(TextRequest&, std::string&)> apply;
    };
    const Change changes[] = {
        {"text", [](TextRequest&, std::string& t) { t = "Ping: <color=#FF9100>43</color> ms"; }},
        {"language: Russian", [](TextRequest&, std::string& t) { t = "Пинг: 42 мс"; }},
        {"language: Arabic", [](TextRequest&, std::string& t) { t = "الاتصال: 42"; }},
        {"colour",
         [](TextRequest& r, std::string&) {
             r.base.color = {0, 255, 0, 255};
         }},
        {"fade of the tag colours", [](TextRequest& r, std::string&) { r.tagAlpha = 0.5f; }},
        {"bold", [](TextRequest& r, std::string&) { r.base.bold = true; }},
        {"markup off", [](TextRequest& r, std::string&) { r.richText = false; }},
        {"size", [](TextRequest& r, std::string&) { r.settings.size = 20; }},
        {"alignment",
         [](TextRequest& r, std::string&) { r.settings.alignment = TextAnchor::MiddleCenter; }},
        {"narrow width wraps", [](TextRequest& r, std::string&) { r.box.x = 40; }},
        {"height",
         [](TextRequest& r, std::string&) {
             // The lower anchor is set together with the height because it makes the height
             // matter: text placed from the bottom edge moves when the box grows.
             r.box.y = 200;
             r.settings.alignment = TextAnchor::LowerLeft;
         }},
        {"wrap off",
         [](TextRequest& r, std::string&) {
             // The box is narrowed as well, so that turning the wrap off can change the picture.
             // In a wide box, text that fits on one line looks the same either way.
             r.box.x = 40;
             r.settings.wordWrap = false;
         }},
    };
    // Taken by value, so it stays the original picture whatever the cache does during the later
    // calls.
    const TextLayoutResult before = cache().Layout(fonts, request);
    for (const Change& change : changes) {
        TextRequest changed = request;
        std::string changedText = text;
        change.apply(changed, changedText);
        // The text is attached only after the change has run, since assigning to the string may
        // move its characters to another buffer.
        changed.text = changedText;
        // The counter is read anew for each change, so the check below covers exactly one call.
        // Going back to the first input is checked by picture only, not by count.
        uint64_t made = cache().layoutsMade();
        const TextLayoutResult& laid = cache().Layout(fonts, changed);
        EXPECT_EQ(cache().layoutsMade(), made + 1) << change.what << " must lay out again";
        ExpectSame(laid, Fresh(fonts, changed), change.what);
        // Back to the first input: the same picture as before the change.
        ExpectSame(cache().Layout(fonts, request), before, std::string("back from ") + change.what);
    }
}

TEST_F(TextLayoutCacheTest, TheSameInputIsServedWithoutLayingOutEvenFromAnotherString) {
    cache().Layout(fonts, request);
    uint64_t made = cache().layoutsMade();
    std::string copy = text;  // same characters, another buffer
    TextRequest again = request;
    // Same characters at another address: a cache that compared pointers would lay this out again.
    again.text = copy;
    for (int frame = 0; frame < 5; ++frame) {
        ExpectSame(cache().Layout(fonts, again), Fresh(fonts, request), "repeat");
        // Moving on a frame after each use checks that the entry outlives the frame that made it.
        cache().NextFrame();
    }
    EXPECT_EQ(cache().layoutsMade(), made);
    // A buffer reused for new text is not mistaken for the old one.
    copy[6] = 'x';
    EXPECT_EQ(cache().Layout(fonts, again).glyphs.size(), Fresh(fonts, again).glyphs.size());
    EXPECT_EQ(cache().layoutsMade(), made + 1);
}

TEST_F(TextLayoutCacheTest, ANewAtlasLaysOutAgainAndUnusedEntriesGo) {
    // The fixture baked only 14 and 20, so this size isn't in the atlas yet.
    request.settings.size = 31;  // not baked: drawn scaled from the nearest size for now
    // A copy, since it has to be compared after the atlas is rebuilt and the request is laid out
    // again.
    const TextLayoutResult scaled = cache().Layout(fonts, request);
    fonts.Update();  // bakes 31 px: glyphs move in the picture
    uint64_t made = cache().layoutsMade();
    const TextLayoutResult& baked = cache().Layout(fonts, request);
    EXPECT_EQ(cache().layoutsMade(), made + 1);
    ExpectSame(baked, Fresh(fonts, request), "after the atlas build");
    // The request itself never changed. Had the cache served the old entry, its glyphs would still
    // point at their former places in the atlas and draw the wrong pixels.
    EXPECT_NE(baked.glyphs.front().uv, scaled.glyphs.front().uv);

    // No Layout call happens in this loop, so nothing renews the entries while more than
    // kKeepFrames frames go by. References returned by the cache shouldn't be read after it.
    for (uint64_t f = 0; f <= TextLayoutCache::kKeepFrames + 64; ++f)
        cache().NextFrame();
    EXPECT_EQ(cache().size(), 0u);
}

}  // namespace
}  // namespace sf
