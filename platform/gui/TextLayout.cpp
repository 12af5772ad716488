// Text layout (see TextLayout.h).
#include "platform/gui/TextLayout.h"

#include <imgui.h>

#include <algorithm>

#include "platform/gui/ArabicShaping.h"
#include "platform/gui/Utf8.h"

namespace sf {

namespace {

// Turns styled runs into positioned glyph quads in three stages. Shape builds one glyph list in
// logical order, BreakLines cuts it into index ranges, and Layout places each range in the order
// VisualOrder gives. Measure stops after the second stage, so it agrees with Layout for the same
// settings and width. Lines hold indexes into the glyph list, so that list must stay unchanged
// once lines exist. A null glyph pointer marks a line break throughout.
struct Glyph {
    char32_t cp;
    const ImFontGlyph* glyph;  // nullptr for a line break
    FontFace face;
    Color32 color;
    float advance;
    uint8_t level;  // resolved direction level: odd right to left
    bool rtlParagraph;
};

// Kept once per code point, in step with the decoded text, so that a glyph can find its face and
// colour again after shaping.
struct Style {
    FontFace face;
    Color32 color;
};

// The width already leaves out the trailing spaces; the ascent is the distance from the line's top
// to its baseline.
struct Line {
    size_t begin = 0, end = 0;  // glyph range
    size_t drawnEnd = 0;        // `end` less the trailing spaces, which neither count nor draw
    float width = 0, ascent = 0, height = 0;
};

FontStyle FaceOf(const TextRun& run) {
    if (run.bold && run.italic) return FontStyle::BoldAndItalic;
    if (run.bold) return FontStyle::Bold;
    return run.italic ? FontStyle::Italic : FontStyle::Normal;
}

// Text that shaping and reordering leave as it is: no right-to-left or joining letters and no
// direction marks. Latin, Greek, Cyrillic and common punctuation take this path.
bool PlainLeftToRight(std::u32string_view text) {
    for (char32_t cp : text) {
        if (cp < 0x0590) continue;
        // The gaps between these ranges are deliberate: U+2028 to U+202F and U+200E/U+200F hold
        // separators and direction controls, which need the full path. A refusal only costs time,
        // since the full path handles left-to-right text too.
        if ((cp >= 0x2010 && cp <= 0x2027) || (cp >= 0x2030 && cp <= 0x205E)) continue;
        if (cp >= 0x20A0 && cp <= 0x20CF) continue;  // currency signs
        return false;
    }
    return true;
}

// Decodes the runs, shapes Arabic across run boundaries (a colour tag inside a word keeps the
// word joined), resolves each paragraph's directions and looks the glyphs up. The glyphs stay in
// logical order so that lines wrap on logical words; each line is reordered when it is placed.
std::vector<Glyph> Shape(Fonts& fonts, const std::vector<TextRun>& runs, const TextSettings& s) {
    std::u32string text;
    std::vector<Style> styles;
    for (const TextRun& run : runs) {
        // The face is looked up once per run, and a run without its own size takes the settings'
        // size.
        Style style{fonts.Get(s.family, FaceOf(run), run.size > 0 ? run.size : s.size), run.color};
        for (size_t pos = 0; pos < run.text.size();) {
            char32_t cp = utf8::Next(run.text, pos);
            // Dropping '\r' makes "\r\n" a single line break.
            if (cp == '\r') continue;
            text.push_back(cp == '\t' ? U' ' : cp);
            styles.push_back(style);
        }
    }
    std::vector<Glyph> out;
    out.reserve(text.size());
    if (PlainLeftToRight(text)) {
        for (size_t i = 0; i < text.size(); ++i) {
            const Style& style = styles[i];
            if (text[i] == U'\n') {
                // The break keeps its run's face so that an empty line gets that run's height.
                out.push_back({U'\n', nullptr, style.face, style.color, 0, 0, false});
                continue;
            }
            // The cast loses nothing here, as PlainLeftToRight lets through nothing above U+20CF.
            const ImFontGlyph* g = style.face.font->FindGlyph(static_cast<ImWchar>(text[i]));
            // A missing glyph must be skipped, not stored: BreakLines would take its null pointer
            // for a line break.
            if (!g) continue;
            out.push_back(
                {text[i], g, style.face, style.color, g->AdvanceX * style.face.scale, 0, false});
        }
        return out;
    }
    // Shaping can change the number of code points, so from here styles are reached through
    // `source`, which leads from a shaped position back to the decoded one.
    arabic::ShapedText shaped = arabic::Shape(text);
    // The `<=` lets a text that ends in a line break finish with an empty paragraph, which adds no
    // glyphs; `begin` then passes the size and the loop ends.
    for (size_t begin = 0; begin <= shaped.text.size();) {
        size_t end = shaped.text.find(U'\n', begin);
        if (end == std::u32string::npos) end = shaped.text.size();
        std::u32string_view paragraph(shaped.text.data() + begin, end - begin);
        const bool rtl = arabic::IsRightToLeft(paragraph);
        std::vector<uint8_t> levels = arabic::ResolveLevels(paragraph, rtl);
        for (size_t i = 0; i < paragraph.size(); ++i) {
            const Style& style = styles[shaped.source[begin + i]];
            // Paired signs such as brackets are swapped at odd levels, so that they still open and
            // close the right way when drawn right to left.
            char32_t cp = levels[i] % 2 ? arabic::Mirrored(paragraph[i]) : paragraph[i];
            if (arabic::IsInvisibleControl(cp)) continue;  // it has done its work in the levels
            const ImFontGlyph* g =
                style.face.font->FindGlyph(static_cast<ImWchar>(cp > 0xFFFF ? 0xFFFD : cp));
            if (!g) continue;
            out.push_back(
                {cp, g, style.face, style.color, g->AdvanceX * style.face.scale, levels[i], rtl});
        }
        if (end < shaped.text.size()) {
            const Style& style = styles[shaped.source[end]];
            out.push_back({U'\n', nullptr, style.face, style.color, 0, 0, rtl});
        }
        begin = end + 1;
    }
    return out;
}

// Size 14 with spacing 1 gives 14 * 1.17 = 16.38 pixels.
float LineHeight(const FontFace& f, float spacing) {
    return f.size * spacing * 1.17f;
}
float Ascent(const FontFace& f) {
    return f.font->Ascent * f.scale;
}

// Gives at least one line, even for no glyphs, and a text ending in a line break gets an empty
// last line. Wrapping needs both the setting and a width above 0.
std::vector<Line> BreakLines(const std::vector<Glyph>& glyphs, const TextSettings& s,
                             float wrapWidth, const FontFace& baseFace) {
    std::vector<Line> lines;
    Line line;
    size_t lastSpace = SIZE_MAX;
    // `end` closes this line and `next` starts the following one: a line break passes i and i + 1
    // so that the break belongs to neither, a wrap passes the same index twice.
    auto finish = [&](size_t end, size_t next) {
        line.end = end;
        line.width = 0;
        line.ascent = 0;
        line.height = 0;
        for (size_t i = line.begin; i < line.end; ++i)
            line.width += glyphs[i].advance;
        // Trailing spaces of a wrapped line do not count for alignment.
        line.drawnEnd = line.end;
        // A line of nothing but spaces ends up with width 0 and nothing to draw.
        for (; line.drawnEnd > line.begin && glyphs[line.drawnEnd - 1].cp == ' '; --line.drawnEnd)
            line.width -= glyphs[line.drawnEnd - 1].advance;
        // An empty line still looks at the glyph at its start, normally its own line break, to
        // take the height from that face.
        for (size_t i = line.begin; i < std::max(line.end, line.begin + 1) && i < glyphs.size();
             ++i) {
            line.ascent = std::max(line.ascent, Ascent(glyphs[i].face));
            line.height = std::max(line.height, LineHeight(glyphs[i].face, s.lineSpacing));
        }
        // Reached when an empty line has no glyph to look at, as for empty text or after a final
        // line break.
        if (line.height == 0) {
            line.ascent = Ascent(baseFace);
            line.height = LineHeight(baseFace, s.lineSpacing);
        }
        lines.push_back(line);
        line = Line{};
        line.begin = next;
        lastSpace = SIZE_MAX;
    };
    float x = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        if (!g.glyph) {
            finish(i, i + 1);
            x = 0;
            continue;
        }
        // Requiring i to be past the line's start leaves at least one glyph on each wrapped line,
        // so wrapping always moves on. Spaces never wrap; they hang over the edge and are trimmed.
        if (s.wordWrap && wrapWidth > 0 && x + g.advance > wrapWidth && i > line.begin &&
            g.cp != ' ') {
            if (lastSpace != SIZE_MAX && lastSpace > line.begin) {
                // The space stays on the line it ends. With advances of 10 and a width of 45, "ab
                // cde" overflows at 'd' (50): the first line is "ab", width 20, and the next
                // starts at 'c'.
                finish(lastSpace + 1, lastSpace + 1);
            } else {
                finish(i, i);  // one word wider than the rectangle: break inside it
            }
            x = 0;
            // Glyphs up to and including i now belong to the new line, so their advances are
            // counted again: 'c' and 'd' above give x = 20.
            for (size_t j = line.begin; j <= i; ++j)
                x += glyphs[j].advance;
            continue;
        }
        if (g.cp == ' ') lastSpace = i;
        x += g.advance;
    }
    finish(glyphs.size(), glyphs.size());
    return lines;
}

// Glyph indexes of a line in drawing order, left to right.
std::vector<size_t> VisualOrder(const std::vector<Glyph>& glyphs, const Line& line) {
    bool plain = true;
    // One right-to-left glyph is enough to need the full reordering; otherwise logical order is
    // already drawing order.
    for (size_t i = line.begin; i < line.drawnEnd && plain; ++i)
        plain = glyphs[i].level == 0 && !glyphs[i].rtlParagraph;
    if (plain) {
        std::vector<size_t> order(line.drawnEnd - line.begin);
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = line.begin + i;
        return order;
    }
    std::u32string text;
    std::vector<uint8_t> levels;
    bool rtl = false;
    // Trailing spaces are left out before reordering, since in a right-to-left line they would
    // land at the left edge and shift the text.
    for (size_t i = line.begin; i < line.drawnEnd; ++i) {
        text.push_back(glyphs[i].cp);
        levels.push_back(glyphs[i].level);
        rtl = glyphs[i].rtlParagraph;
    }
    std::vector<size_t> order = arabic::VisualOrder(text, std::move(levels), rtl);
    // The order comes back counted from the line's start, so it is moved to indexes into the whole
    // glyph list.
    for (size_t& i : order)
        i += line.begin;
    return order;
}

}  // namespace

