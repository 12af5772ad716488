// The game's window skin (see GameSkin.h).
#include "settings/GameSkin.h"

#include "content/src/ContentFiles.h"
#include "platform/engine/Log.h"
#include "platform/render/ImageFile.h"

namespace settings {

namespace {

// Reads and decodes one picture. An unreadable file and undecodable bytes both end in a log
// warning and a null texture, so callers need no error path of their own: a style state built on
// null still carries its fill and text colour.
std::shared_ptr<sf::Texture> Picture(const std::string& name, sf::Log& log) {
    std::string file = "pictures/" + name + ".png";
    auto bytes = sf::content::ReadContentFile(file);
    if (!bytes) {
        log.Warning("Skin: no picture " + file + "; drawing its colour instead");
        return nullptr;
    }
    std::string error;
    auto texture = sf::DecodePng(name, *bytes, &error);
    if (!texture) log.Warning("Skin: " + file + " not usable: " + error);
    return texture;
}

sf::GuiStyleState State(std::shared_ptr<sf::Texture> picture, sf::Color fill, sf::Color text) {
    return {std::move(picture), fill, text};
}

// A framed control: its looks at rest, under the pointer and held, its picture's frame width
// (kept unstretched at the corners), its padding and its text size.
void Frame(sf::GuiStyle& s, sf::GuiStyleState normal, sf::GuiStyleState hover,
           sf::GuiStyleState active, float frame, sf::RectOffset padding, int fontSize) {
    // The states arrive by value and are moved in. A caller that passes one state for several
    // looks, as the window and the box do, gets separate states that share one texture.
    s.normal = std::move(normal);
    s.hover = std::move(hover);
    s.active = std::move(active);
    s.border = sf::RectOffset::All(frame);
    s.padding = padding;
    s.fontSize = fontSize;
}

}  // namespace

// Each picture is loaded on its own, so a failure leaves just that member null. MakeGameSkin does
// not read the two close icons; SetupGUIStyles::Shipped takes them from here.
SkinPictures LoadSkinPictures(sf::Log& log) {
    SkinPictures p;
    p.window = Picture("gui_window", log);
    p.box = Picture("gui_box", log);
    p.button = Picture("gui_button", log);
    p.buttonHover = Picture("gui_button_hover", log);
    p.buttonActive = Picture("gui_button_active", log);
    p.field = Picture("gui_field", log);
    p.scroll = Picture("gui_scroll", log);
    p.slider = Picture("gui_slider", log);
    p.thumb = Picture("gui_thumb", log);
    p.closeIcon = Picture("gui_close", log);
    p.closeIconHover = Picture("gui_close_hover", log);
    return p;
}

// Starts from the default skin, so whatever is not assigned below keeps its default. The order
// matters where one style is copied from another: the toggle takes the button as it stands at that
// point.
sf::GuiSkin MakeGameSkin(const SkinPictures& p) {
    sf::GuiSkin s = sf::GuiSkin::Default();
    const sf::Color text{0.93f, 0.95f, 0.97f, 1};
    const sf::Color dim{0.72f, 0.77f, 0.84f, 1};
    // The float divisors matter: 233 / 255 in integers would be 0, while here it gives about
    // 0.914.
    const sf::Color yellow{1, 233 / 255.0f, 91 / 255.0f, 1};  // GameSettings::HUDColor
    const sf::Color white = sf::Color::white();
    s.font = "DejaVu Sans";
    s.fontSize = kSkinFontSize;

    sf::GuiStyleState window = State(p.window, {0.07f, 0.09f, 0.13f, 0.9f}, white);
    Frame(s.window, window, window, window, 14, {12, 12, 10, 10}, kSkinFontSize);

    s.label.normal.textColor = s.label.hover.textColor = s.label.active.textColor = text;
    s.label.fontSize = kLabelFontSize;
    s.label.padding = sf::RectOffset::All(3);
    s.label.wordWrap = true;

    sf::GuiStyleState box = State(p.box, {0.02f, 0.03f, 0.05f, 0.6f}, text);
    Frame(s.box, box, box, box, 9, {8, 8, 4, 4}, kLabelFontSize);
    s.box.alignment = sf::TextAnchor::MiddleCenter;

    // Buttons light up in the HUD yellow under the finger and stay lit while held.
    Frame(s.button, State(p.button, {0.2f, 0.25f, 0.33f, 1}, white),
          State(p.buttonHover, {0.28f, 0.35f, 0.45f, 1}, yellow),
          State(p.buttonActive, {0.12f, 0.15f, 0.2f, 1}, yellow), 9, {6, 6, 3, 3}, kButtonFontSize);
    // Has to come after Frame has filled `active`, or it would copy the default skin's look. The
    // toggle inherits it through the copy below.
    s.button.onNormal = s.button.active;
    s.button.fontStyle = sf::FontStyle::Bold;

    // Copies the finished button with its frame, bold text and `onNormal`, so later button changes
    // would not reach the toggle. The copied name must then be replaced.
    s.toggle = s.button;
    s.toggle.name = "toggle";
    s.toggle.alignment = sf::TextAnchor::MiddleLeft;
    s.toggle.padding = {24, 6, 3, 3};

    sf::GuiStyleState fieldHover = State(p.field, {0.05f, 0.06f, 0.09f, 0.85f}, white);
    Frame(s.textField, State(p.field, {0.03f, 0.04f, 0.06f, 0.85f}, white), fieldHover, fieldHover,
          7, {7, 7, 3, 3}, kLabelFontSize);

    // SetupGUIStyles::Apply reuses this background, fill and border for the room browser headers,
    // so a change here shows there too.
    s.scrollView.normal = State(p.scroll, {0, 0, 0.02f, 0.4f}, dim);
    s.scrollView.border = sf::RectOffset::All(8);

    s.horizontalSlider.normal = State(p.slider, {0.06f, 0.07f, 0.1f, 0.9f}, white);
    s.horizontalSlider.border = sf::RectOffset::All(6);
    s.horizontalSlider.fixedHeight = 12;
    s.horizontalSliderThumb.normal = State(p.thumb, yellow, white);
    s.horizontalSliderThumb.hover = State(p.thumb, white, white);
    s.horizontalSliderThumb.fixedWidth = 20;
    s.horizontalSliderThumb.fixedHeight = 20;

    // Just the fill is replaced on the scrollbars; their other values stay those of the default
    // skin.
    s.verticalScrollbar.normal.fill = {0.04f, 0.05f, 0.08f, 0.6f};
    s.horizontalScrollbar.normal.fill = {0.04f, 0.05f, 0.08f, 0.6f};
    return s;
}

}  // namespace settings
