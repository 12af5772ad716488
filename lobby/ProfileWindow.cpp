// The profile window (see ProfileWindow.h).
#include "lobby/ProfileWindow.h"

#include <algorithm>

#include "core/GameSettings.h"
#include "lobby/PlayerNameRules.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/gui/GuiApi.h"
#include "platform/render/Screen.h"
#include "platform/ui/InputField.h"
#include "settings/StoredSettings.h"
#include "settings/WindowControls.h"
#include "settings/xmlReader.h"

namespace {
// Draws the profile window and keeps the player's name, language and country in the stored
// preferences. Awake loads and checks them, and OnGUI then draws the window through
// ProfileControl. The text field edits only the draft tmpPlayerName, which SaveName commits and
// Close discards, while the two steppers store each change immediately. NameChange takes names
// from the separate NameInput field, and every typed name passes CleanPlayerName before it is
// kept.
const std::string kPlayerName(stored::PlayerName);
const std::string kLanguages(stored::SelectedLanguages);
const std::string kFrom(stored::SelectedFrom);
const std::string kKillSayScore(stored::KillSayScore);
}  // namespace

void ProfileWindow::Awake() {
    sf::KeyValueStore& prefs = context().prefs;
    // A stored name that breaks the rules is ignored but not overwritten here. A name already set
    // on the component comes next, and the provisional one is the last resort.
    if (auto name = CleanPlayerName(prefs.GetString(kPlayerName)))
        playerName = *name;
    else if (playerName.empty())
        playerName = ProvisionalPlayerName(random());
    tmpPlayerName = playerName;
    selectedLanguages = prefs.GetInt(kLanguages, 0);
    if (selectedLanguages < 0 || selectedLanguages >= kLanguageCount) selectedLanguages = 0;
    selectedFrom = prefs.GetInt(kFrom, 0);
    // With an empty country list every value is out of range, so the index becomes 0; code that
    // reads the list must still check its size.
    if (selectedFrom < 0 || selectedFrom >= static_cast<int>(fromName.size())) selectedFrom = 0;
    killSayScore = prefs.GetInt(kKillSayScore, 0);
    if (xmlReader* texts = xml.Get())
        for (const auto& language : texts->languages) {
            auto it = language.find("Name");
            languagesName.push_back(it == language.end() ? "" : it->second);
        }
    // Pads with empty names or cuts the surplus, so each language index below kLanguageCount is
    // valid whatever the reader supplied, even with no reader at all.
    languagesName.resize(kLanguageCount);
    if (sf::InputField* field = NameInput.Get()) field->SetText(playerName);
}

std::string ProfileWindow::Text(const std::string& key) const {
    // Without a reader the key itself is shown, so labels and buttons are not left blank.
    return xml ? xml->Text(key) : key;
}

void ProfileWindow::Click() {
    sf::AudioSource* source = clickSource.Get();
    if (source && ClickSong) source->PlayOneShot(ClickSong);
}

void ProfileWindow::OnGUI() {
    sf::Screen* screen = context().GetService<sf::Screen>();
    if (!screen) return;
    GameSettings& gs = GameSettings::Get();
    sf::GUI::SetSkin(gs.guiSkin);
    sf::Rect rect(static_cast<float>(screen->width() / 2 - kWidth / 2),
                  static_cast<float>(screen->height() / 2 - kHeight / 2), kWidth, kHeight);
    sf::GUI::Window(
        4, rect, [this](int) { ProfileControl(); }, "");
}

