// The shared styles (see SetupGUIStyles.h).
#include "settings/SetupGUIStyles.h"

#include "core/GameSettings.h"
#include "platform/gui/Fonts.h"
#include "settings/GameSkin.h"

namespace {

using sf::GuiStyle;
using sf::TextAnchor;

// A text style: its text colour holds in every state, so text does not change colour under
// the pointer (a bare style would turn it black there).
GuiStyle TextStyle(const std::string& font, int size, TextAnchor alignment) {
    // Backgrounds, fills, border and padding stay at the bare style's defaults; Apply adds them
    // afterwards where a style needs them.
    GuiStyle s;
    s.font = font;
    s.fontSize = size;
    s.alignment = alignment;
    s.normal.textColor = s.hover.textColor = s.active.textColor = sf::Color::white();
    return s;
}

GuiStyle CopyWith(const GuiStyle& from, TextAnchor alignment) {
    GuiStyle s = from;
    s.alignment = alignment;
    return s;
}

}  // namespace

// The textures are shared pointers, so the skin and the config keep them alive after the local
// `pictures` is gone.
SetupGUIStyles::Config SetupGUIStyles::Shipped(sf::Log& log) {
    settings::SkinPictures pictures = settings::LoadSkinPictures(log);
    Config c;
    c.guiSkin = settings::MakeGameSkin(pictures);
    c.KillFont = sf::Fonts::kKillFamily;
    c.closeIcon = pictures.closeIcon;
    c.closeIconHover = pictures.closeIconHover;
    return c;
}

SetupGUIStyles::SetupGUIStyles(Config config)
    : guiSkin(std::move(config.guiSkin)),
      KillFont(std::move(config.KillFont)),
      closeIcon(std::move(config.closeIcon)),
      closeIconHover(std::move(config.closeIconHover)) {}

// Writes copies into GameSettings: changing a field of this component afterwards has no effect
// there until Apply runs again.
void SetupGUIStyles::Apply() const {
    GameSettings& gs = GameSettings::Get();
    gs.KillFont = KillFont;
    gs.guiSkin = guiSkin;
    const std::string& font = guiSkin.font;

    gs.headerStyle = TextStyle(font, 35, TextAnchor::MiddleCenter);

    // Starting from a fresh style drops whatever an earlier Apply or other code had set on it.
    gs.closeButtonStyle = GuiStyle();
    gs.closeButtonStyle.normal.background = closeIcon;
    gs.closeButtonStyle.hover.background = closeIconHover;
    gs.closeButtonStyle.active.background = closeIconHover;

    gs.roomBrowserHeadersStyle = TextStyle(font, guiSkin.label.fontSize, TextAnchor::MiddleLeft);
    gs.roomBrowserHeadersStyle.normal.background = guiSkin.scrollView.normal.background;
    gs.roomBrowserHeadersStyle.normal.fill = guiSkin.scrollView.normal.fill;
    gs.roomBrowserHeadersStyle.border = guiSkin.scrollView.border;
    gs.roomBrowserHeadersStyle.padding = sf::RectOffset::All(7);

    // The steppers draw their middle value in this style, hence the centred label.
    gs.createRoomOptionsStyle = CopyWith(guiSkin.label, TextAnchor::MiddleCenter);
    gs.timeStyle = TextStyle(font, 22, TextAnchor::UpperCenter);

    gs.finalScreenStyle = TextStyle({}, 15, TextAnchor::UpperCenter);
    // Picture, fill and border are taken from the box together, because the border width has to
    // match the frame of that picture.
    gs.finalScreenStyle.normal.background = guiSkin.box.normal.background;
    gs.finalScreenStyle.normal.fill = guiSkin.box.normal.fill;
    gs.finalScreenStyle.border = guiSkin.box.border;
    gs.finalScreenStyle.padding = sf::RectOffset::All(15);

    gs.hudInfoStyle = TextStyle(font, 22, TextAnchor::LowerLeft);
    // Needs hudInfoStyle to be set already; the two differ in alignment alone, so font and size
    // are changed in one place.
    gs.weaponInfoStyle = CopyWith(gs.hudInfoStyle, TextAnchor::LowerRight);
    gs.keyPressStyle = CopyWith(guiSkin.label, TextAnchor::MiddleCenter);
    gs.buyMenuButtonStyle = CopyWith(guiSkin.button, TextAnchor::MiddleLeft);
    // Replaces the padding that came with the button copy, so it must follow it.
    gs.buyMenuButtonStyle.padding = sf::RectOffset::All(7);
    gs.actionReportStyle = CopyWith(guiSkin.label, TextAnchor::UpperRight);
}
