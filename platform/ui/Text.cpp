// Text elements (see Text.h).
#include "platform/ui/Text.h"

#include "platform/engine/Context.h"
#include "platform/gui/RichText.h"
#include "platform/gui/TextLayout.h"
#include "platform/ui/Ui.h"

namespace sf {

namespace {
TextSettings SettingsOf(const Text& t) {
    TextSettings s;
    if (!t.font.empty()) s.family = t.font;
    s.size = static_cast<float>(t.fontSize > 0 ? t.fontSize : 14);
    s.alignment = t.alignment;
    s.wordWrap = t.wordWrap;
    s.lineSpacing = t.lineSpacing;
    return s;
}
}  // namespace

Fonts* Text::fonts() {
    Ui* ui = context().GetService<Ui>();
    return ui ? &ui->fonts() : nullptr;
}

void Text::Populate(UiMesh& mesh, Rect r) {
    Fonts* f = fonts();
    if (!f || text.empty()) return;
    TextRun base;
    base.color = Color32::From(color * tint);
    base.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    base.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    auto runs = richText ? rich::Parse(text, base) : rich::Plain(text, base);
    float alpha = (color * tint).a;
    if (richText)
        for (TextRun& run : runs)
            run.color.a = static_cast<uint8_t>(run.color.a * alpha);
    // Laid out y down in a rectangle at the origin, then flipped into the element's frame.
    TextLayoutResult laid =
        TextLayout::Layout(*f, runs, SettingsOf(*this), Rect(0, 0, r.width, r.height));
    mesh.texture = f->texture();
    for (const GlyphQuad& g : laid.glyphs) {
        Rect up(r.x + g.rect.x, r.yMax() - g.rect.yMax(), g.rect.width, g.rect.height);
        mesh.AddQuad(up, g.uv, g.color.ToColor());
    }
}

Vec2 Text::PreferredSize(float width) {
    Fonts* f = fonts();
    if (!f) return {};
    auto runs = richText ? rich::Parse(text, {}) : rich::Plain(text, {});
    TextSettings s = SettingsOf(*this);
    if (width <= 0) s.wordWrap = false;
    return TextLayout::Measure(*f, runs, s, width);
}

}  // namespace sf
