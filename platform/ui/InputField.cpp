// Text entry control (see InputField.h).
#include "platform/ui/InputField.h"

#include <algorithm>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/gui/Utf8.h"
#include "platform/ui/Ui.h"

namespace sf {

// Keeps one UTF-8 string that both code and the keyboard edit. A click sets the focus flag, Update
// then feeds the frame's typed text and keys into the string, and Enter or losing the selection
// finishes the edit. Both edit paths store the text, refresh the display through Show and only
// then fire onValueChanged, so listeners find the field already updated.
void InputField::SetText(const std::string& text) {
    std::string capped =
        characterLimit > 0 ? utf8::Truncate(text, static_cast<size_t>(characterLimit)) : text;
    if (capped == text_) return;
    text_ = std::move(capped);
    Show();
    onValueChanged.Invoke(text_);
}

void InputField::Show() {
    if (textComponent) {
        textComponent->richText = false;
        textComponent->text = text_;
    }
    if (placeholder) placeholder->SetEnabled(text_.empty());
}

void InputField::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) focused_ = true;
}

void InputField::OnDeselect() {
    if (focused_) EndEdit();
}

void InputField::EndEdit() {
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::Update() {
    if (!focused_) return;
    Ui* ui = context().GetService<Ui>();
    if (!ui) return;
    const PointerFrame& p = ui->feed().current();
    std::string next = text_;
    for (size_t pos = 0; pos < p.text.size();) {
        size_t start = pos;
        char32_t cp = utf8::Next(p.text, pos);
        if (cp < 0x20 || cp == 0x7F) continue;  // control characters never go in
        if (characterLimit > 0 &&
            utf8::CountCodePoints(next) >= static_cast<size_t>(characterLimit))
            break;
        next.append(p.text, start, pos - start);
    }
    bool end = false;
    for (GuiKey k : p.keys) {
        if (k == GuiKey::Backspace && !next.empty()) {
            // Steps back over UTF-8 continuation bytes to the lead byte: a two-byte letter ending
            // a 5-byte string is cut at index 3, leaving no broken sequence.
            size_t cut = next.size() - 1;
            while (cut > 0 && (static_cast<unsigned char>(next[cut]) & 0xC0) == 0x80)
                --cut;
            next.erase(cut);
        } else if (k == GuiKey::Enter) {
            end = true;
        }
    }
    if (next != text_) {
        text_ = next;
        Show();
        onValueChanged.Invoke(text_);
    }
    if (end) {
        // Focus is cleared inside EndEdit before the selection is dropped, so an OnDeselect that
        // follows finds focused_ false and onEndEdit fires once.
        EndEdit();
        if (ui->events().selected() == node()) ui->events().SetSelected(nullptr);
    }
}

}  // namespace sf
