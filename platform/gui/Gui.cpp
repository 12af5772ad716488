// Immediate-mode GUI on Dear ImGui (see Gui.h). ImGui supplies windows, ids, hover and press
// logic, text editing, sliders and scrolling; the look (styles, rich text, fonts) is ours and
// is drawn into ImGui's draw lists, which EndGui copies onto the 2D canvas.
#include "platform/gui/Gui.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "platform/engine/Context.h"
#include "platform/engine/SmallSort.h"
#include "platform/gui/NineSlice.h"
#include "platform/gui/TextLayout.h"
#include "platform/gui/TextLayoutCache.h"
#include "platform/gui/Utf8.h"

namespace sf {

namespace {

// Position, size and look come from the caller and from DrawBackground, so ImGui's own title,
// moving, scrolling and background are off. Clicking must not raise a window either, since EndGui
// orders them by depth.
constexpr ImGuiWindowFlags kWindowFlags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
    ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoBackground |
    ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
// In bytes, terminator included, for a field without a length limit. A longer text handed in by
// the caller still gets a buffer that holds it.
constexpr size_t kUnlimitedFieldBytes = 4096;
constexpr float kMinDeltaTime = 1.0f / 10000.0f;  // ImGui aborts on a zero frame time

ImVec2 V(Vec2 v) {
    return {v.x, v.y};
}
ImU32 U32(Color c) {
    Color32 k = Color32::From(c);
    return IM_COL32(k.r, k.g, k.b, k.a);
}
Color Mul(Color a, Color b) {
    return a * b;
}
// Multiplies the alpha instead of replacing it, so fades add up: 0.5 faded by 0.5 gives 0.25.
Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, c.a * a};
}

// Joins the text of the parsed runs, so FindControl compares captions without their markup.
std::string PlainCaption(std::string_view text) {
    std::string out;
    for (const TextRun& run : rich::Parse(text, TextRun{}))
        out += run.text;
    return out;
}

// ImGui calls this after each edit. The limit counts code points while the buffer counts bytes, so
// the buffer's size can't enforce it: with a limit of 3, "abğd" has 4 code points in 5 bytes,
// "abğ" is kept and 1 byte is deleted from offset 4.
int CapCallback(ImGuiInputTextCallbackData* data) {
    int max = *static_cast<int*>(data->UserData);
    std::string_view text(data->Buf, static_cast<size_t>(data->BufTextLen));
    if (max > 0 && utf8::CountCodePoints(text) > static_cast<size_t>(max)) {
        size_t keep = utf8::Truncate(text, static_cast<size_t>(max)).size();
        data->DeleteChars(static_cast<int>(keep), data->BufTextLen - static_cast<int>(keep));
    }
    return 0;
}

}  // namespace

// The fonts are made before the ImGui context because the context is created on their atlas. It
// shares that atlas and does not own it.
Gui::Gui(Context& context, Canvas2D& canvas, PointerFeed& feed)
    : context_(context), canvas_(canvas), feed_(feed), fonts_(std::make_unique<Fonts>()) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    imgui_ = ImGui::CreateContext(fonts_->atlas());
    ImGuiIO& io = ImGui::GetIO();
    // Without file names ImGui saves no window settings to disk and has no default log file.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigInputTextCursorBlink = false;
    const ImGuiKey keys[] = {ImGuiKey_Backspace, ImGuiKey_Delete,    ImGuiKey_Enter,
                             ImGuiKey_Escape,    ImGuiKey_LeftArrow, ImGuiKey_RightArrow,
                             ImGuiKey_Home,      ImGuiKey_End,       ImGuiKey_Tab};
    // Slots 1 to 9 of KeysDown stand for these keys, and BeginGui sets slot GuiKey + 1. The order
    // of the list above must therefore follow the values of GuiKey: value 0 lands in slot 1, which
    // is Backspace.
    for (int i = 0; i < 9; ++i)
        io.KeyMap[keys[i]] = i + 1;
    ImGuiStyle& st = ImGui::GetStyle();
    // Padding, borders and spacing are zero so that items sit exactly on the rectangles given by
    // the caller.
    st.WindowPadding = ImVec2(0, 0);
    st.WindowBorderSize = 0;
    st.ChildBorderSize = 0;
    st.FrameBorderSize = 0;
    st.WindowRounding = st.ChildRounding = st.FrameRounding = st.GrabRounding = 0;
    st.ItemSpacing = ImVec2(0, 0);
    st.ScrollbarSize = 14;
    st.GrabMinSize = 12;
    // The same half alpha that the drawing code here applies when `enabled` is false.
    st.DisabledAlpha = 0.5f;
    ImGui::SetCurrentContext(previous);
}

// An open frame is ended before its context goes. The context is destroyed in the body, while
// fonts_ still holds the atlas it uses.
Gui::~Gui() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    if (inPass_) {
        ImGui::SetCurrentContext(imgui_);
        ImGui::EndFrame();
    }
    ImGui::DestroyContext(imgui_);
    // The context that was current is put back unless it is the one just destroyed.
    if (previous != imgui_) ImGui::SetCurrentContext(previous);
}

// Gives null when no Context is current, so callers have to check.
Gui* Gui::Current() {
    Context* c = Context::Current();
    return c ? c->GetService<Gui>() : nullptr;
}

