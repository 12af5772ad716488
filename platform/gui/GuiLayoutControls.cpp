// The automatic-layout forms of the immediate-mode controls (see Gui.h): each asks the layout
// for a rectangle and draws the control there.
#include <imgui.h>
#include <imgui_internal.h>

#include "platform/gui/Gui.h"

namespace sf {

// Connects the automatic layout to the controls that take a rectangle: each control picks its
// style, measures its text, gets a rectangle from layout_ and passes it on. Groups draw their
// background as they open, so that it lies behind the children. Areas and scroll views open a
// drawing area first and a layout area inside it, and close them in reverse, with the area's
// `layout` flag recording that there is a layout to close. The last two functions measure text for
// a style on its own.
void Gui::LayoutLabel(std::string_view text, const GuiStyle* style, GuiLayoutOptions options) {
    const GuiStyle& st = Resolve(style, skin.label);
    Vec2 natural = CalcSize(st, text);
    // Wrapped text needs its final width before its height can be measured, hence the callback;
    // other text takes its natural size.
    Rect r = st.wordWrap ? layout_.GetWrappedRect(natural.x, st, options,
                                                  [&](float w) { return CalcHeight(st, text, w); })
                         : layout_.GetRect(natural, st, options, true);
    Label(r, text, style);
}

void Gui::LayoutBox(std::string_view text, const GuiStyle* style, GuiLayoutOptions options) {
    const GuiStyle& st = Resolve(style, skin.box);
    Box(layout_.GetRect(CalcSize(st, text), st, options, true), text, style);
}

bool Gui::LayoutButton(std::string_view text, const GuiStyle* style, GuiLayoutOptions options) {
    const GuiStyle& st = Resolve(style, skin.button);
    return Button(layout_.GetRect(CalcSize(st, text), st, options, true), text, style);
}

bool Gui::LayoutToggle(bool value, std::string_view text, const GuiStyle* style,
                       GuiLayoutOptions options) {
    const GuiStyle& st = Resolve(style, skin.toggle);
    return Toggle(layout_.GetRect(CalcSize(st, text), st, options, true), value, text, style);
}

std::string Gui::LayoutTextField(std::string_view text, int maxLength, const GuiStyle* style,
                                 GuiLayoutOptions options) {
    const GuiStyle& st = Resolve(style, skin.textField);
    // An empty text is measured as one space, so the field's size still comes from a line of text.
    Vec2 size = CalcSize(st, text.empty() ? std::string_view(" ") : text);
    return TextField(layout_.GetRect(size, st, options, true), text, maxLength, style);
}

float Gui::LayoutHorizontalSlider(float value, float left, float right, GuiLayoutOptions options) {
    const GuiStyle& st = skin.horizontalSlider;
    // A fixed height of 12 gives a rectangle 16 high; 50 is the width when nothing stretches or
    // sets it.
    Vec2 size(50, std::max(st.fixedHeight, 12.0f) + 4);
    GuiStyle sized = st;
    // Cleared on a copy, since GetRect would otherwise put the style's fixed height in place of
    // the one just computed.
    sized.fixedHeight = 0;
    return HorizontalSlider(layout_.GetRect(size, sized, options, true), value, left, right);
}

void Gui::Space(float pixels) {
    layout_.Space(pixels);
}
void Gui::FlexibleSpace() {
    layout_.FlexibleSpace();
}

void Gui::BeginHorizontal(const GuiStyle* style, GuiLayoutOptions options) {
    Rect r = layout_.BeginGroup(true, style, options);
    // The size is last pass's until the group ends; good enough for a steady background.
    if (style && inPass_) {
        MakeCurrent();
        DrawBackground(ToScreen(r), *style, style->normal);
    }
}
void Gui::EndHorizontal() {
    layout_.EndGroup();
}

void Gui::BeginVertical(const GuiStyle* style, GuiLayoutOptions options) {
    // On a column's first pass no size is cached, so the background has no height unless an option
    // gives one.
    Rect r = layout_.BeginGroup(false, style, options);
    if (style && inPass_) {
        MakeCurrent();
        DrawBackground(ToScreen(r), *style, style->normal);
    }
}
void Gui::EndVertical() {
    layout_.EndGroup();
}

Vec2 Gui::LayoutBeginScrollView(Vec2 scroll, bool alwaysHorizontal, bool alwaysVertical,
                                GuiLayoutOptions options) {
    GuiStyle st;
    Rect r = layout_.GetRect({100, 100}, st, options, true);
    // The view is passed empty because the content's extent is known only at the end.
    Vec2 now = BeginScrollView(r, scroll, Rect(), alwaysHorizontal, alwaysVertical);
    if (!inPass_) return now;
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    // The inner rectangle leaves out the scrollbars, so content is laid out in the width that can
    // be seen.
    float visibleW = w->InnerRect.GetWidth(), visibleH = w->InnerRect.GetHeight();
    layout_.BeginArea(area().key * 7 + 3, Rect(0, 0, visibleW, visibleH));
    area().layout = true;
    return now;
}

void Gui::LayoutEndScrollView() {
    if (!inPass_ || areas_.size() < 2) return;
    MakeCurrent();
    if (area().layout) {
        Vec2 extent = layout_.EndArea();
        // Moving the cursor alone does not enlarge an ImGui window's content; the empty item
        // submitted at the far corner does, and that sets the scroll range.
        ImGui::SetCursorPos(ImVec2(extent.x, extent.y));
        ImGui::Dummy(ImVec2(0, 0));
    }
    EndScrollView();
}

void Gui::BeginArea(Rect rect) {
    BeginGroup(rect);
    if (!inPass_) return;
    layout_.BeginArea(area().key, Rect(0, 0, rect.width, rect.height));
    area().layout = true;
}

void Gui::EndArea() {
    if (!inPass_ || areas_.size() < 2) return;
    if (area().layout) layout_.EndArea();
    EndGroup();
}

// Measuring from a style alone: the current context's GUI fonts, else a rough estimate.
Vec2 GuiStyle::CalcSize(std::string_view text) const {
    if (Gui* gui = Gui::Current()) return gui->CalcSize(*this, text);
    // Ten bytes at the fallback size of 14 are taken as 10 * 14 * 0.55 = 77 wide, plus padding.
    float size = fontSize > 0 ? static_cast<float>(fontSize) : 14.0f;
    return {text.size() * size * 0.55f + padding.horizontal(), size * 1.17f + padding.vertical()};
}

float GuiStyle::CalcHeight(std::string_view text, float width) const {
    if (Gui* gui = Gui::Current()) return gui->CalcHeight(*this, text, width);
    // Without a context the width is ignored and the text counts as one line.
    return CalcSize(text).y;
}

}  // namespace sf
