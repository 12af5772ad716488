// Shared window controls (see WindowControls.h).
#include "settings/WindowControls.h"

#include "core/GameSettings.h"
#include "platform/gui/GuiApi.h"

namespace settings {

bool TitleAndClose(const std::string& title, float closeX) {
    sf::GUI::Label(sf::Rect(15, 0, 300, 35), title);
    return sf::GUI::Button(sf::Rect(closeX, 1, 28, 29), "", &GameSettings::Get().closeButtonStyle);
}

int Stepper(sf::Rect left, sf::Rect label, sf::Rect right, int value, int count,
            const std::string& shown) {
    int step = 0;
    // The enabled flag applies to the controls drawn after it, so it is set back before the label
    // and again at the end. It is set to true, not to its earlier state.
    sf::GUI::SetEnabled(value > 0);
    if (sf::GUI::Button(left, "<")) step = -1;
    sf::GUI::SetEnabled(true);
    sf::GUI::Label(label, shown, &GameSettings::Get().createRoomOptionsStyle);
    // With count 3 and value 2 the test 2 < 2 fails, so the last entry offers no step up.
    sf::GUI::SetEnabled(value < count - 1);
    if (sf::GUI::Button(right, ">")) step = 1;
    sf::GUI::SetEnabled(true);
    return step;
}

}  // namespace settings
