// The settings screen (see SettingsUI.h).
#include "app/SettingsUI.h"

#include <algorithm>
#include "cases/CaseManager.h"
#include "cases/SkinWear.h"
#include "platform/engine/Format.h"

#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "services/AudioManager.h"
#include "services/SaveLoadManager.h"
#include "services/UIManager.h"
#include "settings/BetterDropdown.h"
#include "settings/OptionsSettings.h"

namespace {
// Moves values between the widgets of the settings screen and the services that own them: volumes
// and switches in the audio manager, size and full screen in the Screen service, skins in the case
// manager. Opening the audio or video tab copies the current state into its widgets before the tab
// is shown. A widget's change calls back into a method that writes to the service. References and
// services are looked up at the time of use and may be missing, in which case the step is skipped.
void Click() {
    if (AudioManager* audio = AudioManager::instance()) audio->PlaySound("UIClick");
}
void SaveGame() {
    if (SaveLoadManager* save = SaveLoadManager::instance()) save->Save();
}
std::string Size(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}
// Gives the number alone, with no percent sign: 0.7 becomes 70.
std::string Percent(float volume) {
    return sf::FormatFixed(volume * 100, 0);
}
}  // namespace

// Claiming the slot is what lets a resolution entry reach this component through instance();
// OnDestroy gives it up again.
void SettingsUI::Awake() {
    context().ClaimInstance<SettingsUI>(this);
}

void SettingsUI::OnDestroy() {
    context().ReleaseInstance<SettingsUI>(this);
}

sf::Screen* SettingsUI::screen() const {
    return context().GetService<sf::Screen>();
}

// Picks the tab before bringing up the screen, so the screen appears with the right page. The
// numbers are the order in which the builder added the tabs.
void SettingsUI::ShowTab(int tab) {
    if (UIManager* tabs = settingsUIManager.Get()) tabs->ChangeUI(tab, false);
    if (UIManager* main = mainUIManager.Get()) main->ChangeUI(kScreen);
}

void SettingsUI::LoadAudioSettingsUI() {
    AudioManager* audio = AudioManager::instance();
    if (!audio) return;
    // Setting a toggle runs its handler, which flips the switch: put the switches back after.
    const bool soundOn = audio->soundOn, musicOn = audio->musicOn;
    if (sf::Toggle* t = soundToggle.Get()) t->SetIsOn(soundOn);
    if (sf::Slider* s = soundSlider.Get()) s->SetValueWithoutNotify(audio->soundVolume);
    if (sf::Text* t = soundSliderValueText.Get()) t->text = Percent(audio->soundVolume);
    if (sf::Toggle* t = musicToggle.Get()) t->SetIsOn(musicOn);
    if (sf::Slider* s = musicSlider.Get()) s->SetValueWithoutNotify(audio->musicVolume);
    if (sf::Text* t = musicSliderValueText.Get()) t->text = Percent(audio->musicVolume);
    audio->soundOn = soundOn;
    audio->musicOn = musicOn;
    SaveGame();
    ShowTab(0);
}

void SettingsUI::LoadVideoSettingsUI() {
    sf::Screen* s = screen();
    if (!s) return;
    // Read first, because SetIsOn below can run ToggleFullscreen and change the mode;
    // SetFullScreen then puts this value back.
    const bool full = s->fullScreen();
    if (BetterDropdown* d = resolutionDropdown.Get())
        if (sf::Text* title = d->dropdownTitleText.Get())
            title->text = Size(s->width(), s->height());
    if (sf::Toggle* t = fullscreenToggle.Get()) t->SetIsOn(full);
    s->SetFullScreen(full);
    ShowTab(1);
}

void SettingsUI::LoadOtherSettingsUI() {
    ShowTab(2);
}

void SettingsUI::UpdateSoundVolume() {
    AudioManager* audio = AudioManager::instance();
    sf::Slider* slider = soundSlider.Get();
    if (!audio || !slider) return;
    audio->UpdateSoundVolume(slider->value());
    // Shows the volume the manager now holds, not the slider's own value.
    if (sf::Text* t = soundSliderValueText.Get()) t->text = Percent(audio->soundVolume);
}

