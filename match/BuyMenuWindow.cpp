// The buy menu's window: the six section buttons on the left and the section's item rows on
// the right, each row a button with the weapon's picture, its name and its price.
#include <algorithm>
#include <string>

#include "core/GameSettings.h"
#include "match/BuyMenu.h"
#include "match/RoomController.h"
#include "match/WindowScreen.h"
#include "platform/gui/GuiApi.h"
#include "player/PlayerNetwork.h"

namespace {

struct SectionButton {
    BuySection section;
    const char* textKey;
};

// Top to bottom, as the window lists them.
constexpr SectionButton kSections[] = {
    {BuySection::Secondary, "button100"}, {BuySection::HalfPrimary, "button101"},
    {BuySection::Primary, "button102"},   {BuySection::ShotGuns, "button103"},
    {BuySection::Sniper, "button104"},    {BuySection::Special, "button105"}};

constexpr float kRowX = 169, kRowY = 39, kRowWidth = 256, kRowHeight = 70;
// The picture on the row's left; the name and the price share the column to its right.
constexpr float kPictureWidth = 120, kTextColumn = 128;

// Makes `style` a bare text style; assigned over the pass before's, it reuses its storage.
void SetText(sf::GuiStyle& style, const sf::GuiStyle& base, int size, sf::TextAnchor alignment) {
    style = base;
    style.fontSize = size;
    style.alignment = alignment;
    style.normal.background = nullptr;
    style.normal.fill = sf::Color::clear();
    style.normal.textColor = sf::Color::white();
    style.hover = style.active = style.onNormal = style.normal;
    style.padding = sf::RectOffset();
    style.richText = false;
    style.wordWrap = false;
}

}  // namespace

void BuyMenu::OnGUI() {
    if (!rc) return;
    // A window left open does not outlast the buy time.
    if (rc->ourPlayer && rc->timeToPurchase <= 0) {
        rc->showBuyMenu = false;
        return;
    }
    const GameSettings& gs = GameSettings::Get();
    sf::GUI::SetSkin(gs.guiSkin);
    KeepThrowablesInStep();
    sf::Rect rect = CentredWindow(kWidth, kHeight);
    sf::GUI::Window(
        0, rect, [this](int id) { BuyMenuWindow(id); }, "");
}

void BuyMenu::BuyMenuWindow(int) {
    const GameSettings& gs = GameSettings::Get();
    sf::GUI::Label(sf::Rect(15, 0, 300, 35), Text("button67"));
    if (sf::GUI::Button(sf::Rect(412, 1, 28, 29), "", &gs.closeButtonStyle)) {
        Click();
        rc->showBuyMenu = false;
    }
    for (int i = 0; i < 6; ++i) {
        const SectionButton& button = kSections[i];
        sf::GUI::SetEnabled(buySection != button.section);
        if (sf::GUI::Button(sf::Rect(15, 40 + 62.0f * static_cast<float>(i), 140, 38),
                            Text(button.textKey), &gs.buyMenuButtonStyle)) {
            Click();
            buySection = button.section;
        }
    }
    sf::GUI::SetEnabled(true);
    if (!LocalLoadout()) return;
    ShowWeaponItems(buySection);
}

void BuyMenu::ShowWeaponItems(BuySection section) {
    const GameSettings& gs = GameSettings::Get();
    sf::GuiStyle& price = priceStyle_;
    sf::GuiStyle& name = nameStyle_;
    SetText(price, gs.guiSkin.label, 22, sf::TextAnchor::UpperCenter);
    SetText(name, gs.guiSkin.label, 12, sf::TextAnchor::UpperLeft);
    // The owned row reads its label where the price would stand.
    sf::GuiStyle& rowStyle = rowStyle_;
    rowStyle = gs.guiSkin.button;
    rowStyle.alignment = sf::TextAnchor::MiddleCenter;
    rowStyle.padding = sf::RectOffset(kTextColumn, 6, 22, 0);

    sf::GUI::Box(sf::Rect(170, 39, 255, 350), "");
    for (const BuyRow& row : SectionRows(section)) {
        const float y = kRowY + kRowHeight * static_cast<float>(row.row);
        const sf::Rect button(kRowX, y, kRowWidth, kRowHeight);
        sf::GUI::SetEnabled(!row.owned && row.affordable);
        bool pressed = sf::GUI::Button(button, row.owned ? Text("button71") : "", &rowStyle);
        sf::GUI::SetEnabled(true);
        if (!row.owned) {
            price.normal.textColor = row.affordable ? gs.drawColor : gs.customRedColor;
            sf::GUI::Label(sf::Rect(kRowX + kTextColumn, y + 24, kRowWidth - kTextColumn - 4, 30),
                           std::to_string(row.price) + " $", &price);
        }
        if (row.preview)
            sf::GUI::DrawTexture(sf::Rect(kRowX + 4, y + 5, kPictureWidth, kRowHeight - 10),
                                 row.preview, sf::ScaleMode::ScaleToFit);
        sf::GUI::Label(sf::Rect(kRowX + kTextColumn, y + 6, kRowWidth - kTextColumn - 4, 18),
                       row.name, &name);
        if (pressed) Buy(row);
    }
}
