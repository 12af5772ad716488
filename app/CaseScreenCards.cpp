// The case screen's card templates (see CaseScreen.h).
#include <string>

#include "app/CaseScreen.h"
#include "app/MenuWidgets.h"
#include "cases/CaseCards.h"
#include "cases/CaseUI.h"
#include "cases/GameLogic.h"
#include "cases/InventoryCard.h"
#include "cases/InventoryUI.h"
#include "cases/ThisSkinGame.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/CornerGradient.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace sf::app {

namespace {

// Builds the node trees behind the cards of the case shop, the inventory and the reel.
// RegisterCaseCards stores one builder function per template name on the context, and each run of
// a builder makes a fresh tree and returns its root. The three tappable kinds share MakeCard,
// which returns the common parts so that the builder can hand them to its card component's fields.
// The reel card is built separately, without a button.
constexpr Color kCardBack{0.1f, 0.12f, 0.17f, 0.95f};

// A tappable card: a gradient background whose first corner the screens tint, a tier strip,
// the icon and the name.
struct CardParts {
    Node* root;
    Image* strip;
    Image* icon;
    Text* name;
};

// Card is the component type and onTap one of its own methods. MakeCard adds that component
// itself, so the builders fetch it with GetComponent instead of adding a second one.
template <typename Card>
CardParts MakeCard(Context& ctx, const std::string& name, Vec2 size, void (Card::*onTap)()) {
    Node* root = ctx.world.CreateNode(name);
    auto* rt = root->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    Image* back = AddPicture(root, nullptr, Color::white());
    // The back is also the button's target graphic, so it has to take pointer hits for the card to
    // be tapped.
    back->raycastTarget = true;
    auto* gradient = root->AddComponent<CornerGradient>();
    // Three corners get the dark colour here; topLeft is left for whoever fills the card to set.
    gradient->topRight = gradient->bottomLeft = gradient->bottomRight = kCardBack;
    auto* button = root->AddComponent<Button>();
    button->targetGraphic = back;
    button->colors.highlightedColor = {1.15f, 1.15f, 1.15f, 1};
    Card* card = root->AddComponent<Card>();
    // The listener keeps a Ref rather than the raw pointer and resolves it at each click, so a tap
    // does nothing once the Ref gives null.
    button->onClick.AddListener([ref = Ref<Card>(card), onTap] {
        if (Card* c = ref.Get()) (c->*onTap)();
    });
    CardParts parts{root, nullptr, nullptr, nullptr};
    parts.strip = AddPicture(Element(ctx, "Rarity", root, BottomLeft(0, 0, size.x, 6)), nullptr);
    // On a 170 by 150 card the icon's box is 146 by 94; keeping the aspect stops a picture of
    // another shape from being stretched to it.
    parts.icon =
        AddPicture(Element(ctx, "Icon", root, Centre(0, -12, size.x - 24, size.y - 56)), nullptr);
    parts.icon->preserveAspect = true;
    parts.name = AddLabel(Element(ctx, "Name", root, BottomLeft(4, 10, size.x - 8, 26)), "", 14,
                          TextAnchor::MiddleCenter);
    // With rich text off, a name that holds markup characters is shown as written.
    parts.name->richText = false;
    return parts;
}

}  // namespace

void RegisterCaseCards(Context& ctx) {
    ctx.templates.Register(CaseUI::kCaseCard, [](Context& c) {
        CardParts p =
            MakeCard<ThisCaseUI>(c, CaseUI::kCaseCard, {170, 150}, &ThisCaseUI::InspectCase);
        auto* card = p.root->GetComponent<ThisCaseUI>();
        card->caseRarityImage = p.strip;
        card->caseIconImage = p.icon;
        card->caseNameText = p.name;
        return p.root;
    });
    ctx.templates.Register(CaseUI::kSkinCard, [](Context& c) {
        CardParts p = MakeCard<ThisPreviewSkinUI>(c, CaseUI::kSkinCard, {150, 130},
                                                  &ThisPreviewSkinUI::PreviewSkin);
        auto* card = p.root->GetComponent<ThisPreviewSkinUI>();
        card->skinRarityImage = p.strip;
        card->skinIconImage = p.icon;
        card->skinNameText = p.name;
        return p.root;
    });
    ctx.templates.Register(InventoryUI::kCard, [](Context& c) {
        CardParts p = MakeCard<ThisInventorySkinUI>(c, InventoryUI::kCard, {150, 130},
                                                    &ThisInventorySkinUI::InspectSkin);
        auto* card = p.root->GetComponent<ThisInventorySkinUI>();
        card->skinRarityImage = p.strip;
        card->skinIconImage = p.icon;
        card->skinNameText = p.name;
        // The inventory tints only the tier strip: the card stays plain.
        p.root->GetComponent<CornerGradient>()->topLeft = kCardBack;
        card->skinAmountText = AddLabel(Element(c, "Amount", p.root, TopRight(6, 4, 50, 22)), "",
                                        15, TextAnchor::MiddleRight, kMenuAccent);
        return p.root;
    });
    // Reel cards live in reel units (4.5 between cards): the reel's frame is scaled up.
    ctx.templates.Register(GameLogic::kCardTemplate, [](Context& c) {
        Node* root = c.world.CreateNode(GameLogic::kCardTemplate);
        auto* rt = root->AddComponent<RectTransform>();
        // At 4.5 between cards, a width of 4.2 leaves a gap of 0.3.
        rt->sizeDelta = {4.2f, 4.2f};
        auto* card = root->AddComponent<ThisSkinGame>();
        // The root picture carries the tier colour, and the dark back lies over it with a 0.12
        // margin, so the tier shows as a rim.
        card->skinRarity = AddPicture(root, nullptr, Color::white());
        Node* inner = Filling(c, "Back", root, 0.12f);
        AddPicture(inner, nullptr, kCardBack);
        Node* icon = Filling(c, "Icon", root, 0.3f);
        card->skinIcon = AddPicture(icon, nullptr);
        card->skinIcon.Get()->preserveAspect = true;
        return root;
    });
}

}  // namespace sf::app