void ProfileWindow::ProfileControl() {
    if (settings::TitleAndClose(Text("button17"), 280)) {
        // Closing ends this pass: the controls below are not drawn, so none of them can act on the
        // draft that Close has just reset.
        Close();
        return;
    }
    sf::GUI::Label(sf::Rect(15, 40, 300, 30), Text("button18"));
    tmpPlayerName = sf::GUI::TextField(sf::Rect(15, 77, 270, 27), tmpPlayerName,
                                       static_cast<int>(kMaxPlayerNameCodePoints));

    // The value rectangles are wider than the arrows' gap asks for, so that every language's
    // and country's own name fits between them.
    sf::GUI::Label(sf::Rect(110, 130, 300, 30), Text("button48"));
    // The stepper returns the change asked for and StepLanguage applies it. The clamp keeps the
    // name lookup inside the list.
    StepLanguage(settings::Stepper(
        sf::Rect(50, 162, 28, 28), sf::Rect(87, 162, 130, 25), sf::Rect(224, 162, 28, 28),
        selectedLanguages, kLanguageCount,
        languagesName[static_cast<size_t>(std::clamp(selectedLanguages, 0, kLanguageCount - 1))]));

    sf::GUI::Label(sf::Rect(110, 200, 300, 30), Text("button96"));
    const int countries = static_cast<int>(fromName.size());
    // The index is tested before the lookup, so an empty country list shows a blank value instead
    // of reading past the end.
    StepCountry(settings::Stepper(sf::Rect(50, 232, 28, 28), sf::Rect(87, 232, 130, 25),
                                  sf::Rect(224, 232, 28, 28), selectedFrom, countries,
                                  selectedFrom >= 0 && selectedFrom < countries
                                      ? fromName[static_cast<size_t>(selectedFrom)]
                                      : ""));

    // The enabled state applies to the controls that follow, so it is switched back on after the
    // button; otherwise whatever is drawn next would be disabled too.
    sf::GUI::SetEnabled(CanSave());
    if (sf::GUI::Button(sf::Rect(90, 290, 125, 29), Text("button19"))) SaveName();
    sf::GUI::SetEnabled(true);
}

void ProfileWindow::Close() {
    Click();
    sf::KeyValueStore& prefs = context().prefs;
    // Only missing keys are written, because the steppers and SaveName store their own changes. A
    // first visit closed without any change thus stores the name in use, possibly the provisional
    // one, and the current choices.
    if (!prefs.HasKey(kPlayerName)) prefs.SetString(kPlayerName, playerName);
    if (!prefs.HasKey(kLanguages)) prefs.SetInt(kLanguages, selectedLanguages);
    if (!prefs.HasKey(kFrom)) prefs.SetInt(kFrom, selectedFrom);
    tmpPlayerName = playerName;
    if (toMain) toMain();
}

// Runs the same check as SaveName, so the button is enabled exactly when saving would succeed.
bool ProfileWindow::CanSave() const {
    return CleanPlayerName(tmpPlayerName).has_value();
}

void ProfileWindow::SaveName() {
    auto name = CleanPlayerName(tmpPlayerName);
    if (!name) return;
    Click();
    // The draft takes the cleaned form as well: typing " Ann " leaves "Ann" in both.
    playerName = tmpPlayerName = *name;
    context().prefs.SetString(kPlayerName, playerName);
    if (sf::InputField* field = NameInput.Get()) field->SetText(playerName);
    if (xmlReader* texts = xml.Get()) selectedLanguages = texts->shownLanguage();
    if (toMain) toMain();
}

void ProfileWindow::StepLanguage(int by) {
    if (by == 0) return;
    int next = selectedLanguages + by;
    // The choice stops at either end instead of wrapping round, and a refused step makes no click
    // and stores nothing.
    if (next < 0 || next >= kLanguageCount) return;
    Click();
    selectedLanguages = next;
    context().prefs.SetInt(kLanguages, selectedLanguages);
}

void ProfileWindow::StepCountry(int by) {
    if (by == 0) return;
    int next = selectedFrom + by;
    // An empty list refuses every step, since no index lies below 0 entries.
    if (next < 0 || next >= static_cast<int>(fromName.size())) return;
    Click();
    selectedFrom = next;
    context().prefs.SetInt(kFrom, selectedFrom);
}

void ProfileWindow::NameChange() {
    sf::InputField* field = NameInput.Get();
    if (!field) return;
    std::string why;
    auto name = CleanPlayerName(field->text(), &why);
    sf::KeyValueStore& prefs = context().prefs;
    if (!name) {
        log().Warning("Profile: name refused: " + why);
        // Puts the last accepted name back in the field, so the refused text does not stay
        // visible.
        field->SetText(playerName);
        return;
    }
    playerName = *name;
    // The cleaned name can differ from the typed one by its outer spaces; the field is rewritten
    // only then.
    if (field->text() != playerName) field->SetText(playerName);
    // Confirming the same name ends here and keeps the kill count. The comparison has to come
    // before the new name is stored, or it would always match and the reset below would never run.
    if (prefs.HasKey(kPlayerName) && prefs.GetString(kPlayerName) == playerName) return;
    prefs.SetString(kPlayerName, playerName);
    prefs.SetInt(kKillSayScore, 0);
    // The field follows the stored zero, so the window's copy and the preferences agree.
    killSayScore = 0;
}

void ProfileWindow::LawAccept() {
    context().prefs.SetString(std::string(stored::Law), "Accept");
}
