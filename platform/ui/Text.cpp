// Text elements (see Text.h).
#include "platform/ui/Text.h"

#include "platform/engine/Context.h"
#include "platform/gui/RichText.h"
#include "platform/gui/TextLayout.h"
#include "platform/gui/TextLayoutCache.h"
#include "platform/ui/Ui.h"

namespace sf {

namespace {
// Turns a text element's fields into a layout request, has the font service's layout cache lay it
// out, and either emits one quad per glyph or reports the size. Populate and PreferredSize both
// start from Request, so they share the same text and settings. Without a Ui service there are no
// fonts: nothing is drawn and the preferred size is empty.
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

TextRequest Text::Request(Vec2 box) const {
    TextRequest request;
    request.text = text;
    request.richText = richText;
    request.settings = SettingsOf(*this);
    request.box = box;
    return request;
}

void Text::Populate(UiMesh& mesh, Rect r) {
    Fonts* f = fonts();
    if (!f || text.empty()) return;
    TextRequest request = Request({r.width, r.height});
    request.base.color = Color32::From(color * tint);
    request.base.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    request.base.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    request.tagAlpha = (color * tint).a;
    // Laid out y down in a rectangle at the origin, then flipped into the element's frame.
    const TextLayoutResult& laid = f->layouts().Layout(*f, request);
    mesh.texture = f->texture();
    for (const GlyphQuad& g : laid.glyphs) {
        // The glyph's far edge in y-down layout becomes its lower edge here. With r.y 10 and
        // height 100, a glyph spanning 0 to 20 starts at 110 - 20 = 90 and reaches up to 110.
        Rect up(r.x + g.rect.x, r.yMax() - g.rect.yMax(), g.rect.width, g.rect.height);
        mesh.AddQuad(up, g.uv, g.color.ToColor());
    }
}

Vec2 Text::PreferredSize(float width) {
    Fonts* f = fonts();
    if (!f) return {};
    TextRequest request = Request({width, 0});
    // No width means no limit to wrap at. The change is to the request, so the element's own
    // wordWrap stays as set.
    if (width <= 0) request.settings.wordWrap = false;
    return f->layouts().Layout(*f, request).size;
}

}  // namespace sf
