// Building the HUD's element tree and placing it on the screen (see RoomUI.h). Every size and
// position is in screen pixels, origin bottom left; the creation order is the drawing order.
#include <algorithm>
#include <cmath>

#include "core/GameSettings.h"
#include "hud/RoomUI.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/World.h"
#include "platform/gui/Fonts.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiCanvas.h"

namespace {

constexpr sf::Color kYellow{1, 235 / 255.0f, 4 / 255.0f, 1};
// Pixels a button keeps from the right screen edge at least.
constexpr float kEdgeMargin = 4;

// Gives null both for a null component and for a node without a RectTransform, so Place can skip a
// missing element. Callers that use the result directly need an element that exists.
sf::RectTransform* Rt(const sf::Component* c) {
    return c ? c->node()->GetComponent<sf::RectTransform>() : nullptr;
}

// Puts the pivot of an element with a point anchor at `pos` on a `screen`-sized parent.
void Place(const sf::Component* c, sf::Vec2 anchor, sf::Vec2 size, sf::Vec2 pivot, sf::Vec2 pos,
           sf::Vec2 screen) {
    // A missing element is passed over quietly, so one absent picture doesn't stop the rest of the
    // layout.
    sf::RectTransform* rt = Rt(c);
    if (!rt) return;
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    rt->pivot = pivot;
    // An anchored position counts from the anchor point, not from the screen corner, so the
    // anchor's own place is taken off. The clock on a 1920x1080 screen has pos (947, 1070) and
    // anchor (0.5, 1), which gives (947 - 960, 1070 - 1080) = (-13, -10).
    rt->anchoredPosition = {pos.x - anchor.x * screen.x, pos.y - anchor.y * screen.y};
}

// Makes an element fill its parent. The same offset goes to both corners, so a non-zero one shifts
// the element without changing its size. Unlike Place, it needs a non-null rt.
void Stretch(sf::RectTransform* rt, sf::Vec2 offset = {}) {
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 0.5f};
    rt->SetOffsets(offset, offset);
}

// The position an element's pivot was given, back from its anchored position.
sf::Vec2 PlacedAt(const sf::Component* c, sf::Vec2 screen) {
    // Undoes the subtraction in Place, so `screen` must be the size the element was last placed
    // with. Reading anchorMin alone is enough because Place sets both anchors to the same point.
    // There is no null check here: the element must exist.
    sf::RectTransform* rt = Rt(c);
    return {rt->anchoredPosition.x + rt->anchorMin.x * screen.x,
            rt->anchoredPosition.y + rt->anchorMin.y * screen.y};
}

}  // namespace