// ImGui keeps its current context in one global pointer, which other code may have changed since
// the last call.
void Gui::MakeCurrent() const {
    ImGui::SetCurrentContext(imgui_);
}

// ---------------------------------------------------------------------------------------------
// The pass

void Gui::BeginGui() {
    // A second call within a pass changes nothing.
    if (inPass_) return;
    // Has to come before NewFrame, which locks the atlas; later in the pass the sizes asked for
    // could not be baked.
    fonts_->Update();
    MakeCurrent();
    feed_.Sync(context_.time.frameCount());
    const PointerFrame& p = feed_.current();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = V(canvas_.size());
    io.DeltaTime = std::max(context_.time.unscaledDeltaTime(), kMinDeltaTime);
    // ImGui takes -FLT_MAX as "no mouse", so nothing is hovered without a pointer.
    io.MousePos = p.hasPointer ? V(p.position) : ImVec2(-FLT_MAX, -FLT_MAX);
    io.MouseDown[0] = p.down;
    io.MouseWheel = p.scroll;
    // The key states are built anew from this frame's list, so a key missing from it counts as
    // released.
    std::memset(io.KeysDown, 0, sizeof(io.KeysDown));
    for (GuiKey k : p.keys)
        io.KeysDown[static_cast<int>(k) + 1] = true;
    if (!p.text.empty()) io.AddInputCharactersUTF8(p.text.c_str());

    ImGui::NewFrame();
    inPass_ = true;
    // The caller's drawing state starts fresh, so a tint or a disabled state left by the last pass
    // does not carry over.
    depth = 0;
    color = contentColor = backgroundColor = Color::white();
    enabled = true;
    windows_.clear();
    blockRects_.clear();
    recordedNow_.clear();
    namedIds_.clear();
    areaSerial_ = 0;

    // Controls outside any window live in a transparent window over the whole screen, kept
    // behind every real window.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(V(canvas_.size()));
    ImGui::Begin("##screen", nullptr, kWindowFlags);
    // The greatest depth puts this window first in the order of EndGui, which then raises the
    // others over it.
    windows_.push_back({ImGui::GetCurrentWindow(), INT32_MAX, 0, {}});
    // The bottom of the area stack. EndGroup and EndScrollView refuse to pop it, so ToScreen has
    // an area to read for the whole pass.
    areas_.push_back({{0, 0}, Rect(0, 0, canvas_.size().x, canvas_.size().y), 0, true, 1});
    layout_.BeginArea(1, Rect(0, 0, canvas_.size().x, canvas_.size().y));
}

// Closes the layout, then the screen window, and only then sorts and renders. The buffers for the
// next pass are swapped last, once the draw data has been copied.
void Gui::EndGui() {
    if (!inPass_) return;
    MakeCurrent();
    while (layout_.active())
        layout_.EndArea();  // also closes groups a caller left open
    areas_.clear();
    ImGui::End();
    // Lower depth on top: bring windows to the front from the deepest to the shallowest.
    SmallStableSort(windows_.begin(), windows_.end(),
                    [](const WindowEntry& a, const WindowEntry& b) { return a.depth > b.depth; });
    // Each window goes to the very front in turn, so the last one ends on top: depths 0, 5 and 1
    // are raised as 5, 1, 0, after the screen window.
    for (const WindowEntry& w : windows_)
        ImGui::BringWindowToDisplayFront(static_cast<ImGuiWindow*>(w.window));
    // The draw data belongs to ImGui and lasts until the next NewFrame, so it is copied to the
    // canvas right away.
    ImGui::Render();
    ConvertDrawData();
    inPass_ = false;
    // The draw commands hold raw texture pointers, so their owners may be let go only after the
    // conversion.
    passTextures_.clear();
    // Queries read the lists of the last finished pass, so they see complete ones while the next
    // pass fills its own.
    blockRectsLast_.swap(blockRects_);
    namedIdsLast_.swap(namedIds_);
    // With recording off, the controls recorded last stay available.
    if (recording_) recordedLast_.swap(recordedNow_);
    // A request made after its field was drawn applies in the next pass.
    focusPending_.swap(focusRequest_);
    // After the swap this holds the name that was pending during this pass. Clearing it drops a
    // request that no field has answered, instead of keeping it for good.
    focusRequest_.clear();
}

