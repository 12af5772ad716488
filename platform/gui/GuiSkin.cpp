// The default skin (see GuiSkin.h).
#include "platform/gui/GuiSkin.h"

namespace sf {

// Builds the skin style by style and returns it by value, so a caller can change its copy freely.
// It sets no pictures: every background is a flat fill. The order matters where one style starts
// as a copy of another, since toggle and text field take over the button's settings as they stand
// at that point.
GuiSkin GuiSkin::Default() {
    GuiSkin s;
    const Color white = Color::white();
    const Color panel{0.1f, 0.1f, 0.12f, 0.85f};

    s.label.name = "label";
    s.label.normal.textColor = Color{0.9f, 0.9f, 0.9f, 1};
    // States do not inherit from each other; left alone, hover would keep the default black text.
    s.label.hover.textColor = s.label.normal.textColor;
    // The order is left, right, top, bottom, so this adds 4 to the width and 6 to the height.
    s.label.padding = {2, 2, 3, 3};
    s.label.wordWrap = true;

    s.box.name = "box";
    s.box.normal = {nullptr, Color{0.2f, 0.2f, 0.22f, 0.8f}, Color{0.8f, 0.8f, 0.8f, 1}};
    s.box.hover = s.box.normal;
    s.box.alignment = TextAnchor::UpperCenter;
    s.box.padding = RectOffset::All(4);
    s.box.margin = RectOffset::All(4);
    s.box.border = RectOffset::All(6);

    s.button.name = "button";
    s.button.normal = {nullptr, Color{0.28f, 0.28f, 0.3f, 1}, Color{0.9f, 0.9f, 0.9f, 1}};
    s.button.hover = {nullptr, Color{0.38f, 0.38f, 0.42f, 1}, white};
    s.button.active = {nullptr, Color{0.2f, 0.2f, 0.22f, 1}, white};
    s.button.alignment = TextAnchor::MiddleCenter;
    s.button.padding = {6, 6, 3, 3};
    s.button.margin = RectOffset::All(4);
    s.button.border = RectOffset::All(6);

    // Keeps the button's margin, border and state colours; later changes to the button do not
    // reach it.
    s.toggle = s.button;
    s.toggle.name = "toggle";
    s.toggle.alignment = TextAnchor::MiddleLeft;
    s.toggle.padding = {22, 4, 3, 3};
    s.toggle.onNormal = {nullptr, Color{0.35f, 0.55f, 0.85f, 1}, white};

    s.textField = s.button;
    s.textField.name = "textfield";
    s.textField.normal.fill = Color{0.12f, 0.12f, 0.13f, 1};
    s.textField.hover.fill = Color{0.16f, 0.16f, 0.18f, 1};
    s.textField.alignment = TextAnchor::MiddleLeft;
    s.textField.padding = RectOffset::All(3);
    s.textField.richText = false;

    s.window.name = "window";
    s.window.normal = {nullptr, panel, white};
    s.window.hover = s.window.normal;
    s.window.alignment = TextAnchor::UpperCenter;
    // The larger value is the top: a 200 by 100 window keeps 184 by 72 for content.
    s.window.padding = {8, 8, 20, 8};
    s.window.border = RectOffset::All(8);

    s.horizontalSlider.name = "horizontalslider";
    s.horizontalSlider.normal.fill = Color{0.15f, 0.15f, 0.16f, 1};
    // LayoutHorizontalSlider adds 4 to this, reserving 16.
    s.horizontalSlider.fixedHeight = 12;
    s.horizontalSliderThumb.name = "horizontalsliderthumb";
    s.horizontalSliderThumb.normal.fill = Color{0.6f, 0.6f, 0.65f, 1};
    s.horizontalSliderThumb.hover.fill = Color{0.75f, 0.75f, 0.8f, 1};
    s.horizontalSliderThumb.fixedWidth = 12;

    s.scrollView.name = "scrollview";
    s.scrollView.normal.fill = Color{0.05f, 0.05f, 0.06f, 0.5f};
    s.verticalScrollbar.name = "verticalscrollbar";
    s.verticalScrollbar.fixedWidth = 14;
    s.horizontalScrollbar.name = "horizontalscrollbar";
    s.horizontalScrollbar.fixedHeight = 14;
    return s;
}

}  // namespace sf