// Creates every element once, with its look but not its place, then calls Layout for the current
// screen size and finally sets the layer on the whole tree. The local helpers below do the
// repeated work of making a node and its component. Moving a creation call changes what covers
// what.
void RoomUI::InitializeGUI() {
    // While a canvas exists a repeated call does nothing, so elements are not created twice.
    if (root_.Get()) return;
    // Has to come before the first image() call: an element is handed its texture at creation, and
    // Layout never sets one.
    LoadPictures();
    sf::World& world = context().world;
    GameSettings& gs = GameSettings::Get();
    const std::string& skinFont = gs.guiSkin.font;
    // A style without a positive font size falls back to 15.
    const int reportSize = gs.actionReportStyle.fontSize > 0 ? gs.actionReportStyle.fontSize : 15;

    mainCanvas = world.CreateNode("Canvas");
    root_ = mainCanvas;
    auto* canvas = mainCanvas->AddComponent<sf::UiCanvas>();
    // With a scale of 1, one canvas unit is one screen pixel, which all the numbers in Layout and
    // the touch areas count on.
    canvas->scaleFactor = 1;
    // Without a parent the element becomes a direct child of the canvas. The RectTransform is
    // added here because Rt, and through it Place, finds an element by that component.
    auto element = [&](const std::string& name, sf::Node* parent = nullptr) {
        sf::Node* n = world.CreateNode(name, parent ? parent : mainCanvas);
        n->AddComponent<sf::RectTransform>();
        return n;
    };
    // The picture may be null, as for the flash, the scope and two weapon icons, which start
    // without one.
    auto image = [&](const std::string& name, const std::shared_ptr<sf::Texture>& picture,
                     sf::Color color, sf::Node* parent = nullptr) {
        auto* im = element(name, parent)->AddComponent<sf::Image>();
        im->sprite.texture = picture;
        im->color = color;
        // The HUD tests its touches itself; its pictures must not catch the menus' pointer.
        im->raycastTarget = false;
        return im;
    };
    auto text = [&](const std::string& name, const std::string& font, int size, sf::Color color,
                    const std::string& shown, sf::TextAnchor alignment,
                    sf::Node* parent = nullptr) {
        auto* t = element(name, parent)->AddComponent<sf::Text>();
        t->font = font;
        t->fontSize = size;
        t->color = color;
        t->text = shown;
        t->alignment = alignment;
        // Nicknames reach these texts; they are drawn as written.
        t->richText = false;
        return t;
    };
    // The shadow is made first and is the parent of the main text, so the text draws over it and
    // follows it when Layout moves the shadow.
    auto shadowed = [&](ActionReports& r, const std::string& name, sf::Color color,
                        const std::string& shown, sf::TextAnchor alignment) {
        r.textShadow =
            text(name + "Shadow", skinFont, reportSize, gs.textShadowColor, shown, alignment);
        r.mainText =
            text(name, skinFont, reportSize, color, shown, alignment, r.textShadow->node());
    };
    auto hide = [](sf::Component* c) { c->node()->SetActive(false); };

    // 1: the flashbang white-out, first so it draws under everything else.
    FlashImage = image("FlashBang", nullptr, sf::Color::white());
    FlashCanvas = FlashImage->node()->AddComponent<sf::CanvasGroup>();
    // The flash image is opaque white, so this group alpha of 0 is what keeps the screen visible
    // at the start.
    FlashCanvas->alpha = 0;
    FlashCanvas->interactable = false;
    FlashCanvas->blocksRaycasts = false;
    // 2-16: banners, the bomb bar, the clock, scores, cash, kill words, health.
    roundHow = image("RoundIcon", roundTexture, sf::Color::white());
    BombBorderI = image("BombBorder", BombBorder, kYellow);
    hide(BombBorderI);
    BombI = image("BombI", Bomb, kYellow);
    hide(BombI);
    roundBombIcon = image("BombRoundIcon", C4Icon, sf::Color::white());
    roundHowFFA = image("FFARound", roundFFATexture, sf::Color::white());
    roundTimeText =
        text("RoundTimeText", skinFont, 25, gs.roundtColor, "00:00", sf::TextAnchor::UpperCenter);
    roundCounterScoreText = text("RoundCounterScoreText", skinFont, 24, sf::Color::white(), "",
                                 sf::TextAnchor::UpperCenter);
    roundTerorScoreText = text("RoundTerorScoreText", skinFont, 24, sf::Color::white(), "",
                               sf::TextAnchor::UpperCenter);
    cashText = text("CashText", skinFont, 20, kYellow, "", sf::TextAnchor::LowerLeft);
    const std::string killFont = gs.KillFont.empty() ? skinFont : gs.KillFont;
    KillText = text("KillText", killFont, 50, sf::Color::white(), "", sf::TextAnchor::UpperCenter);
    addMoreCashText = text("AddMoreCashText", skinFont, 20, kYellow, "", sf::TextAnchor::LowerLeft);
    killedShowText =
        text("KilledShowText", killFont, 50, sf::Color::white(), "", sf::TextAnchor::UpperCenter);
    killedShowText->fontStyle = sf::FontStyle::Italic;
    KilledOut = killedShowText->node()->AddComponent<sf::Outline>();
    KilledOut->effectDistance = {1.5f, -1.5f};
    weaponAndAmmoText =
        text("WeaponAndAmmo", skinFont, 22, gs.HUDColor, "", sf::TextAnchor::LowerRight);
    // The health bar reuses the two pictures of the bomb bar, tinted white instead of yellow.
    HpBack = image("Hp Back", BombBorder, sf::Color::white());
    HpI = image("Hp Image", Bomb, sf::Color::white());
    // 17-21: the crosshair.
    crosshairRoot = element("CrosshairRoot");
    // Done once and not repeated in Layout, since full anchors follow the canvas. As this root
    // covers the whole canvas, Place can treat the crosshair lines under it as if they sat on the
    // screen itself.
    Stretch(crosshairRoot->GetComponent<sf::RectTransform>());
    // Degrees around z for up, down, left and right. The crosshair lines and the damage markers
    // share this order, and the marker positions in Layout must keep it, or a marker would be
    // turned the wrong way for its side.
    static constexpr float kTurn[4] = {0, 180, 90, -90};
    for (int i = 0; i < 4; ++i) {
        crosshairSet[i] =
            image("Crosshair " + std::to_string(i), whiteTexture, aColor, crosshairRoot);
        crosshairSet[i]->node()->SetLocalEulerAngles({0, 0, kTurn[i]});
    }
    // 22-26: damage markers and the red overlay.
    for (int i = 0; i < 4; ++i) {
        // Alpha 0 keeps the marker active but invisible.
        hitDetectorSet[i] =
            image("HitDetector " + std::to_string(i), hitDetectorTexture, {1, 1, 1, 0});
        hitDetectorSet[i]->node()->SetLocalEulerAngles({0, 0, kTurn[i]});
    }
    redScreen = image("Red Screen", whiteTexture, {1, 1, 1, 0});
    // 27-31: buy icon, notices, scope.
    shopBuyT = image("BuyIcon", buyTexture, gs.buyColor);
    shadowed(respawnTimeText, "RrespawnTimeText", gs.buyColor, "Respawn time text",
             sf::TextAnchor::LowerLeft);
    shadowed(buyMenuText, "BuyMenuText", gs.buyColor, "Buy Menu Text",
             sf::TextAnchor::MiddleCenter);
    shadowed(shieldText, "ShieldText", gs.shieldColor, "Shield Text", sf::TextAnchor::MiddleCenter);
    sniperScope = image("Sniper Scope", nullptr, sf::Color::white());
    hide(sniperScope);
    // 32-33: the joystick.
    moveTouch.backgroundCircle = image("Moviment Circle", navigationCircle, sf::Color::white());
    moveTouch.mainButton = image("Moviment Button", navigationSke, sf::Color::white());
    // 34-59: the action buttons, each a background and an icon.
    struct ButtonLook {
        // One row per button. The record is a pointer, so the loop below fills the member itself.
        ActionButton* record;
        const char* background;
        const char* icon;
        std::shared_ptr<sf::Texture> backPicture, iconPicture;
        sf::Color iconColor;
        bool sliced;
    };
    const sf::Color white = sf::Color::white();
    // Row order is drawing order. A new button also needs a row in the table in Layout, or it gets
    // neither a position nor a touch square, and an entry in touchOnly_ if it should be hidden
    // without touch controls.
    const ButtonLook looks[] = {
        {&fireButton, "Fire button background", "Fire button icon", navigationButton, gunFireIcon,
         white, false},
        {&reloadButton, "Reload button background", "Reload button icon", navigationButton,
         gunReloadIcon, white, false},
        {&aimButton, "Aim button background", "Aim button icon", navigationButton, gunAimIcon,
         white, false},
        {&LookWeaponButton, "look button background", "look button icon", navigationButton,
         Lookicon, white, false},
        {&jumpButton, "Jump button background", "Jump button icon", navigationButton, jumpIcon,
         white, false},
        {&c4Button, "C4 button background", "C4 button icon", C4IconBack, C4Icon, white, false},
        {&GrenadeButton, "Grenadebutton background", "Grenadebutton icon", navigationButton,
         GrenadeIcon, white, false},
        {&ChatButton, "Chats", "Chats icon", ChatSp, ChatSp, sf::Color::black(), false},
        {&FlashButton, "FlashButton background", "FlashButton icon", navigationButton, FlashIcon,
         white, false},
        {&DiffuseButton, "Diffuse button background", "Diffuse button icon", C4IconBack,
         DiffuseIcon, white, false},
        {&Gun1Button, "Gun1 Weapon Background", "Gun1 Weapon icon", Gun1, knifeTexture, white,
         true},
        {&Gun2Button, "Gun2 Weapon Background", "Gun2 Weapon icon", Gun2, nullptr, white, true},
        {&Gun3Button, "Gun3 Weapon Background", "Gun3 Weapon icon", Gun3, nullptr, white, true},
        {&scoreboardButton, "Scoreboard button background", "Scoreboard button icon",
         navigationButton, scoreboardIcon, white, false},
    };
    for (const ButtonLook& look : looks) {
        look.record->background = image(look.background, look.backPicture, white);
        if (look.sliced) {
            // The weapon slots have different widths, 75 and 125 pixels. Slicing keeps a 12-pixel
            // border unstretched, so the frame looks the same on both.
            look.record->background->type = sf::Image::Type::Sliced;
            look.record->background->sprite.border = sf::RectOffset::All(12);
        }
        look.record->icon = image(look.icon, look.iconPicture, look.iconColor);
        // Icon sizes in Layout are boxes to fit into, such as 29 by 40 for the flashbang, and the
        // picture keeps its own proportions inside.
        look.record->icon->preserveAspect = true;
    }
    // 60-61: the ammunition counters on the weapon-slot buttons.
    const std::string ammoFont = Ammo.empty() ? sf::Fonts::kAmmoFamily : Ammo;
    Gun1Ammo = text("Gun1Ammo", ammoFont, 10, gs.HUDColor, "", sf::TextAnchor::LowerRight);
    Gun2Ammo = text("Gun2Ammo", ammoFont, 10, gs.HUDColor, "", sf::TextAnchor::LowerRight);

    // The weapon slots and their ammunition counters are not in this list, so they stay active
    // without touch controls.
    touchOnly_ = {moveTouch.backgroundCircle,  moveTouch.mainButton,
                  fireButton.background,       fireButton.icon,
                  reloadButton.background,     reloadButton.icon,
                  aimButton.background,        aimButton.icon,
                  LookWeaponButton.background, LookWeaponButton.icon,
                  jumpButton.background,       jumpButton.icon,
                  GrenadeButton.background,    GrenadeButton.icon,
                  FlashButton.background,      FlashButton.icon,
                  ChatButton.background,       ChatButton.icon,
                  scoreboardButton.background, scoreboardButton.icon,
                  c4Button.background,         c4Button.icon,
                  DiffuseButton.background,    DiffuseButton.icon};
    if (!touchControls)
        for (sf::Image* im : touchOnly_)
            im->node()->SetActive(false);
    touchShown_ = touchControls;

    int W = 0, H = 0;
    ScreenSize(W, H);
    // Runs after all elements exist, because Layout reads some of them without a null check. It
    // also fills the touch areas, which are needed before the first touch is tested.
    Layout(W, H);

    // Everything under the canvas draws on the HUD's layer.
    std::vector<sf::Node*> stack{mainCanvas};
    // Walks the tree with an explicit stack, at the very end so that it reaches the nested
    // crosshair lines and shadowed texts too. A node added under the canvas later has to set its
    // own layer.
    while (!stack.empty()) {
        sf::Node* n = stack.back();
        stack.pop_back();
        n->layer = kHudLayer;
        for (sf::Node* child : n->children())
            stack.push_back(child);
    }
}