// Hands each draw command to the canvas as a triangle list with its own vertices, texture and clip
// rectangle. User callbacks and empty commands are left out.
void Gui::ConvertDrawData() {
    ImDrawData* data = ImGui::GetDrawData();
    if (!data) return;
    auto atlas = fonts_->texture();
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            const ImDrawIdx* idx = list->IdxBuffer.Data + cmd.IdxOffset;
            // The commands of a list share one vertex buffer, so the span this one uses is found
            // first and only that is copied. With VtxOffset 100 and indices 4, 5, 6 the span is
            // 104 to 106: three vertices, with the indices rebased to 0, 1, 2.
            uint32_t lo = UINT32_MAX, hi = 0;
            for (unsigned i = 0; i < cmd.ElemCount; ++i) {
                uint32_t v = cmd.VtxOffset + idx[i];
                lo = std::min(lo, v), hi = std::max(hi, v);
            }
            // Checked before the copy: an index beyond the buffer drops the whole command.
            if (hi >= static_cast<uint32_t>(list->VtxBuffer.Size)) continue;
            vertexScratch_.clear();
            for (uint32_t v = lo; v <= hi; ++v) {
                const ImDrawVert& src = list->VtxBuffer[static_cast<int>(v)];
                // ImGui packs red into the lowest byte and alpha into the highest: 0x80FF0000
                // unpacks to blue 255 at alpha 128.
                ImU32 c = src.col;
                vertexScratch_.push_back(
                    {{src.pos.x, src.pos.y},
                     {src.uv.x, src.uv.y},
                     Color32(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, c >> 24)});
            }
            indexScratch_.clear();
            for (unsigned i = 0; i < cmd.ElemCount; ++i)
                indexScratch_.push_back(cmd.VtxOffset + idx[i] - lo);
            std::shared_ptr<Texture> texture;
            // The pointer from the draw list serves only as a key here. The owning pointer comes
            // from the fonts or from passTextures_; when neither knows it, the triangles go out
            // without a texture.
            auto* id = static_cast<const Texture*>(cmd.TextureId);
            if (atlas && id == atlas.get()) {
                texture = atlas;
            } else if (auto it = passTextures_.find(id); it != passTextures_.end()) {
                texture = it->second;
            }
            Rect clip =
                Rect::MinMax(cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w);
            canvas_.DrawTriangles(vertexScratch_.data(), vertexScratch_.size(),
                                  indexScratch_.data(), indexScratch_.size(), std::move(texture),
                                  clip);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Helpers

Rect Gui::ToScreen(Rect r) const {
    // Reads the innermost area, which exists only during a pass; the controls check inPass_ before
    // they get here.
    const Area& a = areas_.back();
    return {r.x + a.origin.x, r.y + a.origin.y, r.width, r.height};
}

// The id is hashed from the ImGui window and the area's running number, so a control is recognised
// by its place in the order of calls. Leaving one out in some pass shifts the ids of those after
// it in the same area.
unsigned Gui::NextId() {
    return ImGui::GetCurrentWindow()->GetID(area().counter++);
}

// Returns first so that captions are parsed only while recording. The stored state is true when
// the GUI is enabled and `on` is; Toggle passes its value there.
void Gui::Record(GuiControlKind kind, Rect screen, std::string_view caption, bool on) {
    if (!recording_) return;
    recordedNow_.push_back({kind, screen, PlainCaption(caption), enabled && on, nextName_});
}

void Gui::RecordPointerControl(GuiControlKind kind, Rect screen, std::string_view caption,
                               bool on) {
    Record(kind, screen, caption, on);
    // A control scrolled or cut out of its area's clip must not block the pointer for what lies
    // beneath.
    if (area().clip.Overlaps(screen)) blockRects_.push_back(screen);
    // A name belongs to one control, so it is dropped once that control has been recorded.
    nextName_.clear();
}

std::string Gui::Family(const GuiStyle& style) const {
    return style.font.empty() ? skin.font : style.font;
}
// The style's size comes first, then the skin's, then 14.
float Gui::FontSize(const GuiStyle& style) const {
    return static_cast<float>(style.fontSize > 0 ? style.fontSize
                                                 : (skin.fontSize > 0 ? skin.fontSize : 14));
}

// Draw lists store a raw pointer; this shared one keeps the texture alive until EndGui has
// converted them.
void Gui::KeepTexture(const std::shared_ptr<Texture>& texture) {
    if (texture) passTextures_[texture.get()] = texture;
}

// Held comes before hovered, and hovered before on. A state counts only if it has a background or
// a visible fill, so a style with just a normal look stays normal throughout, text colour
// included.
const GuiStyleState& Gui::StateFor(const GuiStyle& style, bool hovered, bool held, bool on) const {
    if (held && (style.active.background || style.active.fill.a > 0)) return style.active;
    if (hovered && (style.hover.background || style.hover.fill.a > 0)) return style.hover;
    if (on && (style.onNormal.background || style.onNormal.fill.a > 0)) return style.onNormal;
    return style.normal;
}

void Gui::DrawImage(Rect s, const std::shared_ptr<Texture>& texture, Rect uv, Color tint) {
    if (!texture) return;
    KeepTexture(texture);
    ImGui::GetWindowDrawList()->AddImage(static_cast<ImTextureID>(texture.get()), V(s.position()),
                                         ImVec2(s.xMax(), s.yMax()), ImVec2(uv.x, uv.y),
                                         ImVec2(uv.xMax(), uv.yMax()), U32(tint));
}

void Gui::DrawBackground(Rect s, const GuiStyle& style, const GuiStyleState& state) {
    Color tint = WithAlpha(Mul(backgroundColor, color), enabled ? 1.0f : 0.5f);
    // Label passes its hover state without asking StateFor. If that state has no look of its own,
    // the normal background is drawn while the text still takes the hover colour.
    const GuiStyleState& look = state.background || state.fill.a > 0 ? state : style.normal;
    if (look.background) {
        Vec2 size(static_cast<float>(look.background->width()),
                  static_cast<float>(look.background->height()));
        for (const SlicePiece& p : NineSlice(s, style.border, size))
            DrawImage(p.rect, look.background, p.uv, tint);
    } else if (look.fill.a > 0) {
        ImGui::GetWindowDrawList()->AddRectFilled(V(s.position()), ImVec2(s.xMax(), s.yMax()),
                                                  U32(Mul(look.fill, tint)));
    }
}

// The layout gets the size of the padded box but not its position, and the glyphs are moved into
// place here. The same text can so be reused from the cache wherever it is drawn.
void Gui::DrawText(Rect s, std::string_view text, const GuiStyle& style, const GuiStyleState& state,
                   float alphaScale) {
    if (text.empty()) return;
    // State, content and overall tint are multiplied, alpha included: a text at alpha 0.8 is drawn
    // at 0.4 while disabled.
    Color base = WithAlpha(Mul(Mul(state.textColor, contentColor), color),
                           alphaScale * (enabled ? 1.0f : 0.5f));
    TextRun baseRun;
    baseRun.color = Color32::From(base);
    baseRun.bold =
        style.fontStyle == FontStyle::Bold || style.fontStyle == FontStyle::BoldAndItalic;
    baseRun.italic =
        style.fontStyle == FontStyle::Italic || style.fontStyle == FontStyle::BoldAndItalic;
    TextRequest request;
    request.text = text;
    request.richText = style.richText;
    request.base = baseRun;
    // Colours from tags keep the tint's alpha so a faded label fades its coloured words.
    request.tagAlpha = base.a;
    request.settings.family = Family(style);
    request.settings.size = FontSize(style);
    request.settings.alignment = style.alignment;
    request.settings.wordWrap = style.wordWrap;
    Rect content = style.padding.Remove(s);
    request.box = {content.width, content.height};
    const TextLayoutResult& laid = fonts_->layouts().Layout(*fonts_, request);
    const Vec2 at = content.position();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The last argument intersects with the clip already set, so text can't show outside the
    // surrounding window or group.
    if (style.clipping) dl->PushClipRect(V(s.position()), ImVec2(s.xMax(), s.yMax()), true);
    // Glyph quads use the atlas, which is the draw list's texture outside of images.
    dl->PushTextureID(static_cast<ImTextureID>(fonts_->texture().get()));
    // Six indices and four vertices per glyph, exactly what PrimRectUV writes below without
    // growing the buffers. The reservation and the loop must count the same glyphs.
    dl->PrimReserve(static_cast<int>(laid.glyphs.size()) * 6,
                    static_cast<int>(laid.glyphs.size()) * 4);
    for (const GlyphQuad& g : laid.glyphs) {
        dl->PrimRectUV(ImVec2(at.x + g.rect.x, at.y + g.rect.y),
                       ImVec2(at.x + g.rect.xMax(), at.y + g.rect.yMax()), ImVec2(g.uv.x, g.uv.y),
                       ImVec2(g.uv.xMax(), g.uv.yMax()),
                       IM_COL32(g.color.r, g.color.g, g.color.b, g.color.a));
    }
    dl->PopTextureID();
    if (style.clipping) dl->PopClipRect();
}

// An item wholly outside the clip is refused by ItemAdd and can't be pressed. A disabled one is
// still registered with ImGui but reports neither hover nor press.
bool Gui::ButtonBehavior(Rect s, unsigned id, bool& hovered, bool& held) {
    hovered = held = false;
    ImRect bb(s.x, s.y, s.xMax(), s.yMax());
    if (!ImGui::ItemAdd(bb, id)) return false;
    if (!enabled) return false;
    return ImGui::ButtonBehavior(bb, id, &hovered, &held);
}

// ---------------------------------------------------------------------------------------------
// Controls

Rect Gui::Window(int id, Rect rect, const std::function<void(int)>& draw, std::string_view title,
                 const GuiStyle* style) {
    // Outside a pass `draw` is not called and the rectangle comes back unchanged.
    if (!inPass_) return rect;
    MakeCurrent();
    const GuiStyle& st = Resolve(style, skin.window);
    // ImGui finds a window again by its name, so the same id keeps the same window from pass to
    // pass.
    std::string name = "##window" + std::to_string(id);
    ImGui::SetNextWindowPos(V(rect.position()));
    // ImGui reads a size of 0 as "fit to the content", so both sides are kept at 1 or more.
    ImGui::SetNextWindowSize(ImVec2(std::max(rect.width, 1.0f), std::max(rect.height, 1.0f)));
    ImGui::Begin(name.c_str(), nullptr, kWindowFlags);
    // The depth is read before the content is drawn; changing it inside `draw` affects later
    // windows, not this one.
    windows_.push_back({ImGui::GetCurrentWindow(), depth, static_cast<int>(windows_.size()), rect});
    // The whole window blocks the pointer, not just the controls in it.
    blockRects_.push_back(rect);
    DrawBackground(rect, st, st.normal);
    DrawText(rect, title, st, st.normal);
    Record(GuiControlKind::Window, rect, title);
    // Rectangles inside the window count from its top left corner. The key comes from a serial
    // that restarts with each pass, so it repeats as long as areas are opened in the same order.
    areas_.push_back({rect.position(), rect, 0, false, static_cast<uint64_t>(++areaSerial_) * 977});
    // Laid out controls start inside the padding, unlike those placed by hand, which count from
    // the corner.
    layout_.BeginArea(area().key, st.padding.Remove(Rect(0, 0, rect.width, rect.height)));
    if (draw) draw(id);
    layout_.EndArea();
    areas_.pop_back();
    // The callback may have made another ImGui context current, and End must reach the one Begin
    // was called on.
    MakeCurrent();
    ImGui::End();
    return rect;
}

// Takes no id and blocks no pointer, so adding a label does not shift the ids of the controls
// after it.
void Gui::Label(Rect rect, std::string_view text, const GuiStyle* style) {
    if (!inPass_) return;
    MakeCurrent();
    const GuiStyle& st = Resolve(style, skin.label);
    Rect s = ToScreen(rect);
    // The window test keeps a label under another window from lighting up; the flag lets it do so
    // while some control is held.
    bool hovered = feed_.current().hasPointer && s.Contains(feed_.current().position) &&
                   ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    const GuiStyleState& state = hovered ? st.hover : st.normal;
    DrawBackground(s, st, state);
    DrawText(s, text, st, state);
    Record(GuiControlKind::Label, s, text);
    nextName_.clear();
}

// Like a label it takes no id and lets the pointer through, but it has no hover look.
void Gui::Box(Rect rect, std::string_view text, const GuiStyle* style) {
    if (!inPass_) return;
    MakeCurrent();
    const GuiStyle& st = Resolve(style, skin.box);
    Rect s = ToScreen(rect);
    DrawBackground(s, st, st.normal);
    DrawText(s, text, st, st.normal);
    Record(GuiControlKind::Box, s, text);
    nextName_.clear();
}

// The id is taken even when the control turns out to be clipped or disabled, so the ids after it
// stay the same.
Gui::Click Gui::ClickAt(Rect rect) {
    MakeCurrent();
    Click c;
    c.screen = ToScreen(rect);
    c.pressed = ButtonBehavior(c.screen, NextId(), c.hovered, c.held);
    return c;
}

// True in the pass where the mouse is released over the button after being pressed on it, which is
// ImGui's default for buttons.
bool Gui::Button(Rect rect, std::string_view text, const GuiStyle* style) {
    if (!inPass_) return false;
    const GuiStyle& st = Resolve(style, skin.button);
    Click click = ClickAt(rect);
    const Rect& s = click.screen;
    const GuiStyleState& state = StateFor(st, click.hovered, click.held, false);
    DrawBackground(s, st, state);
    DrawText(s, text, st, state);
    RecordPointerControl(GuiControlKind::Button, s, text);
    return click.pressed;
}

bool Gui::Button(Rect rect, const std::shared_ptr<Texture>& image, const GuiStyle* style) {
    if (!inPass_) return false;
    const GuiStyle& st = Resolve(style, skin.button);
    Click click = ClickAt(rect);
    const Rect& s = click.screen;
    DrawBackground(s, st, StateFor(st, click.hovered, click.held, false));
    if (image && image->width() > 0 && image->height() > 0) {
        // The picture fits inside the padding, keeping its aspect.
        Rect c = st.padding.Remove(s);
        // The smaller ratio fits both sides: a 64x32 picture in 40x40 gets min(0.625, 1.25), so it
        // is drawn 40x25 with 7.5 px free above and below.
        float k = std::min(c.width / image->width(), c.height / image->height());
        Vec2 size(image->width() * k, image->height() * k);
        Rect r(c.x + (c.width - size.x) / 2, c.y + (c.height - size.y) / 2, size.x, size.y);
        DrawImage(r, image, {0, 0, 1, 1},
                  WithAlpha(Mul(contentColor, color), enabled ? 1.0f : 0.5f));
    }
    // Without text, the picture's name serves as the caption to find the button by.
    RecordPointerControl(GuiControlKind::Button, s, image ? image->name() : std::string());
    return click.pressed;
}

bool Gui::Toggle(Rect rect, bool value, std::string_view text, const GuiStyle* style) {
    if (!inPass_) return value;
    const GuiStyle& st = Resolve(style, skin.toggle);
    Click click = ClickAt(rect);
    const Rect& s = click.screen;
    // Flipped before the look is chosen, so the click shows in this same pass. The caller has to
    // keep the returned value.
    if (click.pressed) value = !value;
    const GuiStyleState& state = StateFor(st, click.hovered, click.held, value);
    // Leaves 3 px above and below up to a limit of 14: a height of 16 gives a box of 10, and 20 or
    // more gives 14.
    float box = std::min(s.height - 6, 14.0f);
    Rect check(s.x + 3, s.y + (s.height - box) / 2, box, box);
    DrawBackground(check, st, state);
    if (value) {
        Rect mark(check.x + 3, check.y + 3, check.width - 6, check.height - 6);
        ImGui::GetWindowDrawList()->AddRectFilled(
            V(mark.position()), ImVec2(mark.xMax(), mark.yMax()),
            U32(WithAlpha(Mul(state.textColor, color), Alpha())));
    }
    // The caption is laid out over the whole rectangle; the style's left padding has to keep it
    // clear of the box, which reaches 17 px in at most.
    DrawText(s, text, st, state);
    RecordPointerControl(GuiControlKind::Toggle, s, text, value);
    return value;
}

std::string Gui::TextField(Rect rect, std::string_view text, int maxLength, const GuiStyle* style) {
    if (!inPass_) return std::string(text);
    MakeCurrent();
    const GuiStyle& st = Resolve(style, skin.textField);
    Rect s = ToScreen(rect);
    unsigned id = NextId();
    std::string label = "##field" + std::to_string(area().counter);
    ImGui::PushID(static_cast<int>(id));
    // Must be computed under the same pushed id and label as InputText below, so that it equals
    // the id ImGui makes active.
    unsigned fieldId = ImGui::GetID(label.c_str());
    if (!nextName_.empty()) namedIds_[fieldId] = nextName_;
    // A request made earlier in this pass counts, and so does one left from the pass before, when
    // its field had already been drawn.
    bool focusMe = !nextName_.empty() && (focusRequest_ == nextName_ || focusPending_ == nextName_);
    // Applies to the next item, so it has to come before InputText. A field already being edited
    // is left alone.
    if (focusMe && ImGui::GetActiveID() != fieldId) ImGui::SetKeyboardFocusHere();

    // A code point takes at most 4 bytes in UTF-8, plus the terminator: a limit of 10 needs 41
    // bytes.
    size_t capacity = maxLength > 0 ? static_cast<size_t>(maxLength) * 4 + 1 : kUnlimitedFieldBytes;
    // Filled with zeros and at least one byte longer than the text, so the copy below is always
    // terminated.
    std::vector<char> buffer(std::max(capacity, text.size() + 1), '\0');
    std::memcpy(buffer.data(), text.data(), text.size());

    FontFace face = fonts_->Get(Family(st), st.fontStyle, FontSize(st));
    bool hovered = s.Contains(feed_.current().position);
    const GuiStyleState& state = StateFor(st, hovered, ImGui::GetActiveID() == fieldId, false);
    DrawBackground(s, st, state);
    ImGui::SetCursorScreenPos(V(s.position()));
    ImGui::PushFont(face.font);
    // ImGui draws the field at the baked size of the font, which may differ from the size asked
    // for, so the text is centred with that one: 14 px in a height of 30 gives a padding of 8.
    float fontPx = face.font->FontSize;
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(st.padding.left, std::max(0.0f, (s.height - fontPx) / 2)));
    // The background has been painted above; ImGui's frame is made transparent in its three states
    // so as not to cover it.
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_Text,
                          U32(WithAlpha(Mul(Mul(state.textColor, contentColor), color), Alpha())));
    ImGui::SetNextItemWidth(s.width);
    // The callback reads the limit through this pointer, so the variable has to live until
    // InputText returns.
    int max = maxLength;
    ImGui::BeginDisabled(!enabled);
    ImGui::InputText(label.c_str(), buffer.data(), buffer.size(), ImGuiInputTextFlags_CallbackEdit,
                     CapCallback, &max);
    ImGui::EndDisabled();
    ImGui::PopStyleColor(4);
    ImGui::PopStyleVar();
    ImGui::PopFont();
    ImGui::PopID();
    std::string result(buffer.data());
    // Text given by code may be longer than the limit; only what the player types is capped.
    if (result != text && maxLength > 0)
        result = utf8::Truncate(result, static_cast<size_t>(maxLength));
    // Recorded after the edit, with the text the caller gets back as its caption.
    RecordPointerControl(GuiControlKind::TextField, s, result);
    return result;
}

