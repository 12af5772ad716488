// The buy menu on a spawned player: what each section sells, the price rule at the edge of the
// cash, the owned mark, purchases written into the loadout and the weapon in hand, the window
// left open for grenades, a survivor's primary carried into the next life and cleared by a
// death, other players' set-ups leaving the local loadout alone, and throws and pick-ups kept
// in step with the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "match/BuyMenu.h"
#include "platform/engine/Node.h"
#include "platform/gui/Gui.h"
#include "platform/gui/PointerFeed.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Canvas2D.h"
#include "player/PlayerTemplate.h"
#include "tests/match/MatchFixture.h"
#include "weapons/FPSWeapon.h"
#include "weapons/PlayerWeapons.h"

using matchtest::MatchFixture;

namespace {

// Device 0's player spawned in team A of a bomb room without bots, with a GUI on 1000 x 461.
struct BuyFixture {
    explicit BuyFixture(int devices = 1, int cash = 0) : f(devices, net::ModeNormal) {
        canvas.SetSize({1000, 461});
        gui = &f.net[0].AddService<sf::Gui>(f.net[0], canvas, feed);
        gui->SetRecording(true);
        // Real player objects with their loadouts, standing on a floor.
        for (int i = 0; i < devices; ++i) {
            sf::ContextScope scope(f.net[i]);
            f.rc(i).HowPlayerBot = 1;
            f.net[i].templates.Register(kPlayerTemplateName, BuildPlayer);
            sf::Node* floor = f.net[i].world.CreateNode("Floor");
            floor->SetPosition({0, -0.5f, 0});
            floor->AddComponent<sf::BoxCollider>()->size = {1000, 1, 1000};
        }
        f.Join(0, TeamA);
        f.net.StepUntil([&] { return InHand() != ""; }, 60 * 5);
        SetCash(cash);
    }
    RoomController& rc() { return f.rc(0); }
    BuyMenu& bm() { return *rc().bm; }
    PlayerWeapons* loadout() { return bm().LocalLoadout(); }
    std::string InHand() {
        FPSWeapon* w = loadout() ? loadout()->currentSelectedWeapon.Get() : nullptr;
        return w ? w->node()->name : "";
    }
    void Open(BuySection section) {
        sf::ContextScope scope(f.net[0]);
        if (!rc().showBuyMenu) rc().OpenBuyMenu();
        bm().buySection = section;
        f.net.Step(2);
    }
    // The row button of the weapon called `name` in the window drawn last.
    const sf::RecordedControl* Row(const std::string& name) {
        const sf::RecordedControl* label = gui->FindControl(name, sf::GuiControlKind::Label);
        if (!label) return nullptr;
        for (const sf::RecordedControl& c : gui->recorded())
            if (c.kind == sf::GuiControlKind::Button && c.rect.width == 256 &&
                c.rect.Contains(label->rect.center()))
                return &c;
        return nullptr;
    }
    // Taps a row and waits past the apply.
    void Tap(const sf::RecordedControl& c) {
        feed.Tap(c.rect.center());
        f.net.Step(2);
        f.net.StepSeconds(0.1f);
    }
    // The price drawn in a row, or "" when none is.
    std::string PriceIn(const sf::RecordedControl& row) {
        for (const sf::RecordedControl& c : gui->recorded())
            if (c.kind == sf::GuiControlKind::Label && c.caption.ends_with(" $") &&
                row.rect.Contains(c.rect.center()))
                return c.caption;
        return "";
    }
    // Opens a section and taps the row of `name` (which must be there).
    void Buy(BuySection section, const std::string& name) {
        Open(section);
        const sf::RecordedControl* row = Row(name);
        ASSERT_TRUE(row) << name;
        Tap(*row);
    }
    void SetCash(int cash) { rc().totalCash = cash; }
    std::vector<std::string> Names(BuySection section) {
        std::vector<std::string> names;
        for (const BuyRow& row : bm().SectionRows(section))
            names.push_back(row.name);
        return names;
    }

    sf::Canvas2D canvas;
    sf::PointerFeed feed;
    MatchFixture f;
    sf::Gui* gui = nullptr;
};

}  // namespace