TextLayoutResult TextLayout::Layout(Fonts& fonts, const std::vector<TextRun>& runs,
                                    const TextSettings& settings, Rect rect) {
    TextLayoutResult result;
    FontFace baseFace = fonts.Get(settings.family, FontStyle::Normal, settings.size);
    std::vector<Glyph> glyphs = Shape(fonts, runs, settings);
    std::vector<Line> lines = BreakLines(glyphs, settings, rect.width, baseFace);
    float total = 0;
    for (const Line& l : lines) {
        total += l.height;
        result.size.x = std::max(result.size.x, l.width);
    }
    result.size.y = total;
    result.lines = static_cast<int>(lines.size());
    Vec2 frac = AnchorFractions(settings.alignment);
    // The anchor fraction shares out the space left over: 100 high with 40 of text and a fraction
    // of 0.5 starts 30 down. Text taller than the rectangle makes this negative and sticks out;
    // nothing is clipped here.
    float y = rect.y + (rect.height - total) * frac.y;
    result.glyphs.reserve(glyphs.size());
    for (const Line& l : lines) {
        float x = rect.x + (rect.width - l.width) * frac.x;
        float baseline = y + l.ascent;
        for (size_t i : VisualOrder(glyphs, l)) {
            const Glyph& g = glyphs[i];
            const ImFontGlyph* fg = g.glyph;
            // Glyphs with nothing to draw, such as spaces, give no quad but still move x on below.
            if (fg && fg->Visible) {
                float sc = g.face.scale;
                // Glyph offsets count from the top of their own face, so each face is shifted to
                // meet the shared baseline: with a line ascent of 20, a face with ascent 12 starts
                // 8 lower.
                float top = baseline - Ascent(g.face);
                Rect r = Rect::MinMax(x + fg->X0 * sc, top + fg->Y0 * sc, x + fg->X1 * sc,
                                      top + fg->Y1 * sc);
                Rect uv = Rect::MinMax(fg->U0, fg->V0, fg->U1, fg->V1);
                result.glyphs.push_back({r, uv, g.color});
            }
            x += g.advance;
        }
        y += l.height;
    }
    return result;
}

// A wrap width of 0 measures without wrapping. Empty text measures 0 wide and one base line high.
Vec2 TextLayout::Measure(Fonts& fonts, const std::vector<TextRun>& runs,
                         const TextSettings& settings, float wrapWidth) {
    FontFace baseFace = fonts.Get(settings.family, FontStyle::Normal, settings.size);
    std::vector<Glyph> glyphs = Shape(fonts, runs, settings);
    std::vector<Line> lines = BreakLines(glyphs, settings, wrapWidth, baseFace);
    Vec2 size;
    for (const Line& l : lines) {
        size.x = std::max(size.x, l.width);
        size.y += l.height;
    }
    return size;
}

}  // namespace sf