// Computes everything anew from W and H and creates nothing, so it can run again for another
// screen size. Besides positions it refreshes the stick's rest area and each button's touch
// square, keeping touches in step with the pictures.
void RoomUI::Layout(int W, int H) {
    if (!root_.Get()) return;
    // PressArea and ReadTouches convert with these stored values, so touches are measured against
    // the size the buttons were laid out for.
    layoutW_ = W;
    layoutH_ = H;
    // Whole-number halves: a width of 1367 gives hw 683, while cw / 2 further down gives 683.5.
    const float hw = static_cast<float>(W / 2), hh = static_cast<float>(H / 2);
    const float cw = static_cast<float>(W), ch = static_cast<float>(H);
    const sf::Vec2 s(cw, ch);
    const sf::Vec2 top(0.5f, 1), bottom(0.5f, 0), centre(0.5f, 0.5f), right(1, 0);

    Place(roundHow, top, {520, 57}, top, {hw - 15, ch + 2.4f}, s);
    Place(BombBorderI, bottom, {291, 15}, top, {hw, hh * 0.75f}, s);
    // The pivot is the top left corner, so a change of width moves only the right end. The frame's
    // left edge is at hw - 145.5, which leaves the bar 4.5 pixels inside it.
    Place(BombI, bottom, {4, 7.5f}, {0, 1}, {hw - 141, hh * 0.75f - 3.5f}, s);
    Place(roundBombIcon, top, {80, 65}, top, {hw - 15, ch + 11}, s);
    Place(roundHowFFA, top, {520, 57}, top, {hw - 15, ch + 2.4f}, s);
    Place(roundTimeText, top, {100, 50}, top, {hw - 13, ch - 10}, s);
    Place(roundCounterScoreText, top, {60, 35}, top, {hw - 112, ch - 10}, s);
    Place(roundTerorScoreText, top, {60, 35}, top, {hw + 80.5f, ch - 10}, s);
    Place(cashText, {0, 0}, {200, 50}, {0, 0}, {hw * 0.3f, 10}, s);
    Place(KillText, centre, {hw, ch / 8.5f}, centre, {0, 0}, s);
    Place(addMoreCashText, {0, 0}, {200, 50}, {0, 0}, {275, 35}, s);
    Place(killedShowText, top, {hw, ch / 8.5f}, top, {hw, hh * 1.7f}, s);
    Place(weaponAndAmmoText, right, {350, 50}, right, {cw - 10, 10}, s);
    Place(HpBack, bottom, {305, 15}, top, {hw - 3.97f, hh * 0.1f}, s);
    // Pinned at its top left like the bomb bar, so it grows to the right, starting about one pixel
    // inside the frame's left edge at hw - 156.47.
    Place(HpI, bottom, {5, 15}, {0, 1}, {hw - 155.5f, hh * 0.1f - 1}, s);

    static constexpr sf::Vec2 kLineSize[4] = {{2.5f, 8}, {2.5f, 8.5f}, {2, 8.5f}, {2, 8.5f}};
    for (int i = 0; i < 4; ++i)
        Place(crosshairSet[i], centre, kLineSize[i], bottom, {cw / 2, ch / 2}, s);
    // Up, down, left, right, each 31 + 125 = 156 pixels from the centre. At 1920x1080 the upper
    // marker's pivot is at (960, 696) and the left one's at (804, 540).
    const sf::Vec2 marker[4] = {{cw / 2, ch / 2 + 31 + 125},
                                {cw / 2, ch / 2 - 31 - 125},
                                {cw / 2 - 31 - 125, ch / 2},
                                {cw / 2 + 31 + 125, ch / 2}};
    for (int i = 0; i < 4; ++i)
        Place(hitDetectorSet[i], centre, {128, 31}, bottom, marker[i], s);
    // The red overlay keeps the full-screen size once a hit gave it one.
    sf::Vec2 redSize =
        previousHitDetector || Rt(redScreen)->sizeDelta.x > 64 ? s : sf::Vec2(64, 64);
    // Place stores the size that the test above reads on the next call, so an overlay that once
    // filled the screen gets the new full size after a change of resolution.
    Place(redScreen, centre, redSize, centre, {cw / 2, ch / 2}, s);
    Place(shopBuyT, bottom, {25, 25}, bottom, {cw / 2, 159}, s);

    auto placeShadowed = [&](ActionReports& r, sf::Vec2 anchor, sf::Vec2 size, sf::Vec2 pivot,
                             sf::Vec2 pos) {
        // The shadow goes one pixel right and down, and the text inside it is shifted back by the
        // same amount, so the text lands exactly on pos. For the buy notice at width 1920 the
        // shadow is at (961, 99) and the text at (960, 100).
        Place(r.textShadow, anchor, size, pivot, pos + sf::Vec2(1, -1), s);
        Stretch(Rt(r.mainText), {-1, 1});
    };
    placeShadowed(respawnTimeText, top, {350, 25}, {0, 1}, {cw / 2 - 135, ch - 75});
    placeShadowed(buyMenuText, bottom, {400, 50}, bottom, {cw / 2, 100});
    placeShadowed(shieldText, bottom, {400, 50}, bottom, {cw / 2, ch * 0.31f});
    sf::Vec2 scopeSize =
        sniperScope->sprite.texture ? sf::Vec2(scopeTextureRatio * ch, ch) : sf::Vec2(64, 64);
    // With a texture the scope is as high as the screen and scopeTextureRatio times as wide: a
    // ratio of 1.5 at height 1080 gives 1620 pixels. Without one it is a 64-pixel square.
    Place(sniperScope, centre, scopeSize, centre, {cw / 2, ch / 2}, s);

    Place(moveTouch.backgroundCircle, {0, 0}, {160, 160}, {0, 0}, {108.75f, 93.75f}, s);
    // Centred in the circle: 148.75 + 40 and 108.75 + 80 both give 188.75, and both heights give
    // 173.75.
    Place(moveTouch.mainButton, {0, 0}, {80, 80}, {0, 0}, {148.75f, 133.75f}, s);
    // Read only after the knob is back at rest, because this rectangle is both where a touch grabs
    // the stick and the zero point UpdateJoystick measures the tilt from.
    moveTouch.defaultArea = Rt(moveTouch.mainButton)->WorldRect();

    // Button backgrounds by the fire button's place F; the icons sit at (-2, +2) from them.
    const float fx = cw - 75 - 25, fy = 109.375f;
    struct ButtonPlace {
        ActionButton* record;
        sf::Vec2 backSize, backPos, iconSize, iconOffset;
        float touch;
    };
    // Positions are bottom right corners, and the last number is the side of the touch square,
    // which may exceed the picture: 110 for the 90-pixel fire button. c4Button and DiffuseButton
    // share one corner and one touch size, so a touch there passes the area test of both.
    const ButtonPlace places[] = {
        {&fireButton, {90, 90}, {fx, fy}, {90, 90}, {-2, 2}, 110},
        {&reloadButton,
         {75, 75},
         {fx * 0.74f + 85 + 25, fy * 0.01f - 90 + 110 + 25 - 42},
         {75, 75},
         {-2, 2},
         90},
        {&aimButton, {75, 75}, {fx * 1.254f - 110 - 25, fy * 1.4f + 110 + 25}, {75, 75}, {}, 75},
        {&LookWeaponButton,
         {50, 50},
         {fx * 1.2f - 110 - 25, fy * 2.4f + 110 + 25},
         {50, 50},
         {},
         50},
        {&jumpButton,
         {75, 75},
         {fx * 1.254f - 110 - 25, fy * 0.5f + 110 + 25},
         {75, 75},
         {-2, 2},
         90},
        {&c4Button, {60, 60}, {fx * 0.125f, fy * 0.05f - 110 + 110 + 25}, {55, 55}, {-2, 2}, 90},
        {&GrenadeButton, {50, 50}, {fx * 0.9f, fy - 40 + 110 + 25}, {45, 45}, {-2, 2}, 90},
        {&ChatButton, {35, 35}, {fx * 0.27f, fy + fy * 2.55f}, {35, 35}, {-2, 0}, 35},
        {&FlashButton, {50, 50}, {fx * 0.99f, fy - 15 + 110 + 25}, {29, 40}, {-2, 2}, 90},
        {&DiffuseButton,
         {65, 65},
         {fx * 0.125f, fy * 0.05f - 110 + 110 + 25},
         {60, 60},
         {-2, 2},
         90},
        {&Gun1Button,
         {75, 50},
         {fx * 0.6f + 85 + 25, fy * 0.01f - 50 + 110 + 25 - 42},
         {75, 50},
         {-2, 2},
         85},
        {&Gun2Button,
         {125, 50},
         {fx * 0.4f + 85 + 25, fy * 0.01f - 50 + 110 + 25 - 42},
         {120, 50},
         {-2, 2},
         85},
        {&Gun3Button,
         {75, 50},
         {fx * 0.5f + 85 + 25, fy * 0.01f - 50 + 110 + 25 - 42},
         {75, 50},
         {-2, 2},
         85},
        // Not on the phone layout of old: the scoreboard in the top right corner.
        {&scoreboardButton, {44, 44}, {cw - 4, ch - 48}, {40, 40}, {-2, 2}, 48},
    };
    // Each row is copied so its x can be limited without touching the constant table. Background,
    // icon and touch square all use the limited value and stay together. At width 1920 the aim
    // button's 2147 becomes 1916.
    for (ButtonPlace p : places) {
        // The formulas grow past the right edge on screens wider than about 1000 pixels; a
        // button there could not be pressed, so it stops at the edge.
        p.backPos.x = std::min(p.backPos.x, cw - kEdgeMargin);
        Place(p.record->background, right, p.backSize, right, p.backPos, s);
        Place(p.record->icon, right, p.iconSize, right, p.backPos + p.iconOffset, s);
        // Stored as distances from the right and bottom edges, the form PressArea expects. The
        // fire button at 1920x1080 gets {100, 109.375, 110, 110}, which PressArea turns into a
        // square from x 1710 to 1820 and from 860.625 down from the top.
        p.record->mainArea = {cw - p.backPos.x, p.backPos.y, p.touch, p.touch};
    }
    // Must follow the loop, since it reads where the backgrounds ended up after the edge limit.
    // Gun1Ammo belongs to the third slot and Gun2Ammo to the second.
    Place(Gun1Ammo, right, {75, 50}, right,
          PlacedAt(Gun3Button.background, s) + sf::Vec2(-4.5f - 2, 4.5f + 2), s);
    Place(Gun2Ammo, right, {75, 50}, right,
          PlacedAt(Gun2Button.background, s) + sf::Vec2(-5 - 2, 4 + 2), s);
    // The crouch button has no picture and no touch square.
    crouchButton.mainArea = {};
}