TEST(BuyMenu, SectionsSellTheirCatalogueEntriesAfterTheSpawnSetUp) {
    BuyFixture b;
    ASSERT_TRUE(b.loadout());
    // The player's set-up filled the menu from its loadout.
    EXPECT_EQ(b.bm().primaryWeaponsTmp.size(), b.loadout()->primaryWeapons.size());
    struct Case {
        BuySection section;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {BuySection::Secondary, {"USP", "P228", "FIVESEVEN", "DEAGLE", "TEC9"}},
        {BuySection::HalfPrimary, {"MAC10", "MP5", "P90", "M249", "FAMAS"}},
        {BuySection::Primary, {"M4A1", "AUG", "M4A4", "SG552"}},
        {BuySection::ShotGuns, {"M3", "XM1014"}},
        {BuySection::Sniper, {"SG550", "AWP"}},
        {BuySection::Special, {"KNIFE", "GRENADE", "FLASHBANG"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.section));
        EXPECT_EQ(b.Names(c.section), c.names);
    }
}

TEST(BuyMenu, CashEqualToThePriceBuysAndOneLessIsRefusedInRed) {
    struct Case {
        int cash;
        bool bought;
    };
    for (const Case& c : {Case{3100, true}, Case{3099, false}}) {
        SCOPED_TRACE(c.cash);
        BuyFixture b;
        ASSERT_TRUE(b.loadout());
        std::string before = b.InHand();
        b.SetCash(c.cash);
        b.Open(BuySection::Primary);
        const sf::RecordedControl* m4 = b.Row("M4A1");
        ASSERT_TRUE(m4);
        EXPECT_EQ(m4->enabled, c.bought);
        EXPECT_EQ(b.PriceIn(*m4), "3100 $");
        BuyRow row = b.bm().SectionRows(BuySection::Primary)[0];
        EXPECT_EQ(row.affordable, c.bought);  // the price is drawn in red when not
        b.Tap(*m4);
        if (c.bought) {
            EXPECT_EQ(b.rc().GetCash(), 0);
            EXPECT_EQ(b.loadout()->selectedPrimary, 5);
            EXPECT_EQ(b.InHand(), "M4A1");  // the view model changed
            EXPECT_FALSE(b.rc().showBuyMenu);
            // Opened again: the rifle is owned, without a price, and cannot be bought again.
            b.Open(BuySection::Primary);
            const sf::RecordedControl* owned = b.Row("M4A1");
            ASSERT_TRUE(owned);
            EXPECT_FALSE(owned->enabled);
            EXPECT_EQ(owned->caption, "button71");
            EXPECT_EQ(b.PriceIn(*owned), "");
        } else {
            EXPECT_EQ(b.rc().GetCash(), 3099);
            EXPECT_EQ(b.loadout()->selectedPrimary, 0);
            EXPECT_EQ(b.InHand(), before);
            EXPECT_TRUE(b.rc().showBuyMenu);
        }
    }
}

TEST(BuyMenu, GrenadesKeepTheWindowOpenAndPistolsTakeTheirSlot) {
    BuyFixture b(1, 300 + 200 + 700);
    ASSERT_TRUE(b.loadout());
    b.Open(BuySection::Special);
    EXPECT_FALSE(b.Row("KNIFE")->enabled);  // everybody owns the knife
    b.Tap(*b.Row("GRENADE"));
    EXPECT_TRUE(b.rc().showBuyMenu);
    EXPECT_EQ(b.loadout()->selectedGrenade, 1);
    b.f.net.Step(2);
    b.Tap(*b.Row("FLASHBANG"));
    EXPECT_TRUE(b.rc().showBuyMenu);
    EXPECT_EQ(b.loadout()->selectedFlash, 2);
    EXPECT_EQ(b.rc().GetCash(), 700);

    // Without a primary the pistol is slot 1; the grenades stay bought.
    b.Buy(BuySection::Secondary, "DEAGLE");
    EXPECT_FALSE(b.rc().showBuyMenu);
    EXPECT_EQ(b.loadout()->selectedSecondary, 3);
    EXPECT_EQ(b.bm().lastSelectedWeapon, 1);
    EXPECT_EQ(b.InHand(), "DEAGLE");
    EXPECT_EQ(b.loadout()->selectedGrenade, 1);
    EXPECT_EQ(b.loadout()->selectedFlash, 2);
}

TEST(BuyMenu, ThrowsAndPickUpsStayInStepWithTheMenu) {
    BuyFixture b(1, 1000);
    ASSERT_TRUE(b.loadout());
    b.Buy(BuySection::Special, "GRENADE");
    ASSERT_EQ(b.loadout()->selectedGrenade, 1);
    // Thrown: the menu sells it again at its price, not as owned or free.
    b.loadout()->selectedGrenade = 0;
    b.f.net.Step(2);
    const sf::RecordedControl* grenade = b.Row("GRENADE");
    ASSERT_TRUE(grenade);
    EXPECT_TRUE(grenade->enabled);
    EXPECT_EQ(b.PriceIn(*grenade), "300 $");
    // A flashbang from elsewhere (a pick-up) survives the next purchase's apply.
    b.loadout()->selectedFlash = 2;
    b.Tap(*grenade);
    EXPECT_EQ(b.rc().GetCash(), 400);
    EXPECT_EQ(b.loadout()->selectedGrenade, 1);
    EXPECT_EQ(b.loadout()->selectedFlash, 2);
}

