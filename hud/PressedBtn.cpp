// Menu button tinting (see PressedBtn.h).
#include "hud/PressedBtn.h"

#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// Gathers the images and texts of the button's subtree once at start, then recolours that same
// list on each pointer event. Children added later are not tinted until Start runs again. The
// lists hold plain pointers, so the gathered elements must stay alive as long as events can
// arrive.
void PressedBtn::Start() {
    btn = node()->GetComponent<sf::Button>();
    myIcons.clear();
    myTexts.clear();
    // A button without children tints nothing: its own picture follows the button already.
    if (node()->children().empty()) return;
    std::vector<sf::Node*> stack{node()};
    while (!stack.empty()) {
        sf::Node* n = stack.back();
        stack.pop_back();
        // An inactive node is dropped with its whole subtree, so elements hidden at this moment
        // are never tinted.
        if (!n->activeSelf()) continue;
        if (auto* image = n->GetComponent<sf::Image>()) myIcons.push_back(image);
        if (auto* text = n->GetComponent<sf::Text>()) myTexts.push_back(text);
        for (sf::Node* child : n->children())
            stack.push_back(child);
    }
}

void PressedBtn::Paint(sf::Color color) {
    for (sf::Image* image : myIcons)
        image->color = color;
    for (sf::Text* text : myTexts)
        text->color = color;
}

void PressedBtn::OnPointerDown(sf::PointerEventData&) {
    if (btn) Paint(btn->colors.pressedColor);
}
void PressedBtn::OnPointerEnter(sf::PointerEventData&) {
    if (btn) Paint(btn->colors.highlightedColor);
}
void PressedBtn::OnPointerExit(sf::PointerEventData&) {
    if (btn) Paint(btn->colors.normalColor);
}
void PressedBtn::OnPointerUp(sf::PointerEventData&) {
    if (btn) Paint(btn->colors.highlightedColor);
}