void SettingsUI::UpdateMusicVolume() {
    AudioManager* audio = AudioManager::instance();
    sf::Slider* slider = musicSlider.Get();
    if (!audio || !slider) return;
    audio->UpdateMusicVolume(slider->value());
    if (sf::Text* t = musicSliderValueText.Get()) t->text = Percent(audio->musicVolume);
}

void SettingsUI::ResolutionDropdown() {
    BetterDropdown* dropdown = resolutionDropdown.Get();
    sf::Node* layout = resolutionLayout.Get();
    sf::Screen* s = screen();
    if (!dropdown || !layout || !s || dropdown->open()) return;
    // Hidden at once: a destroyed entry stays among the children until the frame ends.
    for (sf::Node* child : std::vector<sf::Node*>(layout->children())) {
        child->SetActive(false);
        context().world.Destroy(child);
    }
    // The indices given to the entries must match this list, as ChangeResolution looks them up in
    // it. An entry that cannot be made is skipped without shifting the indices of later ones.
    resolutions = ResolutionEntries(s->resolutions());
    for (size_t i = 0; i < resolutions.size(); ++i) {
        sf::Node* entry = context().templates.Instantiate(resolutionUIPrefab, {}, {}, layout);
        ThisResolutionUI* ui = entry ? entry->GetComponent<ThisResolutionUI>() : nullptr;
        if (!ui) continue;
        if (sf::Text* t = ui->resolutionText.Get())
            t->text = Size(resolutions[i].width, resolutions[i].height);
        ui->resolutionIndex = static_cast<int>(i);
    }
    // The list fits its entries.
    if (sf::Node* list = dropdown->dropdownLayout.Get())
        if (auto* rect = list->GetComponent<sf::RectTransform>()) {
            // Each entry takes 32 plus the spacing of 2, and 8 covers the inset of 4 above and
            // below: 5 entries give 178. With none, room for one is kept, 42. Placing comes after
            // sizing, and opening last.
            rect->sizeDelta.y =
                8 + 34.0f * static_cast<float>(std::max<size_t>(resolutions.size(), 1));
            dropdown->PlaceList();
        }
    dropdown->ToggleDropDown();
}

void SettingsUI::ChangeResolution(int index) {
    sf::Screen* s = screen();
    // The index was stored in an entry when the list was last filled, so it is checked against the
    // list as it is now.
    if (!s || index < 0 || index >= static_cast<int>(resolutions.size())) return;
    const sf::Resolution& r = resolutions[static_cast<size_t>(index)];
    s->SetResolution(r.width, r.height, s->fullScreen());
    if (BetterDropdown* d = resolutionDropdown.Get()) {
        if (sf::Text* title = d->dropdownTitleText.Get()) title->text = Size(r.width, r.height);
        d->Close();
    }
}

void SettingsUI::ToggleFullscreen() {
    if (sf::Screen* s = screen()) s->SetFullScreen(!s->fullScreen());
}

void SettingsUI::ShowResetInventoryWarningUI() {
    Click();
    if (sf::Node* w = resetInventoryWarningUI.Get()) w->SetActive(true);
}

void SettingsUI::HideResetInventoryWarningUI() {
    Click();
    if (sf::Node* w = resetInventoryWarningUI.Get()) w->SetActive(false);
}

void SettingsUI::ResetInventory() {
    Click();
    if (CaseManager* cases = CaseManager::instance()) {
        // The saved records stay in place and only their counts go to 0, so their positions in the
        // lists do not change.
        for (size_t i = 0; i < cases->casesSaveData.size(); ++i)
            for (size_t j = 0; j < cases->casesSaveData[i].skins.size(); ++j)
                cases->casesSaveData[i].skins[j].amountOwned = 0;
        // A skin nobody owns any more is not worn either.
        for (const CaseObject& box : cases->casesData)
            for (const Skin& skin : box.skins)
                if (SkinWear::IsWorn(context(), skin)) SkinWear::TakeOff(context(), skin);
    }
    SaveGame();
    HideResetInventoryWarningUI();
}

void ThisResolutionUI::ChangeResolution() {
    if (SettingsUI* settings = SettingsUI::instance()) settings->ChangeResolution(resolutionIndex);
}