// The track is drawn here, while ImGui draws the thumb and handles the dragging over a transparent
// frame.
float Gui::HorizontalSlider(Rect rect, float value, float left, float right) {
    if (!inPass_) return value;
    MakeCurrent();
    Rect s = ToScreen(rect);
    unsigned id = NextId();
    if (!(value == value)) value = left;  // NaN
    const GuiStyle& track = skin.horizontalSlider;
    const GuiStyle& thumb = skin.horizontalSliderThumb;
    // A fixed height makes a thin track, centred in the full rectangle that takes the mouse: 6 px
    // in a height of 20 starts 7 px down.
    float trackH = track.fixedHeight > 0 ? std::min(track.fixedHeight, s.height) : s.height;
    DrawBackground(Rect(s.x, s.y + (s.height - trackH) / 2, s.width, trackH), track, track.normal);
    ImGui::SetCursorScreenPos(V(s.position()));
    ImGui::PushID(static_cast<int>(id));
    // ImGui's frame is the font height plus twice this padding, so the slider fills the height
    // given.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(0, std::max(0.0f, (s.height - ImGui::GetFontSize()) / 2)));
    ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, thumb.fixedWidth > 0 ? thumb.fixedWidth : 12);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_SliderGrab,
                          U32(WithAlpha(Mul(thumb.normal.fill, color), Alpha())));
    // While dragged, the thumb takes its hover fill if that is visible, else the normal one.
    ImGui::PushStyleColor(
        ImGuiCol_SliderGrabActive,
        U32(WithAlpha(Mul(thumb.hover.fill.a > 0 ? thumb.hover.fill : thumb.normal.fill, color),
                      Alpha())));
    ImGui::SetNextItemWidth(s.width);
    // std::clamp needs its bounds in order, and callers may pass left greater than right.
    float lo = std::min(left, right), hi = std::max(left, right);
    // The same clamp is repeated at the end to tell whether ImGui moved the slider. With a range
    // of 0 to 10, a value of 12 is shown at 10, and 12 is handed back until the thumb is dragged.
    float v = std::clamp(value, lo, hi);
    ImGui::BeginDisabled(!enabled);
    // The empty format hides the number, and NoInput keeps a Ctrl+click from turning the slider
    // into a text field.
    ImGui::SliderFloat("##slider", &v, lo, hi, "", ImGuiSliderFlags_NoInput);
    ImGui::EndDisabled();
    ImGui::PopStyleColor(5);
    ImGui::PopStyleVar(2);
    ImGui::PopID();
    RecordPointerControl(GuiControlKind::Slider, s, std::string());
    // An untouched slider hands back the caller's value, even outside the range.
    return v == std::clamp(value, lo, hi) ? value : v;
}

