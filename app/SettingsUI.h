// The settings screen of the menu: an audio tab (sound and music switches and volumes), a
// video tab (resolution list and full screen) and an other tab (resetting the owned skins).
// The audio values live in the audio manager and are saved with the save file.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Context.h"
#include "platform/engine/Object.h"
#include "platform/render/Screen.h"

namespace sf {
class Node;
class Slider;
class Text;
class Toggle;
}  // namespace sf
class BetterDropdown;
class UIManager;

class SettingsUI : public sf::Component {
public:
    static constexpr int kScreen = 8;
    static constexpr const char* kResolutionTemplate = "Resolution UI_Prefab";

    sf::Ref<UIManager> mainUIManager;
    sf::Ref<UIManager> settingsUIManager;
    sf::Ref<sf::Toggle> soundToggle;
    sf::Ref<sf::Slider> soundSlider;
    sf::Ref<sf::Text> soundSliderValueText;
    sf::Ref<sf::Toggle> musicToggle;
    sf::Ref<sf::Slider> musicSlider;
    sf::Ref<sf::Text> musicSliderValueText;
    sf::Ref<BetterDropdown> resolutionDropdown;
    sf::Ref<sf::Node> resolutionLayout;
    // The template of one entry (with a ThisResolutionUI).
    std::string resolutionUIPrefab = kResolutionTemplate;
    sf::Ref<sf::Toggle> fullscreenToggle;
    sf::Ref<sf::Node> resetInventoryWarningUI;
    std::vector<sf::Resolution> resolutions;

    static SettingsUI*& instance() { return sf::Context::Current()->InstanceSlot<SettingsUI>(); }

    void Awake() override;
    void OnDestroy() override;

    void LoadAudioSettingsUI();
    void LoadVideoSettingsUI();
    void LoadOtherSettingsUI();
    void UpdateSoundVolume();
    void UpdateMusicVolume();
    void ResolutionDropdown();
    void ToggleFullscreen();
    void ShowResetInventoryWarningUI();
    void HideResetInventoryWarningUI();
    void ResetInventory();

    // Entry `index` of `resolutions`, keeping full screen; the title follows; the list closes.
    void ChangeResolution(int index);

private:
    sf::Screen* screen() const;
    void ShowTab(int tab);
};

// One entry of the resolution list.
class ThisResolutionUI : public sf::Component {
public:
    sf::Ref<sf::Text> resolutionText;
    int resolutionIndex = 0;

    void ChangeResolution();
};
