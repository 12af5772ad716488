// A small drop-down for the retained UI: a title showing the current choice and a list panel
// placed directly below it, closed again by a press anywhere outside the drop-down.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class Node;
class Text;
}  // namespace sf

class BetterDropdown : public sf::Component {
public:
    sf::Ref<sf::Text> dropdownTitleText;
    sf::Ref<sf::Node> dropdownLayout;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void ToggleDropDown();
    // Puts the list directly below the drop-down (again after its height changed).
    void PlaceList();
    bool open() const;
    void Close();
};
