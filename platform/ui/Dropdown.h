// A drop-down list: a control that shows the chosen option and, when clicked, opens a list of
// all options built from a ScrollRect, a VerticalLayoutGroup and one Button per option. The
// list sits on a canvas of its own above every other, so later siblings never cover it. A
// choice sets the value and closes the list; a press anywhere else (or Escape) closes it.
// onValueChanged fires on every change of the value, a choice or a set from code alike.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace sf {

class Node;
class RectTransform;
class Text;

class Dropdown : public Selectable {
public:
    // Shows the chosen option's text (never read as markup: options may be player data).
    Text* captionText = nullptr;
    // The open list: row height, rows shown before it scrolls, colours and font size.
    float itemHeight = 30;
    int maxVisibleItems = 6;
    int itemFontSize = 14;
    Color listColor{0.12f, 0.12f, 0.12f, 0.95f};
    Color itemColor{0.22f, 0.22f, 0.22f, 1};
    Color chosenItemColor{0.35f, 0.45f, 0.6f, 1};
    Color itemTextColor = Color::white();
    UiEvent<int> onValueChanged;

    const std::vector<std::string>& options() const { return options_; }
    void SetOptions(std::vector<std::string> options);
    void AddOptions(const std::vector<std::string>& options);
    void ClearOptions();

    // The index of the chosen option; 0 while there are none.
    int value() const { return value_; }
    // Clamped into the options; fires onValueChanged when the value changes.
    void SetValue(int value) { Set(value, true); }
    void SetValueWithoutNotify(int value) { Set(value, false); }
    void RefreshShownValue();

    bool IsExpanded() const { return list_.Get() != nullptr; }
    void Show();
    void Hide();
    // The open list's panel (its rows are the Buttons below it), or nullptr while closed.
    RectTransform* listPanel() const;

    unsigned pointerEvents() const override { return Selectable::pointerEvents() | kPointerClick; }
    void OnPointerClick(PointerEventData&) override;
    void Update() override;
    void OnDisable() override { Hide(); }

private:
    void Set(int value, bool notify);
    int Clamp(int value) const;
    bool Contains(Node* root, Node* node) const;
    void BuildRow(Node* content, int index);

    std::vector<std::string> options_;
    int value_ = 0;
    Ref<Node> list_;   // the list's own canvas node
    Ref<Node> panel_;  // its panel
};

}  // namespace sf
