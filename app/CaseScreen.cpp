// The case screen (see CaseScreen.h).
#include "app/CaseScreen.h"

#include <functional>
#include <string>
#include <vector>

#include "app/MenuWidgets.h"
#include "cases/CaseUI.h"
#include "cases/CurrencyUI.h"
#include "cases/FadeCase.h"
#include "cases/GameLogic.h"
#include "cases/InventoryUI.h"
#include "cases/ThisSkinGame.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CornerGradient.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "services/ObjectPooler.h"
#include "services/UIManager.h"

namespace sf::app {

namespace {

// Builds the whole node tree of the case screen in code and wires it to the components that run
// it. One logic node carries the shop, reel, inventory, fade, balance, pool and screen-switching
// components; the widgets are made screen by screen, their pointers are stored in those
// components' fields, and button clicks call back into them. Waking is suspended for the whole
// assembly, so no component starts with half its fields empty. Once everything is linked, waking
// resumes, the case list is shown and its content is loaded.
constexpr Color kDarkText{0.1f, 0.08f, 0.02f, 1};
constexpr Color kWarning{1, 0.45f, 0.4f, 1};
// Reel units to canvas units: cards 4.5 apart come out 135 apart.
constexpr float kReelScale = 30;

Node* Button(Context& ctx, const std::string& name, Node* parent, const Place& place,
             const std::string& caption, Color colour, std::function<void()> onClick,
             Text** label = nullptr) {
    Node* n = MakeButton(ctx, name, parent, place, colour, std::move(onClick));
    Text* t = AddLabel(Filling(ctx, "Label", n, 4), caption, 19, TextAnchor::MiddleCenter,
                       colour.r > 0.5f ? kDarkText : kMenuText);
    if (label) *label = t;
    return n;
}

// The text starts empty; most callers store the returned pointer in a component's field so that
// the component can fill it in.
Text* Label(Context& ctx, const std::string& name, Node* parent, const Place& place, int size,
            TextAnchor alignment = TextAnchor::MiddleLeft, Color colour = kMenuText) {
    return AddLabel(Element(ctx, name, parent, place), "", size, alignment, colour);
}

// A panel tinted from its first corner, with an outline in the same colour.
Node* TintedPanel(Context& ctx, const std::string& name, Node* parent, const Place& place,
                  CornerGradient** gradient, Outline** outline) {
    // Three corners get the panel colour here and the top left one is left alone. The gradient and
    // outline go back through the out parameters so the caller can pass them to the component that
    // tints them.
    Node* panel = Element(ctx, name, parent, place);
    AddPicture(panel, nullptr, Color::white())->raycastTarget = true;
    *gradient = panel->AddComponent<CornerGradient>();
    (*gradient)->topRight = (*gradient)->bottomLeft = (*gradient)->bottomRight = kMenuPanel;
    *outline = panel->AddComponent<Outline>();
    (*outline)->effectDistance = {2, -2};
    return panel;
}

// A vertical scroll view over a grid that grows with its cards; returns the grid's node.
Node* ScrollGrid(Context& ctx, const std::string& name, Node* parent, const Place& place, Vec2 cell,
                 ScrollRect** scroll) {
    Node* view = Element(ctx, name, parent, place);
    // A picture with alpha 0.001 is practically invisible, yet it makes the full area of the view
    // a raycast target, the gaps between the cards included.
    AddPicture(view, nullptr, {0, 0, 0, 0.001f})->raycastTarget = true;
    view->AddComponent<RectMask>();
    Node* content = ctx.world.CreateNode("Content", view);
    auto* rt = content->AddComponent<RectTransform>();
    // Anchored to both top corners with the pivot on the top edge, the content takes the view's
    // full width and grows downwards, so the first row stays put as cards are added.
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {0, 0};
    // With 14 between cells and 6 at each side, a 960 wide view holds five 170 wide cards (850 +
    // 56 + 12 = 918). A 980 wide view holds five 150 wide ones too, as six would need 982, so a
    // small change in size or spacing can alter the column count.
    auto* grid = content->AddComponent<GridLayoutGroup>();
    grid->cellSize = cell;
    grid->spacing2 = {14, 14};
    grid->padding = {6, 6, 6, 6};
    grid->childAlignment = TextAnchor::UpperCenter;
    // The height set above is 0, so it has to come from the grid's preferred size; without the
    // fitter the scroll view would have no content height to scroll over.
    content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::Fit::PreferredSize;
    *scroll = view->AddComponent<ScrollRect>();
    (*scroll)->content = rt;
    (*scroll)->horizontal = false;
    return content;
}

// The click handler keeps a Ref instead of the raw pointer and looks it up at each click, so a
// click does nothing once the component can no longer be found.
template <typename C, typename F>
std::function<void()> Call(C* component, F f) {
    return [ref = Ref<C>(component), f] {
        if (C* c = ref.Get()) f(*c);
    };
}

}  // namespace

void BuildCaseScreen(Context& ctx) {
    RegisterCaseCards(ctx);
    Node* canvas = MakeCanvas(ctx, "MenuAll", 5);
    AddPicture(Filling(ctx, "Backdrop", canvas), nullptr, {0.035f, 0.04f, 0.06f, 1});

    Node* logic = ctx.world.CreateNode("CaseScreen");
    // The components are added with empty fields, and the widgets, pool items and screen list they
    // need are made further down. Waking stays suspended until the last of these is set, so a new
    // field must be assigned before ResumeAwake.
    ctx.world.SuspendAwake();
    auto* screens = logic->AddComponent<UIManager>();
    auto* pool = logic->AddComponent<ObjectPooler>();
    auto* shop = logic->AddComponent<CaseUI>();
    auto* game = logic->AddComponent<GameLogic>();
    auto* inventory = logic->AddComponent<InventoryUI>();
    auto* fade = logic->AddComponent<FadeCase>();
    auto* balance = logic->AddComponent<CurrencyUI>();

    // The bar along the top.
    Button(ctx, "Back", canvas, TopLeft(12, 8, 110, 42), "Back", kMenuButton,
           Call(fade, [](FadeCase& f) { f.MenuOn(); }));
    Button(ctx, "CasesTab", canvas, TopLeft(134, 8, 130, 42), "Cases", kMenuButton,
           Call(shop, [](CaseUI& s) { s.LoadCasesUI(); }));
    Button(ctx, "InventoryTab", canvas, TopLeft(274, 8, 150, 42), "Inventory", kMenuButton,
           Call(inventory, [](InventoryUI& i) { i.LoadInventoryUI(); }));
    AddPicture(Element(ctx, "CoinIcon", canvas, TopRight(150, 17, 24, 24)),
               MenuPicture("hud_cash.png", ctx.log), kMenuAccent);
    balance->normalCurrencyTexts.push_back(Label(ctx, "Coins", canvas, TopRight(16, 8, 126, 42), 22,
                                                 TextAnchor::MiddleRight, kMenuAccent));

    Node* area = Element(ctx, "Screens", canvas, TopLeft(0, 60, 1000, 401));
    // The index is the screen's number: the nodes go into the UIManager's list in this order, and
    // ChangeUI selects by it. Screens 0, 7 and 8 get no content here but must keep their places,
    // or the later numbers would shift.
    std::vector<Node*> screen(11);
    for (size_t i = 0; i < screen.size(); ++i)
        screen[i] = Filling(ctx, "Screen" + std::to_string(i), area);

    // 1: the case list.
    ScrollRect* caseScroll = nullptr;
    Node* caseGrid =
        ScrollGrid(ctx, "CaseList", screen[1], TopLeft(20, 4, 960, 390), {170, 150}, &caseScroll);
    shop->c_Layout = caseGrid;
    shop->c_ScrollRect = caseScroll;

    // 2: inspecting a case.
    {
        CornerGradient* gradient = nullptr;
        Outline* outline = nullptr;
        Node* panel =
            TintedPanel(ctx, "InspectCase", screen[2], Centre(0, 0, 660, 340), &gradient, &outline);
        shop->ic_RarityGradient = gradient;
        shop->ic_RarityOutline = outline;
        shop->ic_NameText = Label(ctx, "Name", panel, TopLeft(20, 14, 620, 40), 26);
        Image* icon = AddPicture(Element(ctx, "Icon", panel, TopLeft(24, 70, 230, 230)), nullptr);
        icon->preserveAspect = true;
        shop->ic_IconImage = icon;
        shop->ic_CostText = Label(ctx, "Cost", panel, TopLeft(290, 74, 340, 44), 32,
                                  TextAnchor::MiddleLeft, kMenuAccent);
        Node* open = Button(ctx, "Open", panel, TopLeft(290, 140, 160, 54), "Open", kMenuAccent,
                            Call(shop, [](CaseUI& s) { s.Spin(); }));
        shop->ic_OpenButton = open->GetComponent<sf::Button>();
        Button(ctx, "Skins", panel, TopLeft(466, 140, 160, 54), "Skins", kMenuButton,
               Call(shop, [](CaseUI& s) { s.LoadPreviewSkinsUI(); }));
        Button(ctx, "ToList", panel, TopLeft(290, 212, 160, 44), "All cases", kMenuButton,
               Call(shop, [](CaseUI& s) { s.LoadCasesUI(); }));
        Node* full = Element(ctx, "InventoryFull", panel, TopLeft(290, 270, 350, 44));
        AddLabel(full, "Inventory full: a prize can only be sold", 16, TextAnchor::MiddleLeft,
                 kWarning)
            ->wordWrap = true;
        // The warning starts hidden; CaseUI receives the node itself, not the text, so it can
        // switch the whole notice on and off.
        full->SetActive(false);
        shop->ic_InventoryFullPanel = full;
    }

    // 3: the skins of the inspected case.
    {
        shop->s_CaseNameText = Label(ctx, "Title", screen[3], TopLeft(24, 2, 600, 36), 24);
        Button(ctx, "ToCase", screen[3], TopRight(24, 0, 140, 38), "Back", kMenuButton,
               Call(shop, [](CaseUI& s) { s.InspectCaseUI(); }));
        ScrollRect* scroll = nullptr;
        // The pool list near the end reads this field back as the parent of the skin cards, so it
        // has to be set before that list is filled. The inventory's layout is used the same way.
        shop->s_Layout =
            ScrollGrid(ctx, "SkinList", screen[3], TopLeft(10, 44, 980, 350), {150, 130}, &scroll);
        shop->s_ScrollRect = scroll;
    }

    // 4: inspecting a skin of the case.
    {
        CornerGradient* gradient = nullptr;
        Outline* outline = nullptr;
        Node* panel =
            TintedPanel(ctx, "InspectSkin", screen[4], Centre(0, 0, 660, 340), &gradient, &outline);
        shop->is_RarityGradient = gradient;
        shop->is_RarityOutline = outline;
        shop->is_NameText = Label(ctx, "Name", panel, TopLeft(20, 14, 620, 40), 26);
        Image* icon = AddPicture(Element(ctx, "Icon", panel, TopLeft(24, 70, 300, 230)), nullptr);
        icon->preserveAspect = true;
        shop->is_IconImage = icon;
        shop->is_RarityText = Label(ctx, "Rarity", panel, TopLeft(350, 80, 290, 36), 24);
        shop->is_WorthText = Label(ctx, "Worth", panel, TopLeft(350, 124, 290, 40), 30,
                                   TextAnchor::MiddleLeft, kMenuAccent);
        Button(ctx, "ToSkins", panel, TopLeft(350, 250, 160, 48), "Back", kMenuButton,
               Call(shop, [](CaseUI& s) { s.LoadPreviewSkinsUI(); }));
    }

    // 5: the inventory.
    {
        inventory->s_InventorySizeText = Label(ctx, "Size", screen[5], TopLeft(24, 2, 400, 36), 22);
        ScrollRect* scroll = nullptr;
        inventory->s_Layout =
            ScrollGrid(ctx, "OwnedList", screen[5], TopLeft(10, 44, 980, 350), {150, 130}, &scroll);
        inventory->s_ScrollRect = scroll;
    }

    // 6: inspecting an owned skin.
    {
        Node* panel = Element(ctx, "InspectOwned", screen[6], Centre(0, 0, 700, 350));
        AddPicture(panel, nullptr, kMenuPanel)->raycastTarget = true;
        inventory->is_NameText = Label(ctx, "Name", panel, TopLeft(20, 12, 660, 40), 26);
        // Rarity shows here as a bar 6 units high between the name and the icon, so this panel is
        // a plain one without the gradient and outline of the case and skin panels.
        Image* tier = AddPicture(Element(ctx, "Rarity", panel, TopLeft(20, 64, 280, 6)), nullptr);
        inventory->is_RarityImage = tier;
        Image* icon = AddPicture(Element(ctx, "Icon", panel, TopLeft(20, 76, 280, 220)), nullptr);
        icon->preserveAspect = true;
        inventory->is_IconImage = icon;
        inventory->is_SkinRarityText =
            Label(ctx, "RarityName", panel, TopLeft(320, 64, 200, 32), 22);
        inventory->is_SkinWorthText = Label(ctx, "Worth", panel, TopLeft(530, 64, 150, 32), 24,
                                            TextAnchor::MiddleRight, kMenuAccent);
        AddLabel(Element(ctx, "OwnedLabel", panel, TopLeft(320, 102, 100, 30)), "Owned", 18,
                 TextAnchor::MiddleLeft, kMenuDim);
        inventory->is_SkinAmountText = Label(ctx, "Owned", panel, TopLeft(420, 102, 100, 30), 20);
        // InventoryUI gets the caption as well as the button, so it can change the wording and not
        // just whether the button can be pressed.
        Text* wearText = nullptr;
        Node* wear = Button(ctx, "Wear", panel, TopLeft(320, 144, 170, 50), "Wear", kMenuAccent,
                            Call(inventory, [](InventoryUI& i) { i.WearSkin(); }), &wearText);
        inventory->is_WearButton = wear->GetComponent<sf::Button>();
        inventory->is_WearText = wearText;
        Node* takeOff =
            Button(ctx, "TakeOff", panel, TopLeft(506, 144, 170, 50), "Take off", kMenuButton,
                   Call(inventory, [](InventoryUI& i) { i.DefaultSkin(); }));
        inventory->is_DefaultButton = takeOff->GetComponent<sf::Button>();
        Node* less = Button(ctx, "Less", panel, TopLeft(320, 214, 50, 46), "-", kMenuButton,
                            Call(inventory, [](InventoryUI& i) { i.DecreaseSellAmount(); }));
        inventory->is_DecreaseSellAmountButton = less->GetComponent<sf::Button>();
        inventory->is_SellAmountText = Label(ctx, "SellAmount", panel, TopLeft(374, 214, 60, 46),
                                             22, TextAnchor::MiddleCenter);
        Node* more = Button(ctx, "More", panel, TopLeft(438, 214, 50, 46), "+", kMenuButton,
                            Call(inventory, [](InventoryUI& i) { i.IncreaseSellAmount(); }));
        inventory->is_IncreaseSellAmountButton = more->GetComponent<sf::Button>();
        Node* sell = Button(ctx, "Sell", panel, TopLeft(506, 214, 170, 46), "Sell", kMenuButton,
                            Call(inventory, [](InventoryUI& i) { i.SellSkins(); }));
        inventory->is_SellButton = sell->GetComponent<sf::Button>();
        Button(ctx, "ToInventory", panel, TopLeft(320, 284, 170, 44), "Back", kMenuButton,
               Call(inventory, [](InventoryUI& i) { i.LoadInventoryUI(); }));
    }

    // 9: the reel. Cards sit in reel units under a scaled frame; the marker stays in the
    // middle.
    {
        Label(ctx, "Opening", screen[9], TopLeft(0, 20, 1000, 40), 26, TextAnchor::MiddleCenter)
            ->text = "Opening...";
        Node* window = Element(ctx, "ReelWindow", screen[9], Centre(0, 0, 960, 170));
        AddPicture(window, nullptr, {0.06f, 0.07f, 0.1f, 1});
        window->AddComponent<RectMask>();
        Node* frame = Element(ctx, "ReelFrame", window, Centre(0, 0, 0, 0));
        // The scale applies to everything below the frame, so the reel's cards can be placed in
        // reel units. The 960 wide window then shows 960 / 30 = 32 units, about seven cards at 4.5
        // apart.
        frame->SetLocalScale({kReelScale, kReelScale, 1});
        Node* reel = Element(ctx, "SkinsLayout", frame, Centre(0, 0, 0, 0));
        game->skinsLayout = reel;
        // The marker is a child of the window, not of the scaled frame, so its size is in canvas
        // units and it does not move with the reel. No field keeps a pointer to it; its name and
        // tag are the only handles set here.
        Node* marker = Element(ctx, "Selector", window, Centre(0, 0, 4, 170));
        marker->tag = "Selector";
        AddPicture(marker, nullptr, kMenuAccent);
        ObjectPooler::PoolItem cards{GameLogic::kCardTemplate, true, reel, GameLogic::kCards};
        // The other three pools are later inserted in front of this one, so the final order is
        // case cards, skin cards, inventory cards, reel cards.
        pool->poolItems.push_back(cards);
    }

    // 10: the result.
    {
        Node* panel = Element(ctx, "Result", screen[10], Centre(0, 0, 620, 340));
        AddPicture(panel, nullptr, kMenuPanel)->raycastTarget = true;
        game->es_NameText =
            Label(ctx, "Name", panel, TopLeft(20, 14, 580, 44), 28, TextAnchor::MiddleCenter);
        Image* tier = AddPicture(Element(ctx, "Rarity", panel, TopLeft(30, 70, 250, 200)), nullptr);
        game->es_RarityImage = tier;
        // The rarity picture is 250 by 200, and this dark fill, inset by 6, covers all but its
        // rim, leaving a coloured border around a 238 by 188 area. The icon is inset further, by
        // 16, to keep clear of that border.
        Node* inner = Filling(ctx, "Inner", tier->node(), 6);
        AddPicture(inner, nullptr, {0.08f, 0.09f, 0.13f, 1});
        Image* icon = AddPicture(Filling(ctx, "Icon", tier->node(), 16), nullptr);
        icon->preserveAspect = true;
        game->es_IconImage = icon;
        game->es_RarityText = Label(ctx, "RarityName", panel, TopLeft(310, 84, 290, 36), 24);
        game->es_WorthText = Label(ctx, "Worth", panel, TopLeft(310, 126, 290, 40), 30,
                                   TextAnchor::MiddleLeft, kMenuAccent);
        Node* keep = Button(ctx, "Keep", panel, TopLeft(310, 200, 140, 54), "Keep", kMenuAccent,
                            Call(game, [](GameLogic& g) { g.SaveSkin(); }));
        // Only the Keep button is handed to GameLogic; the Sell button is not stored, so selling
        // the prize stays available whatever happens to Keep.
        game->es_SaveButton = keep->GetComponent<sf::Button>();
        Button(ctx, "SellPrize", panel, TopLeft(462, 200, 140, 54), "Sell", kMenuButton,
               Call(game, [](GameLogic& g) { g.SellSkin(); }));
    }

    // The card pools, under their lists.
    pool->poolItems.insert(pool->poolItems.begin(),
                           {{CaseUI::kCaseCard, true, caseGrid, 8},
                            {CaseUI::kSkinCard, true, shop->s_Layout, 12},
                            {InventoryUI::kCard, true, inventory->s_Layout, 12}});
    // The shop, the reel and the inventory share one pool and one UIManager, so cards come from a
    // single list and a screen change made by one of them applies to all.
    shop->objectPooler = pool;
    shop->mainUIManager = screens;
    game->objectPooler = pool;
    game->mainUIManager = screens;
    inventory->objectPooler = pool;
    inventory->mainUIManager = screens;
    for (Node* s : screen) {
        UIManager::UI ui;
        ui.uiGameObject = s;
        screens->uiObjects.push_back(ui);
    }

    // The fade has a canvas of its own, given 10 where the menu got 5, so it can cover the whole
    // menu with its top bar. Its picture starts fully clear, leaving the menu visible until
    // FadeCase changes it.
    Node* fadeCanvas = MakeCanvas(ctx, "CaseFade", 10);
    fade->fadeImage = AddPicture(Filling(ctx, "Fade", fadeCanvas), nullptr, {0, 0, 0, 0});
    // The components wake only now, with every link in place. The two calls below must follow,
    // because they use the UIManager and the shop as running components: screen 1 is selected
    // first, then the shop loads the case list into it.
    ctx.world.ResumeAwake();
    screens->ChangeUI(1, false);
    shop->LoadCasesUI();
}

}  // namespace sf::app
