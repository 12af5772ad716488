// Why the run ends, on screen. Until the menus can offer another try, a relay that cannot be
// reached or is lost ends the game; a player at a window reads the reason for a few seconds
// instead of watching a black window vanish.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace sf::app {

class GameSessionNotice : public Component {
public:
    std::string text;
    // Real seconds on screen before the game quits.
    float seconds = 4;

    void Update() override;
    void OnGUI() override;

private:
    float shown_ = 0;
};

// Quits at once without a window (`seconds` 0); otherwise shows `text` first. The GUI is
// added to the context here when it has none yet.
void ShowNoticeAndQuit(Context& context, const std::string& text, float seconds);

}  // namespace sf::app