void Gui::DrawTexture(Rect rect, const std::shared_ptr<Texture>& texture, ScaleMode mode) {
    // An empty texture is refused before its height divides the width below.
    if (!inPass_ || !texture || texture->width() <= 0 || texture->height() <= 0) return;
    MakeCurrent();
    Rect s = ToScreen(rect);
    Rect uv{0, 0, 1, 1};
    float aspect = static_cast<float>(texture->width()) / texture->height();
    if (mode == ScaleMode::ScaleToFit && s.height > 0) {
        // The width is limited by whichever side runs out first: a 2:1 picture in 100x100 becomes
        // 100x50, moved down by 25.
        float w = std::min(s.width, s.height * aspect), h = w / aspect;
        s = Rect(s.x + (s.width - w) / 2, s.y + (s.height - h) / 2, w, h);
    } else if (mode == ScaleMode::ScaleAndCrop && s.height > 0 && s.width > 0) {
        // The rectangle stays whole and the texture is cut. A square texture in 200x100 shows the
        // middle half of its height, v from 0.25 to 0.75; in 100x200 it is the width that is cut.
        float target = s.width / s.height;
        if (target > aspect) {
            float v = aspect / target;
            uv = Rect(0, (1 - v) / 2, 1, v);
        } else {
            float u = target / aspect;
            uv = Rect((1 - u) / 2, 0, u, 1);
        }
    }
    DrawImage(s, texture, uv, WithAlpha(Mul(contentColor, color), enabled ? 1.0f : 0.5f));
    // Records the rectangle actually drawn, which ScaleToFit may have made smaller than the one
    // given.
    Record(GuiControlKind::Texture, s, texture->name());
}

