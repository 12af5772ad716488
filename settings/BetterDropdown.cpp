// Drop-down (see BetterDropdown.h).
#include "settings/BetterDropdown.h"

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Ui.h"

void BetterDropdown::Awake() {
    PlaceList();
}

void BetterDropdown::PlaceList() {
    sf::Node* list = dropdownLayout.Get();
    auto* own = node()->GetComponent<sf::RectTransform>();
    auto* rect = list ? list->GetComponent<sf::RectTransform>() : nullptr;
    if (!own || !rect) return;
    rect->anchoredPosition = {0, -(rect->rect().height / 2) - (own->rect().height / 2)};
}

void BetterDropdown::OnEnable() {
    Close();
}

bool BetterDropdown::open() const {
    sf::Node* list = dropdownLayout.Get();
    return list && list->activeSelf();
}

void BetterDropdown::Close() {
    if (sf::Node* list = dropdownLayout.Get()) list->SetActive(false);
}

void BetterDropdown::ToggleDropDown() {
    if (sf::Node* list = dropdownLayout.Get()) list->SetActive(!list->activeSelf());
}

// A press elsewhere closes the list. A press on the drop-down itself or on its list is left to
// their own controls, so picking an entry is never lost to the close.
void BetterDropdown::Update() {
    if (!open()) return;
    sf::Input* input = context().GetService<sf::Input>();
    sf::Ui* ui = context().GetService<sf::Ui>();
    if (!input || !ui || !input->GetMouseButtonDown(sf::MouseButton::Left)) return;
    sf::Node* hit = ui->Raycast(input->mousePositionTopLeft());
    for (sf::Node* n = hit; n; n = n->parent())
        if (n == node() || n == dropdownLayout.Get()) return;
    Close();
}