TEST(BuyMenu, ASurvivorKeepsThePrimaryAndADeathClearsIt) {
    BuyFixture b(1, 5000);
    ASSERT_TRUE(b.loadout());
    b.Buy(BuySection::Sniper, "AWP");
    ASSERT_EQ(b.InHand(), "AWP");

    // The next round builds a fresh player object: the bought rifle comes with it, owned.
    auto respawn = [&] {
        sf::ContextScope scope(b.f.net[0]);
        b.rc().SpawnPlayer(TeamA);
        b.f.net.StepSeconds(1.5f);
    };
    PlayerWeapons* first = b.loadout();
    respawn();
    ASSERT_TRUE(b.loadout());
    ASSERT_NE(b.loadout(), first);
    EXPECT_EQ(b.loadout()->selectedPrimary, 13);
    EXPECT_EQ(b.InHand(), "AWP");
    EXPECT_EQ(b.bm().GetWeaponCost(BuyPrimary), 0);
    EXPECT_TRUE(b.bm().SectionRows(BuySection::Sniper)[1].owned);
    // The other sections still sell their own weapons, no placeholder among them.
    EXPECT_EQ(b.Names(BuySection::HalfPrimary),
              (std::vector<std::string>{"MAC10", "MP5", "P90", "M249", "FAMAS"}));

    // A death forgets the choices; the next life starts from the loadout's first entries.
    {
        sf::ContextScope scope(b.f.net[0]);
        b.rc().PrepareRespawn(-1, false);
    }
    EXPECT_EQ(b.bm().selectedPrimary, 0);
    respawn();
    ASSERT_TRUE(b.loadout());
    EXPECT_EQ(b.loadout()->selectedPrimary, 0);
    EXPECT_EQ(b.InHand(), "USP");
}

TEST(BuyMenu, AnotherPlayersSetUpLeavesTheLocalLoadoutAlone) {
    BuyFixture b(2, 3100 + 2700);
    ASSERT_TRUE(b.loadout());
    b.Buy(BuySection::Primary, "M4A1");
    ASSERT_EQ(b.InHand(), "M4A1");
    int cash = b.rc().GetCash();

    // Device 1 spawns: its copy is set up on device 0 too.
    b.f.Join(1, TeamB);
    b.f.net.StepSeconds(7);
    ASSERT_FALSE(b.rc().otherPlayers.empty());
    EXPECT_EQ(b.loadout()->selectedPrimary, 5);
    EXPECT_EQ(b.InHand(), "M4A1");
    EXPECT_EQ(b.bm().selectedPrimary, 5);
    // The owned rifle stays owned; the others keep their prices.
    b.Open(BuySection::Primary);
    EXPECT_FALSE(b.Row("M4A1")->enabled);
    EXPECT_EQ(b.PriceIn(*b.Row("AUG")), "3300 $");
    EXPECT_EQ(b.rc().GetCash(), cash);
}

TEST(BuyMenu, PricesByTypeAndUnknownTypes) {
    BuyFixture b;
    ASSERT_TRUE(b.loadout());
    BuyMenu& bm = b.bm();
    bm.selectedPrimary = 13;
    bm.selectedSecondary = 1;
    bm.selectedGrenade = 1;
    bm.selectedFlash = 2;
    struct Case {
        int type, price;
    };
    for (const Case& c :
         {Case{BuyPrimary, 4750}, Case{BuySecondary, 600}, Case{BuySpecial, 0},
          Case{BuyGrenade, 300}, Case{BuyFlash, 200}, Case{0, -1}, Case{6, -1}, Case{-1, -1}}) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(bm.GetWeaponCost(c.type), c.price);
    }
    // The entry the loadout owns is free.
    bm.selectedSecondary = 0;
    EXPECT_EQ(bm.GetWeaponCost(BuySecondary), 0);
}

TEST(BuyMenu, AWindowLeftOpenClosesWhenTheBuyTimeEnds) {
    BuyFixture b(1, 16000);
    ASSERT_TRUE(b.loadout());
    b.Open(BuySection::Primary);
    ASSERT_NE(b.Row("M4A1"), nullptr);
    b.f.net.StepSeconds(15);
    EXPECT_FALSE(b.rc().showBuyMenu);
    EXPECT_EQ(b.Row("M4A1"), nullptr);
    EXPECT_EQ(b.rc().GetCash(), 16000);
}