// The caller keeps the position and passes in what it got last time. Each call needs an
// EndScrollView, as BeginChild wants its EndChild even when the view is clipped away.
Vec2 Gui::BeginScrollView(Rect rect, Vec2 scroll, Rect view, bool alwaysHorizontal,
                          bool alwaysVertical) {
    if (!inPass_) return scroll;
    MakeCurrent();
    Rect s = ToScreen(rect);
    unsigned id = NextId();
    // Found by id from pass to pass, so it depends on the controls before it being called in the
    // same order.
    ScrollState& state = scrolls_[id];
    // A position set by code (different from what this view handed back) moves the view.
    if (!(scroll == state.returned)) ImGui::SetNextWindowScroll(V(scroll));
    if (view.width > 0 || view.height > 0) ImGui::SetNextWindowContentSize(V(view.size()));
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoNav;
    if (alwaysHorizontal) flags |= ImGuiWindowFlags_AlwaysHorizontalScrollbar;
    if (alwaysVertical) flags |= ImGuiWindowFlags_AlwaysVerticalScrollbar;
    ImGui::SetCursorScreenPos(V(s.position()));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, U32(Mul(skin.scrollView.normal.fill, color)));
    ImGui::BeginChild(id, V(s.size()), false, flags);
    // BeginChild has already painted the background, and the colour must not reach children opened
    // inside.
    ImGui::PopStyleColor();
    // Read after BeginChild, which has applied a position set by code. Passing this value back
    // next time leaves ImGui free to move the view by wheel or scrollbar.
    Vec2 now(ImGui::GetScrollX(), ImGui::GetScrollY());
    state.returned = now;
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    Rect inner = Rect::MinMax(w->InnerRect.Min.x, w->InnerRect.Min.y, w->InnerRect.Max.x,
                              w->InnerRect.Max.y);
    // Subtracting the scroll moves the content: in a view at y 100 scrolled by 40 the origin is
    // 60, so a control at y 50 appears at 110.
    areas_.push_back({Vec2(w->Pos.x, w->Pos.y) - now, inner, 0, false, static_cast<uint64_t>(id)});
    Record(GuiControlKind::ScrollView, s, std::string());
    return now;
}

