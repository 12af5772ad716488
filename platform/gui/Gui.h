// The immediate-mode GUI of one context, on Dear ImGui. Components draw from their OnGUI hook:
// windows with an id, a rectangle, a drawing function and a depth; labels, boxes, buttons,
// toggles, text fields, sliders, pictures; scroll views; automatic layout groups. Positions are
// logical pixels, y down, relative to the enclosing window, group or scroll view. The pass is
// turned into triangles on the 2D canvas, on top of the retained UI, with or without GL.
// A recording mode lists the controls drawn in a pass so tests can find and press them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Subsystem.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/GuiLayout.h"
#include "platform/gui/GuiSkin.h"
#include "platform/gui/PointerFeed.h"
#include "platform/render/Canvas2D.h"

struct ImGuiContext;
struct ImDrawList;

namespace sf {

class Context;

enum class GuiEventType { Repaint, MouseDown, MouseUp, MouseDrag, ScrollWheel, KeyDown };

// What happened this pass; the pointer is in the coordinates of the current window or view.
struct GuiEvent {
    GuiEventType type = GuiEventType::Repaint;
    Vec2 mousePosition;
    int button = 0;
};

enum class GuiControlKind {
    Window,
    Label,
    Box,
    Button,
    Toggle,
    TextField,
    Slider,
    Texture,
    ScrollView
};

struct RecordedControl {
    GuiControlKind kind;
    Rect rect;            // on the screen
    std::string caption;  // without markup
    bool enabled = true;
    std::string name;  // control name given by SetNextControlName
};

enum class ScaleMode { StretchToFill, ScaleToFit, ScaleAndCrop };

class Gui final : public Subsystem {
public:
    Gui(Context& context, Canvas2D& canvas, PointerFeed& feed);
    ~Gui() override;
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    // The Gui of the current context, or nullptr.
    static Gui* Current();

    void BeginGui() override;
    void EndGui() override;

    // --- state, as game code sets it during a pass ---
    GuiSkin skin = GuiSkin::Default();
    Color color = Color::white();            // tints everything
    Color contentColor = Color::white();     // tints text and pictures
    Color backgroundColor = Color::white();  // tints backgrounds
    bool enabled = true;
    // Windows of a lower depth draw over those of a higher one; reset to 0 every pass.
    int depth = 0;

    // --- controls at explicit rectangles ---
    Rect Window(int id, Rect rect, const std::function<void(int)>& draw, std::string_view title,
                const GuiStyle* style = nullptr);
    void Label(Rect rect, std::string_view text, const GuiStyle* style = nullptr);
    void Box(Rect rect, std::string_view text, const GuiStyle* style = nullptr);
    bool Button(Rect rect, std::string_view text, const GuiStyle* style = nullptr);
    bool Button(Rect rect, const std::shared_ptr<Texture>& image, const GuiStyle* style = nullptr);
    bool Toggle(Rect rect, bool value, std::string_view text, const GuiStyle* style = nullptr);
    // `maxLength` counts characters (code points); 0 or less: no limit.
    std::string TextField(Rect rect, std::string_view text, int maxLength = 0,
                          const GuiStyle* style = nullptr);
    float HorizontalSlider(Rect rect, float value, float left, float right);
    void DrawTexture(Rect rect, const std::shared_ptr<Texture>& texture,
                     ScaleMode mode = ScaleMode::StretchToFill);
    Vec2 BeginScrollView(Rect rect, Vec2 scroll, Rect view, bool alwaysHorizontal = false,
                         bool alwaysVertical = false);
    void EndScrollView();
    void BeginGroup(Rect rect);
    void EndGroup();

    // --- automatic layout ---
    void LayoutLabel(std::string_view text, const GuiStyle* style = nullptr,
                     GuiLayoutOptions options = {});
    void LayoutBox(std::string_view text, const GuiStyle* style = nullptr,
                   GuiLayoutOptions options = {});
    bool LayoutButton(std::string_view text, const GuiStyle* style = nullptr,
                      GuiLayoutOptions options = {});
    bool LayoutToggle(bool value, std::string_view text, const GuiStyle* style = nullptr,
                      GuiLayoutOptions options = {});
    std::string LayoutTextField(std::string_view text, int maxLength = 0,
                                const GuiStyle* style = nullptr, GuiLayoutOptions options = {});
    float LayoutHorizontalSlider(float value, float left, float right,
                                 GuiLayoutOptions options = {});
    void Space(float pixels);
    void FlexibleSpace();
    void BeginHorizontal(const GuiStyle* style = nullptr, GuiLayoutOptions options = {});
    void EndHorizontal();
    void BeginVertical(const GuiStyle* style = nullptr, GuiLayoutOptions options = {});
    void EndVertical();
    Vec2 LayoutBeginScrollView(Vec2 scroll, bool alwaysHorizontal, bool alwaysVertical,
                               GuiLayoutOptions options = {});
    void LayoutEndScrollView();
    void BeginArea(Rect rect);
    void EndArea();
    // The rectangle of the last laid-out control or group, in current coordinates.
    Rect GetLastRect() const { return layout_.lastRect(); }

