// The lobby's retained panels (see LobbyPanels.h).
#include "lobby/LobbyPanels.h"

#include <string>

#include "lobby/ConnectMenu.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiCanvas.h"

namespace {

// An element at `rect` below its parent's top-left corner (y down).
sf::Node* Place(sf::Context& c, const std::string& name, sf::Node* parent, sf::Rect rect) {
    // The new node's position is measured from the parent's top-left corner, so callers can use
    // coordinates that grow downward.
    sf::Node* n = c.world.CreateNode(name, parent);
    auto* rt = n->AddComponent<sf::RectTransform>();
    // With both anchors on one point, sizeDelta is the element's size itself. The layout's y axis
    // points up, hence the sign change: the strip's {335, 409, 330, 44} becomes position (335,
    // -409) and size 330 × 44.
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->pivot = {0, 1};
    rt->anchoredPosition = {rect.x, -rect.y};
    rt->sizeDelta = rect.size();
    return n;
}

// Anchors on opposite corners with zero offsets keep the element exactly as large as its parent,
// so it needs no rectangle of its own.
sf::Node* Fill(sf::Context& c, const std::string& name, sf::Node* parent) {
    sf::Node* n = c.world.CreateNode(name, parent);
    auto* rt = n->AddComponent<sf::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->SetOffsets({0, 0}, {0, 0});
    return n;
}

sf::Text* AddText(sf::Node* n, int size, sf::TextAnchor alignment, sf::Color color) {
    auto* t = n->AddComponent<sf::Text>();
    t->fontSize = size;
    t->alignment = alignment;
    t->color = color;
    t->wordWrap = false;
    return t;
}

// Pictures do not receive taps unless the caller switches raycastTarget back on, as the level-up
// notice does.
sf::Image* AddImage(sf::Node* n, sf::Color color) {
    auto* i = n->AddComponent<sf::Image>();
    i->color = color;
    i->raycastTarget = false;
    return i;
}

const sf::Color kPanel{0.07f, 0.09f, 0.13f, 0.92f};
const sf::Color kText{0.93f, 0.95f, 0.97f, 1};
const sf::Color kYellow{1, 233 / 255.0f, 91 / 255.0f, 1};

}  // namespace

// Builds every panel below one new root and stores the handles in the menu's fields. It does not
// look for earlier panels, so each call adds another set; SetUpLobby calls it only when it has
// just added the menu.
void BuildLobbyPanels(sf::Context& c, ConnectMenu& menu) {
    sf::Node* root = c.world.CreateNode("LobbyPanels");
    auto* canvas = root->AddComponent<sf::UiCanvas>();
    // The rectangles below are in these 1000 × 461 units. The strip, for instance, spans 335 to
    // 665 across, centred on 500, and ends at 409 + 44 = 453, which is 8 units above the bottom.
    canvas->referenceResolution = {1000, 461};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = 5;

    // The level strip at the bottom centre, clear of the menu's profile tile and buttons.
    sf::Node* strip = Place(c, "LevelStrip", root, {335, 409, 330, 44});
    AddImage(strip, kPanel);
    AddText(Place(c, "LevelLabel", strip, {10, 4, 50, 36}), 14, sf::TextAnchor::MiddleLeft, kText)
        ->text = "Level";
    menu.leveltext =
        AddText(Place(c, "Level", strip, {58, 4, 40, 36}), 20, sf::TextAnchor::MiddleLeft, kYellow);
    menu.needKill = AddText(Place(c, "NeedKill", strip, {96, 4, 24, 36}), 14,
                            sf::TextAnchor::MiddleRight, kYellow);
    AddText(Place(c, "NeedKillLabel", strip, {124, 4, 90, 36}), 14, sf::TextAnchor::MiddleLeft,
            kText)
        ->text = "kills to go";
    menu.levelPanel = strip;
    sf::Node* timer = Place(c, "TimeReward", strip, {215, 4, 110, 36});
    menu.TimeReward = timer;
    menu.TimeText = AddText(timer, 16, sf::TextAnchor::MiddleRight, kText);
    // This label shares its rectangle with the countdown, so the two are meant to alternate. It
    // starts hidden, with the countdown showing.
    sf::Node* ready = Place(c, "AdsReward", strip, {215, 4, 110, 36});
    AddText(ready, 14, sf::TextAnchor::MiddleRight, kYellow)->text = "Reward ready";
    ready->SetActive(false);
    menu.AdsReward = ready;

    // The level-up notice; a tap puts it away.
    sf::Node* odul = Place(c, "Odul", root, {350, 60, 300, 70});
    // AddImage turned taps off; the button on this node needs its picture to take them.
    AddImage(odul, kPanel)->raycastTarget = true;
    AddText(Fill(c, "Text", odul), 24, sf::TextAnchor::MiddleCenter, kYellow)->text = "Level up!";
    // The handler outlives this function, so it holds a handle instead of the raw pointer and does
    // nothing once the node is gone.
    sf::Ref<sf::Node> odulRef(odul);
    odul->AddComponent<sf::Button>()->onClick.AddListener([odulRef] {
        if (sf::Node* n = odulRef.Get()) n->SetActive(false);
    });
    odul->SetActive(false);
    menu.Odul = odul;

    // The loading screen of a join: the map's picture, its name and the rules of the mode.
    sf::Node* loading = Fill(c, "LoadingMenu", root);
    AddImage(loading, {0.02f, 0.03f, 0.05f, 1});
    menu.LoadingBack =
        AddImage(Place(c, "LoadingBack", loading, {60, 60, 520, 240}), sf::Color::white());
    menu.MapMapImage =
        AddImage(Place(c, "MapMap", loading, {620, 60, 320, 148}), sf::Color(1, 1, 1, 0.8f));
    menu.LoadinMapName = AddText(Place(c, "MapName", loading, {60, 310, 520, 40}), 28,
                                 sf::TextAnchor::MiddleLeft, kYellow);
    sf::Text* rules = AddText(Place(c, "ModInfo", loading, {620, 220, 320, 180}), 15,
                              sf::TextAnchor::UpperLeft, kText);
    // AddText switches wrapping off, but the rules hold lines that may be longer than the 320
    // units available.
    rules->wordWrap = true;
    menu.LoadinModInfo = rules;
    loading->SetActive(false);
    // Both menu fields refer to the same node, so hiding the screen through one hides it for the
    // other as well.
    menu.LoadingMenu = loading;
    menu.ConnectedMenu = loading;
}