void Gui::EndScrollView() {
    // The base area is never popped here, so a call with nothing open does nothing. Otherwise
    // views and groups must be closed in the reverse order of opening.
    if (!inPass_ || areas_.size() < 2) return;
    MakeCurrent();
    areas_.pop_back();
    ImGui::EndChild();
}

void Gui::BeginGroup(Rect rect) {
    if (!inPass_) return;
    Rect s = ToScreen(rect);
    // A copy of the surrounding area, so the numbering of ids goes on inside the group; both share
    // one ImGui window and would clash if it began again at 0.
    Area a = area();
    a.origin = s.position();
    a.clip = s;
    a.key = a.key * 31 + static_cast<uint64_t>(++areaSerial_);
    areas_.push_back(a);
    // Cuts off both drawing and mouse hits outside the group, within the clip already set.
    ImGui::PushClipRect(V(s.position()), ImVec2(s.xMax(), s.yMax()), true);
}

void Gui::EndGroup() {
    if (!inPass_ || areas_.size() < 2) return;
    int counter = area().counter;
    areas_.pop_back();
    area().counter = counter;  // ids continue so controls after the group stay distinct
    ImGui::PopClipRect();
}

// ---------------------------------------------------------------------------------------------
// Focus, events, measuring, tests

void Gui::DropFocus() {
    MakeCurrent();
    if (ImGui::GetActiveID() != 0) ImGui::ClearActiveID();
    // Both requests go too, or a field would take the focus again in the next pass.
    focusRequest_.clear();
    focusPending_.clear();
}