    // --- focus, events, measuring ---
    void SetNextControlName(std::string_view name) { nextName_ = name; }
    void FocusControl(std::string_view name) { focusRequest_ = name; }
    // Takes the keyboard focus from any text field.
    void DropFocus();
    std::string GetNameOfFocusedControl() const;
    GuiEvent currentEvent() const;
    Vec2 CalcSize(const GuiStyle& style, std::string_view text);
    float CalcHeight(const GuiStyle& style, std::string_view text, float width);

    // --- pointer blocking and tests ---
    // The pointer was over a window or a control in the last pass (the retained UI then
    // leaves it alone).
    bool IsPointerOverGui(Vec2 screenPoint) const;
    // A text field is being edited (the on-screen keyboard should be up).
    bool IsEditingText() const;
    void SetRecording(bool on) { recording_ = on; }
    const std::vector<RecordedControl>& recorded() const { return recordedLast_; }
    // The first control of `kind` whose caption (markup removed) equals `caption`.
    const RecordedControl* FindControl(std::string_view caption,
                                       GuiControlKind kind = GuiControlKind::Button) const;

    Fonts& fonts() { return *fonts_; }
    Canvas2D& canvas() { return canvas_; }
    PointerFeed& feed() { return feed_; }

private:
    struct Area {
        Vec2 origin;  // screen position of this area's (0, 0)
        Rect clip;    // screen
        int counter = 0;
        bool layout = false;
        uint64_t key = 0;
    };
    struct ScrollState {
        Vec2 returned;
    };
    struct WindowEntry {
        void* window;
        int depth;
        int order;
        Rect rect;
    };

    void MakeCurrent() const;
    Area& area() { return areas_.back(); }
    Rect ToScreen(Rect r) const;
    unsigned NextId();
    const GuiStyle& Resolve(const GuiStyle* style, const GuiStyle& fallback) const {
        return style ? *style : fallback;
    }
    void Record(GuiControlKind kind, Rect screen, std::string_view caption, bool on = true);
    // Records a control that takes the pointer: where it shows, the pointer counts as over the
    // GUI, and the control name set for it is used up.
    void RecordPointerControl(GuiControlKind kind, Rect screen, std::string_view caption,
                              bool on = true);
    // Drawing into the current ImGui window.
    void DrawBackground(Rect screen, const GuiStyle& style, const GuiStyleState& state);
    void DrawText(Rect screen, std::string_view text, const GuiStyle& style,
                  const GuiStyleState& state, float alphaScale = 1);
    void DrawImage(Rect screen, const std::shared_ptr<Texture>& texture, Rect uv, Color tint);
    const GuiStyleState& StateFor(const GuiStyle& style, bool hovered, bool held, bool on) const;
    bool ButtonBehavior(Rect screen, unsigned id, bool& hovered, bool& held);
    // A clickable control at `rect` (in current coordinates), given the next id.
    struct Click {
        Rect screen;
        bool pressed = false, hovered = false, held = false;
    };
    Click ClickAt(Rect rect);
    void KeepTexture(const std::shared_ptr<Texture>& texture);
    std::string Family(const GuiStyle& style) const;
    float FontSize(const GuiStyle& style) const;
    float Alpha() const { return color.a * (enabled ? 1.0f : 0.5f); }
    void ConvertDrawData();

    Context& context_;
    Canvas2D& canvas_;
    PointerFeed& feed_;
    std::unique_ptr<Fonts> fonts_;
    ImGuiContext* imgui_ = nullptr;
    bool inPass_ = false;
    std::vector<Area> areas_;
    GuiLayout layout_;
    std::unordered_map<unsigned, ScrollState> scrolls_;
    std::vector<WindowEntry> windows_;
    std::vector<Rect> blockRectsLast_, blockRects_;
    std::unordered_map<const Texture*, std::shared_ptr<Texture>> passTextures_;
    std::string nextName_, focusRequest_, focusPending_;
    std::unordered_map<unsigned, std::string> namedIds_, namedIdsLast_;
    bool recording_ = false;
    std::vector<RecordedControl> recordedNow_, recordedLast_;
    int areaSerial_ = 0;
    std::vector<Vertex2D> vertexScratch_;
    std::vector<uint32_t> indexScratch_;
};

}  // namespace sf
