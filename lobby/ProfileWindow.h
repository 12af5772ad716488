// The profile window of the menu (name, language, country), the retained name field with its
// score reset, and the terms acceptance. Names follow PlayerNameRules on every path in.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class AudioClip;
class AudioSource;
class InputField;
}  // namespace sf
class xmlReader;

class ProfileWindow : public sf::Component {
public:
    std::string playerName;
    std::string tmpPlayerName;
    int selectedLanguages = 0;
    int selectedFrom = 0;
    // Each language by its own name, in the table's order; filled from the texts at start.
    std::vector<std::string> languagesName;
    std::vector<std::string> fromName = {"USA",    "Türkiye", "Deutschland", "Россия",
                                         "France", "Sverige", "مصر",         "Brasil"};
    int killSayScore = 0;
    sf::Ref<sf::InputField> NameInput;
    sf::Ref<xmlReader> xml;
    // The click: `ClickSong` on `clickSource`.
    std::shared_ptr<sf::AudioClip> ClickSong;
    sf::Ref<sf::AudioSource> clickSource;
    // Back to the menu's main window.
    std::function<void()> toMain;

    static constexpr int kWidth = 310, kHeight = 330;
    static constexpr int kLanguageCount = 7;

    // Reads the stored profile; also while the window is closed (switched off).
    void Awake() override;
    void OnGUI() override;

    // The window's contents, at window coordinates.
    void ProfileControl();
    // The save button's rule and action.
    bool CanSave() const;
    void SaveName();
    void Close();
    void StepLanguage(int by);
    void StepCountry(int by);
    // Bound to the retained name field: a new name is stored and restarts the kill score.
    void NameChange();
    void LawAccept();

private:
    void Click();
    std::string Text(const std::string& key) const;
};