// The last finished pass knows the fields anywhere on the screen; the current one is asked next,
// for a field that first appeared in it. Without a named active field the result is empty.
std::string Gui::GetNameOfFocusedControl() const {
    MakeCurrent();
    unsigned active = ImGui::GetActiveID();
    auto it = namedIdsLast_.find(active);
    if (it != namedIdsLast_.end()) return it->second;
    it = namedIds_.find(active);
    return it != namedIds_.end() ? it->second : std::string();
}

// Gives one event even when several things happened in a frame, and the order of the tests
// decides: a press hides a release, and both hide scrolling and keys.
GuiEvent Gui::currentEvent() const {
    const PointerFrame& p = feed_.current();
    GuiEvent e;
    if (p.pressed) {
        e.type = GuiEventType::MouseDown;
    } else if (p.released) {
        e.type = GuiEventType::MouseUp;
    } else if (p.scroll != 0) {
        e.type = GuiEventType::ScrollWheel;
    } else if (!p.keys.empty() || !p.text.empty()) {
        e.type = GuiEventType::KeyDown;
    } else if (p.down) {
        e.type = GuiEventType::MouseDrag;
    }
    // The position counts from the current window, group or scroll view; outside a pass it stays
    // in screen coordinates.
    Vec2 origin = areas_.empty() ? Vec2() : areas_.back().origin;
    e.mousePosition = p.position - origin;
    return e;
}

// Measures without a width or wrapping, then adds the padding that DrawText takes off again.
Vec2 Gui::CalcSize(const GuiStyle& style, std::string_view text) {
    TextRequest request;
    request.text = text;
    request.richText = style.richText;
    request.settings.family = Family(style);
    request.settings.size = FontSize(style);
    Vec2 size = fonts_->layouts().Layout(*fonts_, request).size;
    return {size.x + style.padding.horizontal(), size.y + style.padding.vertical()};
}

float Gui::CalcHeight(const GuiStyle& style, std::string_view text, float width) {
    TextRequest request;
    request.text = text;
    request.richText = style.richText;
    request.settings.family = Family(style);
    request.settings.size = FontSize(style);
    request.settings.wordWrap = style.wordWrap;
    // The padding is taken off first, so lines wrap at the same width as in DrawText; the vertical
    // padding is added back below.
    request.box.x = width - style.padding.horizontal();
    return fonts_->layouts().Layout(*fonts_, request).size.y + style.padding.vertical();
}

// Uses the rectangles of the last finished pass, so it can be asked before the GUI of this frame
// is drawn.
bool Gui::IsPointerOverGui(Vec2 p) const {
    MakeCurrent();
    // A control held or being edited keeps the pointer. A press on a window's background
    // (the full-screen layer included) also makes an active id, ImGui's window-move id; that
    // one must not hide the retained UI under it, and real windows block by their rects.
    const ImGuiContext& g = *imgui_;
    bool movingOnly = g.ActiveIdWindow && g.ActiveId == g.ActiveIdWindow->MoveId;
    if (g.ActiveId != 0 && !movingOnly) return true;
    for (const Rect& r : blockRectsLast_)
        if (r.Contains(p)) return true;
    return false;
}

// ImGui's text state keeps the id of a field after its editing has ended, so that id must also be
// the active one, and not 0.
bool Gui::IsEditingText() const {
    MakeCurrent();
    const ImGuiContext& g = *imgui_;
    return g.ActiveId != 0 && g.ActiveId == g.InputTextState.ID;
}

// The first match wins when captions repeat. The pointer leads into a list that later passes
// reuse, so it must not be kept beyond the next EndGui.
const RecordedControl* Gui::FindControl(std::string_view caption, GuiControlKind kind) const {
    for (const RecordedControl& c : recordedLast_)
        if (c.kind == kind && c.caption == caption) return &c;
    return nullptr;
}

}  // namespace sf
