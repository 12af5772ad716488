// Text layout (see TextLayout.h).
#include "platform/gui/TextLayout.h"

#include <imgui.h>

#include <algorithm>

#include "platform/gui/Utf8.h"

namespace sf {

namespace {

struct Glyph {
    char32_t cp;
    const ImFontGlyph* glyph;  // nullptr for a line break
    FontFace face;
    Color32 color;
    float advance;
};

struct Line {
    size_t begin = 0, end = 0;  // glyph range
    float width = 0, ascent = 0, height = 0;
};

FontStyle FaceOf(const TextRun& run) {
    if (run.bold && run.italic) return FontStyle::BoldAndItalic;
    if (run.bold) return FontStyle::Bold;
    return run.italic ? FontStyle::Italic : FontStyle::Normal;
}

std::vector<Glyph> Shape(Fonts& fonts, const std::vector<TextRun>& runs, const TextSettings& s) {
    std::vector<Glyph> out;
    for (const TextRun& run : runs) {
        FontFace face = fonts.Get(s.family, FaceOf(run), run.size > 0 ? run.size : s.size);
        for (size_t pos = 0; pos < run.text.size();) {
            char32_t cp = utf8::Next(run.text, pos);
            if (cp == '\r') continue;
            if (cp == '\n') {
                out.push_back({cp, nullptr, face, run.color, 0});
                continue;
            }
            if (cp == '\t') cp = ' ';
            const ImFontGlyph* g =
                face.font->FindGlyph(static_cast<ImWchar>(cp > 0xFFFF ? 0xFFFD : cp));
            if (!g) continue;
            out.push_back({cp, g, face, run.color, g->AdvanceX * face.scale});
        }
    }
    return out;
}

float LineHeight(const FontFace& f, float spacing) {
    return f.size * spacing * 1.17f;
}
float Ascent(const FontFace& f) {
    return f.font->Ascent * f.scale;
}

std::vector<Line> BreakLines(const std::vector<Glyph>& glyphs, const TextSettings& s,
                             float wrapWidth, const FontFace& baseFace) {
    std::vector<Line> lines;
    Line line;
    size_t lastSpace = SIZE_MAX;
    auto finish = [&](size_t end, size_t next) {
        line.end = end;
        line.width = 0;
        line.ascent = 0;
        line.height = 0;
        for (size_t i = line.begin; i < line.end; ++i)
            line.width += glyphs[i].advance;
        // Trailing spaces of a wrapped line do not count for alignment.
        for (size_t i = line.end; i > line.begin && glyphs[i - 1].cp == ' '; --i)
            line.width -= glyphs[i - 1].advance;
        for (size_t i = line.begin; i < std::max(line.end, line.begin + 1) && i < glyphs.size();
             ++i) {
            line.ascent = std::max(line.ascent, Ascent(glyphs[i].face));
            line.height = std::max(line.height, LineHeight(glyphs[i].face, s.lineSpacing));
        }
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
        if (s.wordWrap && wrapWidth > 0 && x + g.advance > wrapWidth && i > line.begin &&
            g.cp != ' ') {
            if (lastSpace != SIZE_MAX && lastSpace > line.begin) {
                finish(lastSpace + 1, lastSpace + 1);
            } else {
                finish(i, i);  // one word wider than the rectangle: break inside it
            }
            x = 0;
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
    float y = rect.y + (rect.height - total) * frac.y;
    result.glyphs.reserve(glyphs.size());
    for (const Line& l : lines) {
        float x = rect.x + (rect.width - l.width) * frac.x;
        float baseline = y + l.ascent;
        for (size_t i = l.begin; i < l.end; ++i) {
            const Glyph& g = glyphs[i];
            const ImFontGlyph* fg = g.glyph;
            if (fg && fg->Visible) {
                float sc = g.face.scale;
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
