// The credits window (who made the game) and the information window (the create form's
// help), both drawn in the shared skin with their texts from the text table.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/gui/GuiStyle.h"

namespace sf {
class AudioClip;
class AudioSource;
}  // namespace sf
class xmlReader;

class CreditsWindow : public sf::Component {
public:
    enum class Page { Credits, Information };
    Page page = Page::Credits;
    // The contributors named under the two roles (configuration shipped with the game).
    std::string firstContributor = "The Sitefall team";
    std::string secondContributor = "The Sitefall map and test crew";
    sf::GuiStyle guiStyleCredit;
    sf::Ref<xmlReader> xml;
    std::shared_ptr<sf::AudioClip> ClickSong;
    sf::Ref<sf::AudioSource> clickSource;
    // Where close and back lead: the menu's main window from the credits, the create form
    // from the information.
    std::function<void()> toMain;
    std::function<void()> toCreateForm;

    static constexpr int kCreditsWidth = 500, kCreditsHeight = 330;
    static constexpr int kInformationWidth = 550, kInformationHeight = 290;

    void OnGUI() override;
    void CreditControl();
    void InformationControl();

private:
    void Leave(const std::function<void()>& to);
    std::string Text(const std::string& key) const;
};
