// A one-line text entry: a press selects it for typing, typed text goes in up to the
// character limit (counted in letters, not bytes), Backspace removes the last letter, and
// Enter or a press elsewhere ends the edit with onEndEdit. The text shows in textComponent,
// never read as markup.
#pragma once

#include <string>

#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

namespace sf {

class InputField : public Selectable {
public:
    int characterLimit = 0;  // 0: none
    Text* textComponent = nullptr;
    Text* placeholder = nullptr;
    UiEvent<std::string> onValueChanged;
    UiEvent<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    // From code: capped to the limit like typing, fires onValueChanged when it changes.
    void SetText(const std::string& text);
    bool isFocused() const { return focused_; }

    unsigned pointerEvents() const override { return Selectable::pointerEvents() | kPointerClick; }
    void OnPointerClick(PointerEventData&) override;
    void OnDeselect() override;
    void Update() override;

private:
    void Show();
    void EndEdit();
    std::string text_;
    bool focused_ = false;
};

}  // namespace sf
