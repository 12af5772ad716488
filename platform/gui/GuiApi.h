// The immediate-mode API as game components call it from OnGUI: GUI:: for controls at given
// rectangles and the pass state, GUILayout:: for automatically laid-out controls. Each call
// goes to the current context's Gui; without one it does nothing and returns its input.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/gui/Gui.h"

namespace sf::GUI {

// Declares free functions that let game code drive the GUI without holding a Gui object; apart
// from the option builders and the overloads without a style, nothing has a body here. Controls
// are stateless for the caller: it passes in the current value, text or scroll offset and keeps
// the returned one for the next call. Layout options travel as small kind-and-value pairs, which
// GuiLayout::ApplyOptions reads in the order given. Begin and End calls form nested pairs, and
// layout controls land in the innermost open group in call order.
Gui* Get();
Rect Window(int id, Rect rect, const std::function<void(int)>& draw, std::string_view title,
            const GuiStyle* style = nullptr);
void Label(Rect rect, std::string_view text, const GuiStyle* style = nullptr);
void Box(Rect rect, std::string_view text, const GuiStyle* style = nullptr);
bool Button(Rect rect, std::string_view text, const GuiStyle* style = nullptr);
bool Button(Rect rect, const std::shared_ptr<Texture>& image, const GuiStyle* style = nullptr);
bool Toggle(Rect rect, bool value, std::string_view text, const GuiStyle* style = nullptr);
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

void SetSkin(const GuiSkin& skin);
void SetColor(Color c);
void SetContentColor(Color c);
void SetBackgroundColor(Color c);
void SetEnabled(bool on);
bool enabled();
void SetDepth(int depth);
void SetNextControlName(std::string_view name);
void FocusControl(std::string_view name);
void DropFocus();
GuiEvent CurrentEvent();

}  // namespace sf::GUI

namespace sf::GUILayout {

// Besides setting the width, this marks it as fixed, so a vertical group no longer stretches the
// control. Later options still act on it: Width(50) followed by MinWidth(80) gives 80, the reverse
// order gives 50.
inline GuiLayoutOption Width(float v) {
    return {GuiLayoutOption::Kind::Width, v};
}
inline GuiLayoutOption Height(float v) {
    return {GuiLayoutOption::Kind::Height, v};
}
inline GuiLayoutOption MinWidth(float v) {
    return {GuiLayoutOption::Kind::MinWidth, v};
}
inline GuiLayoutOption MaxWidth(float v) {
    return {GuiLayoutOption::Kind::MaxWidth, v};
}
// For wrapped text the limit is applied again once the height is measured: text 20 high with
// MinHeight(40) ends up 40 high.
inline GuiLayoutOption MinHeight(float v) {
    return {GuiLayoutOption::Kind::MinHeight, v};
}
inline GuiLayoutOption MaxHeight(float v) {
    return {GuiLayoutOption::Kind::MaxHeight, v};
}
// The flag is stored as 1 or 0 and read back as "not zero". Layout controls ask to be stretched by
// default, so the useful call is ExpandWidth(false), which keeps the natural width in a vertical
// group.
inline GuiLayoutOption ExpandWidth(bool on) {
    return {GuiLayoutOption::Kind::ExpandWidth, on ? 1.0f : 0.0f};
}

void Label(std::string_view text, const GuiStyle* style = nullptr, GuiLayoutOptions options = {});
// Lets a caller write options straight after the text. The list does not own its elements, so
// build it in the call and do not store it for later.
inline void Label(std::string_view text, GuiLayoutOptions options) {
    Label(text, nullptr, options);
}
void Box(std::string_view text, const GuiStyle* style = nullptr, GuiLayoutOptions options = {});
bool Button(std::string_view text, const GuiStyle* style = nullptr, GuiLayoutOptions options = {});
inline bool Button(std::string_view text, GuiLayoutOptions options) {
    return Button(text, nullptr, options);
}
bool Toggle(bool value, std::string_view text, const GuiStyle* style = nullptr,
            GuiLayoutOptions options = {});
std::string TextField(std::string_view text, int maxLength = 0, const GuiStyle* style = nullptr,
                      GuiLayoutOptions options = {});
float HorizontalSlider(float value, float left, float right, GuiLayoutOptions options = {});
void Space(float pixels);
void FlexibleSpace();
void BeginHorizontal(const GuiStyle* style = nullptr, GuiLayoutOptions options = {});
// With no style the group has no background, padding or margin.
inline void BeginHorizontal(GuiLayoutOptions options) {
    BeginHorizontal(nullptr, options);
}
void EndHorizontal();
void BeginVertical(const GuiStyle* style = nullptr, GuiLayoutOptions options = {});
inline void BeginVertical(GuiLayoutOptions options) {
    BeginVertical(nullptr, options);
}
void EndVertical();
Vec2 BeginScrollView(Vec2 scroll, bool alwaysHorizontal, bool alwaysVertical,
                     GuiLayoutOptions options = {});
void EndScrollView();
void BeginArea(Rect rect);
void EndArea();
Rect GetLastRect();

}  // namespace sf::GUILayout
