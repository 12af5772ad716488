// The options window: a resolution stepper, the graphics quality (applied at once) and the
// look sensitivity (published at once), with a save button that stores the last two. It
// serves the menu (closing returns to the menu's main window) and the match (closing clears
// the controller's options flag).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "match/RoomWindow.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/render/Screen.h"

class RoomController;
class xmlReader;

class OptionsSettings : public sf::Component, public RoomWindow {
public:
    std::vector<sf::Resolution> screenReolsutions;
    std::vector<std::string> availableQualities;
    float mouseSensitivity = 1.7f;
    int selectedResolution = 0;
    int selectedQuality = 0;
    std::string qualityPrefsName = "Quality";
    std::string mouseSensitivityPrefsName = "MouseSensitivity";
    // The menu that owns the window: its close returns to its main window.
    std::function<void()> cm;
    // The owning match controller when used in a match.
    sf::Ref<RoomController> rc;
    // Texts of the window; when empty, the owner's (the controller's) are used.
    sf::Ref<xmlReader> xml;

    static constexpr int kWindowWidth = 350, kWindowHeight = 270;

    void AttachRoom(RoomController* room) override;

    void Start() override;
    void OnGUI() override;

    // The selected resolution (windowed), then full screen toggled. With no entries the
    // screen keeps its size.
    void SetFullscreen();
    // Stores quality and sensitivity, then closes.
    void Save();
    void Close();

    // Text of the resolution stepper: the selected entry, or the screen's own size.
    std::string ResolutionText() const;
    // The sensitivity as shown beside its slider, with two decimals.
    std::string SensitivityText() const;
    void StepQuality(int by);
    void SetSensitivity(float value);

private:
    void DrawWindow(int id);
    std::string Text(const std::string& key) const;
    sf::Screen* screen() const;
};

// Screen resolutions for a drop-down: one entry per distinct size (refresh rates folded into
// the first of each size), in the order the sizes first occur.
std::vector<sf::Resolution> ResolutionEntries(const std::vector<sf::Resolution>& supported);
