// Forwarders from the GUI:: and GUILayout:: calls to the current context's Gui (see GuiApi.h).
#include "platform/gui/GuiApi.h"

namespace sf::GUI {

// Looks the Gui up anew on every call, so nothing here holds a pointer that could outlive a
// context. The result can be null, and each forwarder tests it before use.
Gui* Get() {
    return Gui::Current();
}

// Without a Gui, `draw` is never run and `rect` comes back as given, so a caller that stores the
// returned rectangle keeps its window position.
Rect Window(int id, Rect rect, const std::function<void(int)>& draw, std::string_view title,
            const GuiStyle* style) {
    Gui* g = Get();
    return g ? g->Window(id, rect, draw, title, style) : rect;
}
void Label(Rect r, std::string_view t, const GuiStyle* s) {
    if (Gui* g = Get()) g->Label(r, t, s);
}
void Box(Rect r, std::string_view t, const GuiStyle* s) {
    if (Gui* g = Get()) g->Box(r, t, s);
}
// `&&` stops at a null Gui, so the button then counts as not pressed.
bool Button(Rect r, std::string_view t, const GuiStyle* s) {
    Gui* g = Get();
    return g && g->Button(r, t, s);
}
bool Button(Rect r, const std::shared_ptr<Texture>& image, const GuiStyle* s) {
    Gui* g = Get();
    return g && g->Button(r, image, s);
}
// Without a Gui the value passed in is returned, so the usual `v = Toggle(r, v, t, s)` leaves the
// caller's state alone instead of clearing it.
bool Toggle(Rect r, bool v, std::string_view t, const GuiStyle* s) {
    Gui* g = Get();
    return g ? g->Toggle(r, v, t, s) : v;
}
// The fallback copies the text whole and does not apply `maxLength`: "hello" with a limit of 3
// comes back as "hello".
std::string TextField(Rect r, std::string_view t, int maxLength, const GuiStyle* s) {
    Gui* g = Get();
    return g ? g->TextField(r, t, maxLength, s) : std::string(t);
}
// The fallback does not clamp: 15 on a slider from 0 to 10 stays 15.
float HorizontalSlider(Rect r, float v, float left, float right) {
    Gui* g = Get();
    return g ? g->HorizontalSlider(r, v, left, right) : v;
}
void DrawTexture(Rect r, const std::shared_ptr<Texture>& t, ScaleMode m) {
    if (Gui* g = Get()) g->DrawTexture(r, t, m);
}
// Begin and End each look up the Gui for themselves, so the current context must not change
// between them, or the pair would reach different Guis.
Vec2 BeginScrollView(Rect r, Vec2 scroll, Rect view, bool h, bool v) {
    Gui* g = Get();
    return g ? g->BeginScrollView(r, scroll, view, h, v) : scroll;
}
void EndScrollView() {
    if (Gui* g = Get()) g->EndScrollView();
}
void BeginGroup(Rect r) {
    if (Gui* g = Get()) g->BeginGroup(r);
}
void EndGroup() {
    if (Gui* g = Get()) g->EndGroup();
}
// With no Gui the setting is dropped, not kept for a later one; the same holds for the setters
// below.
void SetSkin(const GuiSkin& skin) {
    if (Gui* g = Get()) g->skin = skin;
}
void SetColor(Color c) {
    if (Gui* g = Get()) g->color = c;
}
void SetContentColor(Color c) {
    if (Gui* g = Get()) g->contentColor = c;
}
void SetBackgroundColor(Color c) {
    if (Gui* g = Get()) g->backgroundColor = c;
}
void SetEnabled(bool on) {
    if (Gui* g = Get()) g->enabled = on;
}
// Reports true without a Gui, which matches the initial value of `Gui::enabled`.
bool enabled() {
    Gui* g = Get();
    return !g || g->enabled;
}
void SetDepth(int depth) {
    if (Gui* g = Get()) g->depth = depth;
}
// The name is copied into the Gui, so the view need only live for this call. A second call before
// the next control replaces the first name.
void SetNextControlName(std::string_view name) {
    if (Gui* g = Get()) g->SetNextControlName(name);
}
// Only stores a request, so focus does not move within this call; a later request overwrites one
// still waiting.
void FocusControl(std::string_view name) {
    if (Gui* g = Get()) g->FocusControl(name);
}
void DropFocus() {
    if (Gui* g = Get()) g->DropFocus();
}
GuiEvent CurrentEvent() {
    Gui* g = Get();
    return g ? g->currentEvent() : GuiEvent{};
}

}  // namespace sf::GUI

namespace sf::GUILayout {

void Label(std::string_view t, const GuiStyle* s, GuiLayoutOptions o) {
    if (Gui* g = GUI::Get()) g->LayoutLabel(t, s, o);
}
void Box(std::string_view t, const GuiStyle* s, GuiLayoutOptions o) {
    if (Gui* g = GUI::Get()) g->LayoutBox(t, s, o);
}
bool Button(std::string_view t, const GuiStyle* s, GuiLayoutOptions o) {
    Gui* g = GUI::Get();
    return g && g->LayoutButton(t, s, o);
}
bool Toggle(bool v, std::string_view t, const GuiStyle* s, GuiLayoutOptions o) {
    Gui* g = GUI::Get();
    return g ? g->LayoutToggle(v, t, s, o) : v;
}
std::string TextField(std::string_view t, int maxLength, const GuiStyle* s, GuiLayoutOptions o) {
    Gui* g = GUI::Get();
    return g ? g->LayoutTextField(t, maxLength, s, o) : std::string(t);
}
float HorizontalSlider(float v, float left, float right, GuiLayoutOptions o) {
    Gui* g = GUI::Get();
    return g ? g->LayoutHorizontalSlider(v, left, right, o) : v;
}
void Space(float px) {
    if (Gui* g = GUI::Get()) g->Space(px);
}
void FlexibleSpace() {
    if (Gui* g = GUI::Get()) g->FlexibleSpace();
}
void BeginHorizontal(const GuiStyle* s, GuiLayoutOptions o) {
    if (Gui* g = GUI::Get()) g->BeginHorizontal(s, o);
}
void EndHorizontal() {
    if (Gui* g = GUI::Get()) g->EndHorizontal();
}
void BeginVertical(const GuiStyle* s, GuiLayoutOptions o) {
    if (Gui* g = GUI::Get()) g->BeginVertical(s, o);
}
void EndVertical() {
    if (Gui* g = GUI::Get()) g->EndVertical();
}
Vec2 BeginScrollView(Vec2 scroll, bool h, bool v, GuiLayoutOptions o) {
    Gui* g = GUI::Get();
    return g ? g->LayoutBeginScrollView(scroll, h, v, o) : scroll;
}
// Ends the layout kind of scroll view, so pair it with this namespace's `BeginScrollView`, not the
// one in `GUI`.
void EndScrollView() {
    if (Gui* g = GUI::Get()) g->LayoutEndScrollView();
}
void BeginArea(Rect r) {
    if (Gui* g = GUI::Get()) g->BeginArea(r);
}
void EndArea() {
    if (Gui* g = GUI::Get()) g->EndArea();
}
Rect GetLastRect() {
    Gui* g = GUI::Get();
    return g ? g->GetLastRect() : Rect();
}

}  // namespace sf::GUILayout
