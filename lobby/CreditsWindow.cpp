// Credits and information windows (see CreditsWindow.h).
#include "lobby/CreditsWindow.h"

#include "core/GameSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/gui/GuiApi.h"
#include "platform/render/Screen.h"
#include "settings/WindowControls.h"
#include "settings/xmlReader.h"

// Draws either the credits or the information page as one centred window, chosen by page on each
// GUI pass. OnGUI takes size, window id and content from that choice, and each page's close and
// back buttons go through Leave to the callback for where it came from. Labels are looked up in
// the text table, or show their key when there is none.
std::string CreditsWindow::Text(const std::string& key) const {
    return xml ? xml->Text(key) : key;
}

// The sound and the callback are each optional, so an unset one is skipped and the other still
// happens.
void CreditsWindow::Leave(const std::function<void()>& to) {
    sf::AudioSource* source = clickSource.Get();
    if (source && ClickSong) source->PlayOneShot(ClickSong);
    if (to) to();
}

void CreditsWindow::OnGUI() {
    sf::Screen* screen = context().GetService<sf::Screen>();
    if (!screen) return;
    sf::GUI::SetSkin(GameSettings::Get().guiSkin);
    const bool credits = page == Page::Credits;
    const int w = credits ? kCreditsWidth : kInformationWidth;
    const int h = credits ? kCreditsHeight : kInformationHeight;
    // Integer halves keep the window on whole pixels: a width of 1281 puts the credits at 640 -
    // 250 = 390.
    sf::Rect rect(static_cast<float>(screen->width() / 2 - w / 2),
                  static_cast<float>(screen->height() / 2 - h / 2), static_cast<float>(w),
                  static_cast<float>(h));
    sf::GUI::Window(
        credits ? 5 : 12, rect,
        [this, credits](int) {
            if (credits)
                CreditControl();
            else
                InformationControl();
        },
        "");
}

void CreditsWindow::CreditControl() {
    if (settings::TitleAndClose(Text("button4"), 472)) {
        Leave(toMain);
        // Returning here keeps the rest of the page from being drawn after the callback has run.
        return;
    }
    guiStyleCredit.fontSize = 15;
    guiStyleCredit.alignment = sf::TextAnchor::UpperCenter;
    // One style serves all these labels and its colour ends each pass white, so the colour must be
    // set again before the first label.
    guiStyleCredit.normal.textColor = {1, 0.8f, 0.2f, 1};
    sf::GUI::Label(sf::Rect(15, 40, 460, 30), "[ Programming & Developer ]", &guiStyleCredit);
    sf::GUI::Label(sf::Rect(15, 60, 460, 30), firstContributor, &guiStyleCredit);
    sf::GUI::Label(sf::Rect(15, 110, 479, 30), "[ Map Creator, Model Editor & Beta Tester ]",
                   &guiStyleCredit);
    sf::GUI::Label(sf::Rect(15, 130, 460, 30), secondContributor, &guiStyleCredit);
    guiStyleCredit.normal.textColor = sf::Color::white();
    if (sf::GUI::Button(sf::Rect(365, 290, 125, 30), Text("button9"))) Leave(toMain);
}

void CreditsWindow::InformationControl() {
    if (settings::TitleAndClose(Text("button49"), 522)) {
        Leave(toCreateForm);
        return;
    }
    const float ys[] = {40, 60, 80, 100, 140, 160, 180, 200};
    for (int i = 0; i < 8; ++i)
        sf::GUI::Label(sf::Rect(15, ys[i], i == 7 ? 517.0f : 515.0f, 30),
                       Text("button" + std::to_string(50 + i)));
    if (sf::GUI::Button(sf::Rect(415, 250, 125, 30), Text("button9"))) Leave(toCreateForm);
}
