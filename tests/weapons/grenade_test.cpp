// Grenades and flashbangs among three clients of one room: every client's copy goes off by
// itself and the master applies the damage once; the zones by team and mode; who a flash
// blinds, what a wall blocks, the blindness on the local screen, its 10 s guard and its end
// at death.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "tests/harness/Harness.h"
#include "tests/player/DamageFixture.h"
#include "weapons/FlashBang.h"
#include "weapons/FlashbangEffectScript.h"
#include "weapons/Grenade.h"
#include "weapons/GrenadeOpen.h"
#include "weapons/GrenadeSpot.h"
#include "weapons/GrenadeSpotHost.h"
#include "weapons/GrenadeSpotTemplate.h"
#include "weapons/GrenadeTemplates.h"
#include "weapons/PlayerWeapons.h"

namespace sf::test {
namespace {

// Sets off grenades and flashbangs on simulated clients and compares hit points, bot damage and
// screen state with fixed numbers. The room tests call Start, have ThrowEverywhere place a copy on
// each client, then step the network until fuses and messages have run before reading results.
// This constant replaces the normal fuse so that a few steps are enough. The sight check and the
// refill timer run on a bare one-client harness without players, while the pickup test stands in
// for the match with a probe host.
constexpr float kShortFuse = 0.02f;

// A bot's body as the grenade sees it: tagged by team, with a collider and the damage call.
class BotProbe : public Component {
public:
    // Binds the handler to the damage call's network name, so a grenade that sends that call
    // reaches the probe as it would a real bot.
    BotProbe() { Method(net::AiDamage, &BotProbe::AiDamage); }
    void AiDamage(int amount, std::string weapon) {
        // Amounts are summed because one grenade can hit in two parts: a bot in the inner zone
        // must end at 101 + 33 = 134.
        total += amount;
        weapons.push_back(weapon);
    }
    int total = 0;
    std::vector<std::string> weapons;
};

class GrenadeTest : public DamageFixture {
protected:
    // Templates are looked up by name when a copy is made, so they must be registered before a
    // test throws anything. The spot template is registered separately by the test that needs it.
    void SetUp() override {
        DamageFixture::SetUp();
        RegisterGrenadeTemplates();
    }

    // Every client makes its own copy of the throw, as the throw does.
    void ThrowEverywhere(const std::string& templateName, Vec3 at, int thrower) {
        for (int d = 0; d < net.size(); ++d) {
            // Makes this client current while its copy is created and set up; the scope ends with
            // the loop turn, before the next client's begins.
            ContextScope scope(net[d]);
            Node* n = net[d].templates.Instantiate(templateName, at);
            // A failed ASSERT leaves only this helper, not the calling test, which then goes on
            // and fails at its own expectations.
            ASSERT_TRUE(n);
            if (auto* g = n->GetComponent<Grenade>()) {
                // The template's fuse is overwritten before the next step can count it down. The
                // thrower is recorded only on copies that carry a Grenade, so for a flashbang that
                // argument has no effect.
                g->timeLeft = kShortFuse;
                g->kilrID = Number(thrower);
            }
            if (auto* f = n->GetComponent<FlashBang>()) f->timeLeft = kShortFuse;
            // A kinematic body is not moved by gravity or contacts, so the explosion happens at
            // exactly the given point and the distances in the case tables hold.
            if (auto* body = n->GetComponent<Rigidbody>()) body->isKinematic = true;
        }
    }

    void SetHp(int victim, int hp) {
        net.client(kAlice).SetPlayerProperties(Number(victim), {{net::PlayerHP, Value(hp)}});
    }

    // Reads the effect from the device's copy of its own player, the one that drives that screen.
    // The result is null when the player has no effect script or one of another type.
    FlashbangEffectScript* Blindness(int device) {
        return dynamic_cast<FlashbangEffectScript*>(CopyOf(device, device)->fbes.Get());
    }
    Camera* EyeOf(int device) {
        return CopyOf(device, device)->playerWeapons->playerCamera->GetComponent<Camera>();
    }
};

// Alice (team A) and Bob (team B) stand 6 units apart; the grenade lands at the same distance
// from both, Cleo far away. Hit points start high so that nobody dies.
TEST_F(GrenadeTest, GrenadeZonesByTeamModeAndDistance) {
    Start(net::ModeTdm, {TeamA, TeamB, TeamB}, {{-3, 0, 0}, {3, 0, 0}, {0, 0, -60}});
    // The damage has two parts: 101 in the inner zone and 33 in the outer one, and a near victim
    // takes both. That gives kBoth = 1000 - 101 - 33 = 866 and kFar = 1000 - 33 = 967.
    constexpr int kStart = 1000, kBoth = kStart - 101 - 33, kFar = kStart - 33;
    struct Case {
        const char* mode;
        int grenadeTeam;
        float distance;
        int alice, bob;
    };
    // Distances 5, 10 and 13 fall in both zones, in the outer zone only, and outside both. Outside
    // FFA only the other team loses hit points; in FFA the grenade's team makes no difference.
    const Case cases[] = {
        {net::ModeTdm, 1, 5, kStart, kBoth},    {net::ModeTdm, 1, 10, kStart, kFar},
        {net::ModeTdm, 1, 13, kStart, kStart},  {net::ModeTdm, 2, 5, kBoth, kStart},
        {net::ModeTdm, 2, 10, kFar, kStart},    {net::ModeTdm, 2, 13, kStart, kStart},
        {net::ModeNormal, 1, 5, kStart, kBoth}, {net::ModeNormal, 1, 10, kStart, kFar},
        {net::ModeNormal, 2, 10, kFar, kStart}, {net::ModeNormal, 2, 13, kStart, kStart},
        {net::ModeFfa, 1, 5, kBoth, kBoth},     {net::ModeFfa, 1, 10, kFar, kFar},
        {net::ModeFfa, 2, 10, kFar, kFar},      {net::ModeFfa, 2, 13, kStart, kStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " grenade of team " + std::to_string(c.grenadeTeam) +
                     " at " + std::to_string(c.distance));
        // The mode is held in each client's own settings, so it has to be changed on all of them
        // for the copies to apply the same team rule.
        for (int d = 0; d < net.size(); ++d)
            Settings(d).currentGameMode = c.mode;
        // Hit points are put back and settled before the throw; otherwise the loss of the previous
        // case would carry into this one.
        SetHp(kAlice, kStart);
        SetHp(kBob, kStart);
        Settle();
        // Bob throws team B's grenades, Alice team A's; in "FFA" the thrower is hurt too.
        int thrower = c.grenadeTeam == 1 ? kAlice : kBob;
        // Alice and Bob stand at x = -3 and 3, so z = sqrt(d * d - 9) puts the grenade d away from
        // both along the ground. For d = 5, z = sqrt(25 - 9) = 4, a 3-4-5 triangle.
        ThrowEverywhere(GrenadeTemplateFor(c.grenadeTeam),
                        {0, 0.3f, std::sqrt(c.distance * c.distance - 9)}, thrower);
        Settle();
        // Reading all clients checks two things: the values agree everywhere, and three exploding
        // copies cost one grenade's damage. If each copy counted, a near victim would lose 402
        // instead of 134.
        for (int d = 0; d < net.size(); ++d) {
            EXPECT_EQ(Hp(d, kAlice), c.alice) << "client " << d;
            EXPECT_EQ(Hp(d, kBob), c.bob) << "client " << d;
        }
    }
}

TEST_F(GrenadeTest, BotsTakeTheZonesOfAPlayerUnderTheSameTeamRule) {
    // The players stand 40 or more units from the origin, where the grenades go off, so only the
    // bot is within reach.
    Start(net::ModeTdm, {TeamA, TeamB, TeamB}, {{0, 0, 40}, {0, 0, 50}, {0, 0, 60}});
    struct Case {
        const char* tag;
        int grenadeTeam;
        float distance;
        int lost;
    };
    // An "AiTr" bot is hurt by team 1's grenade and spared by team 2's; an "Ai" bot is the
    // reverse. Distance 4 costs both parts, 9 only the outer 33.
    const Case cases[] = {
        {"AiTr", 1, 4, 101 + 33}, {"AiTr", 1, 9, 33}, {"AiTr", 2, 4, 0},
        {"Ai", 2, 9, 33},         {"Ai", 1, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.grenadeTeam));
        ContextScope scope(net[kAlice]);
        Node* bot = net[kAlice].world.CreateNode("Bot");
        bot->tag = c.tag;
        bot->SetPosition({c.distance, 0, 0});
        bot->AddComponent<SphereCollider>()->radius = 0.4f;
        auto* probe = bot->AddComponent<BotProbe>();
        Node* n = net[kAlice].templates.Instantiate(GrenadeTemplateFor(c.grenadeTeam), {});
        n->GetComponent<Grenade>()->timeLeft = kShortFuse;
        n->GetComponent<Rigidbody>()->isKinematic = true;
        net.Step(4);
        EXPECT_EQ(probe->total, c.lost);
        for (const std::string& w : probe->weapons)
            EXPECT_EQ(w, "GRENADE");
        // The old bot goes before the next case, so that each grenade finds one bot near it.
        net[kAlice].world.Destroy(bot);
        net.Step();
    }
}

TEST_F(GrenadeTest, AGrenadeGoesOffOnceAndIsGoneEvenWithNothingNear) {
    Start(net::ModeTdm, {TeamA, TeamB, TeamB});
    ContextScope scope(net[kAlice]);
    // Far up and away from the players, so the explosion has to run its course without finding a
    // victim.
    Node* n = net[kAlice].templates.Instantiate(GrenadeTemplateFor(2), {0, 50, 150});
    auto* grenade = n->GetComponent<Grenade>();
    grenade->timeLeft = kShortFuse;
    n->GetComponent<Rigidbody>()->isKinematic = true;
    // The reference tests false once its node is destroyed. The raw pointers n and grenade must
    // not be used after the removal, which is why the last check goes through ref.
    Ref<Node> ref = n;
    net.Step(3);
    EXPECT_TRUE(grenade->exploded());
    // Exploding restarts timeLeft at kAfterExplosion, and one frame has been taken off it since. A
    // second explosion would have restarted the count.
    EXPECT_FLOAT_EQ(grenade->timeLeft, Grenade::kAfterExplosion - net[kAlice].time.deltaTime());
    net.StepSeconds(Grenade::kRemoveAfter + 0.1f);
    EXPECT_FALSE(ref);
}

// The flash and the viewer alone in an empty world, with what stands between.
TEST(FlashSight, AngleWallsAndWhatNeverBlocks) {
    Harness h(1, [](Context& ctx, int) { PhysicsWorld::Of(ctx); });
    Context& ctx = h[0];
    ContextScope scope(ctx);
    Node* viewer = ctx.world.CreateNode("Viewer");
    // With the flash's own collider below, this puts a body at both ends of the sight line.
    // Neither may count as a wall, which is why both nodes are handed to Sees.
    viewer->AddComponent<SphereCollider>()->radius = 0.4f;  // the eye sits inside its own body
    Node* flash = ctx.world.CreateNode("Flash");
    flash->SetPosition({0, 1, 10});
    flash->AddComponent<SphereCollider>()->radius = 0.3f;
    Vec3 eye{0, 1, 0};
    struct Case {
        const char* what;
        float yaw;  // of the viewer's look, 0 toward the flash
        Vec3 wallAt, wallSize;
        bool trigger;
        bool blinded;
    };
    // Yaws 109 and 111 bracket the 110-degree limit from both sides. The small post sits on the
    // straight line from eye to flash yet still leaves the viewer blinded, since one open line is
    // enough. A wall size of zero means no wall.
    const Case cases[] = {
        {"facing it", 0, {}, {}, false, true},
        {"at 100 degrees", 100, {}, {}, false, true},
        {"at 109 degrees", 109, {}, {}, false, true},
        {"just past 110 degrees", 111, {}, {}, false, false},
        {"turned away", 180, {}, {}, false, false},
        {"a wall hides all four lines", 0, {0, 1, 5}, {6, 6, 0.2f}, false, false},
        {"a post hides the low line only", 0, {0, 1, 5}, {0.3f, 0.3f, 0.3f}, false, true},
        {"a trigger volume between", 0, {0, 1, 5}, {6, 6, 0.2f}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* wall = nullptr;
        if (c.wallSize.x > 0) {
            wall = ctx.world.CreateNode("Wall");
            wall->SetPosition(c.wallAt);
            auto* box = wall->AddComponent<BoxCollider>();
            box->size = c.wallSize;
            box->isTrigger = c.trigger;
        }
        // Steps once with the wall in place before the sight test, and again after its removal, so
        // that each case is judged against its own obstacles.
        h.Step();
        Vec3 forward = Quat::Euler(0, c.yaw, 0) * Vec3::forward();
        EXPECT_EQ(FlashBang::Sees(flash->position(), eye, forward, viewer, flash), c.blinded);
        if (wall) ctx.world.Destroy(wall);
        h.Step();
    }
}

TEST_F(GrenadeTest, AFlashInViewWhitesTheLocalScreenWhichFadesAndIsNotRestartedWithin10s) {
    Start(net::ModeTdm, {TeamA, TeamB, TeamB}, {{0, 0, 0}, {30, 0, 0}, {-30, 0, 0}});
    FlashbangEffectScript* blind = Blindness(kAlice);
    ASSERT_TRUE(blind && blind->enabled());
    // Alice looks along +z at spawn; the flash goes off 5 units ahead of her.
    Vec3 ahead = CopyOf(kAlice, kAlice)->node()->position() + Vec3(0, 1.5f, 5);
    ThrowEverywhere(kFlashBangTemplate, ahead, kBob);
    ASSERT_TRUE(net.StepUntil([&] { return blind->flashbangImage && blind->routineStarted; }, 10));
    net.Step();
    // This one pointer is read through all three flashes, so the test relies on the script keeping
    // the same overlay rather than making a new one.
    CanvasGroup* white = blind->flashbangImage.Get();
    EXPECT_GT(white->alpha, 0.95f);
    EXPECT_GT(EyeOf(kAlice)->motionBlur, 0.9f);
    // Bob and Cleo stand 30 units off: outside the 25-unit reach.
    EXPECT_FALSE(Blindness(kBob)->isBlinded);

    net.StepSeconds(4);
    float fading = white->alpha;
    // The overlay fades by 0.15 a second, from 1 to about 0.4 after 4 s; the blur falls more
    // slowly, by 0.05 a second, from 0.92 to about 0.72.
    EXPECT_NEAR(fading, 1 - 4 * 0.15f, 0.05f);
    EXPECT_NEAR(EyeOf(kAlice)->motionBlur, 0.92f - 4 * 0.05f, 0.02f);
    // A second flash in the 10 s does not whiten the screen again.
    ThrowEverywhere(kFlashBangTemplate, ahead, kBob);
    // Long enough for the short fuse to run out. A restarted effect would put alpha back near 1,
    // above the value saved in fading.
    net.Step(3);
    EXPECT_LT(white->alpha, fading);
    // Brings the time since the first flash to just over 4 + 6.5 = 10.5 s, past the 10 s guard.
    // The fade itself is over sooner, after about 1 / 0.15 = 6.7 s.
    net.StepSeconds(6.5f);
    EXPECT_EQ(white->alpha, 0);
    EXPECT_FALSE(blind->isBlinded);
    // After the 10 s a new flash blinds again.
    ThrowEverywhere(kFlashBangTemplate, ahead, kBob);
    EXPECT_TRUE(net.StepUntil([&] { return white->alpha > 0.95f; }, 10));
}

TEST_F(GrenadeTest, ADeadPlayersFlashOverlayAndBlurAreClearedAtOnce) {
    Start(net::ModeTdm, {TeamA, TeamB, TeamB}, {{0, 0, 0}, {30, 0, 0}, {-30, 0, 0}});
    FlashbangEffectScript* blind = Blindness(kAlice);
    ThrowEverywhere(kFlashBangTemplate,
                    CopyOf(kAlice, kAlice)->node()->position() + Vec3(0, 1.5f, 5), kBob);
    ASSERT_TRUE(net.StepUntil(
        [&] { return blind->flashbangImage && blind->flashbangImage->alpha > 0.9f; }, 10));
    ASSERT_GT(EyeOf(kAlice)->motionBlur, 0.9f);
    // Bob's grenade at Alice's feet kills her.
    SetHp(kAlice, 30);
    Settle();
    ThrowEverywhere(GrenadeTemplateFor(2), CopyOf(kAlice, kAlice)->node()->position(), kBob);
    ASSERT_TRUE(net.StepUntil([&] { return CopyOf(kAlice, kAlice)->playerKilled; }));
    net.Step(2);
    // Fading alone would need about 6 s to bring an alpha of 0.9 to zero, so a zero two steps
    // after death shows that the overlay was cleared.
    EXPECT_EQ(blind->flashbangImage->alpha, 0);
    EXPECT_EQ(EyeOf(kAlice)->motionBlur, 0);
    EXPECT_FALSE(blind->isBlinded);
}

// The match's side of the spots, as the spot sees it.
class SpotHostProbe : public GrenadeSpotHost {
public:
    SpotHostProbe(Context& context, PlayerNetwork* player) : context_(context), player_(player) {
        RegisterSpotHostIn(context);
    }
    ~SpotHostProbe() override { UnregisterSpotHostIn(context_); }
    PlayerNetwork* GrenadeSpotPlayer() override { return player_; }
    void SetAtGrenadeSpot(bool in) override { inside = in; }
    void GrenadeTakenAtSpot() override { ++taken; }
    bool inside = false;
    int taken = 0;

private:
    Context& context_;
    PlayerNetwork* player_;
};

TEST_F(GrenadeTest, ASpotGivesItsGrenadeOnlyToAPlayerWithoutOne) {
    Start(net::ModeTdm, {TeamA, TeamB, TeamB});
    RegisterGrenadeSpotTemplate();
    PlayerNetwork* alice = CopyOf(kAlice, kAlice);
    PlayerWeapons* weapons = alice->playerWeapons.Get();
    // Index 1 of the grenade list is used below, so the list needs at least two entries; index 0
    // serves as owning none.
    ASSERT_GT(weapons->Grenade.size(), 1u);
    ContextScope scope(net[kAlice]);
    SpotHostProbe host(net[kAlice], alice);
    struct Case {
        const char* what;
        int owned;
        bool taken;
    };
    // The order matters: host.taken is never reset, so the case that takes nothing must come first
    // to find it at 0.
    for (const Case& c : {Case{"already has one", 1, false}, Case{"has none", 0, true}}) {
        SCOPED_TRACE(c.what);
        weapons->selectedGrenade = c.owned;
        weapons->Grenade[1].bulletsPerClip = c.owned;
        Node* n = net[kAlice].templates.Instantiate(kGrenadeSpotTemplate,
                                                    alice->node()->position() + Vec3(1, 0, 0));
        auto* spot = n->GetComponent<GrenadeSpot>();
        net.Step(3);
        EXPECT_TRUE(spot->isInside);
        EXPECT_TRUE(host.inside);
        EXPECT_NEAR(spot->distance, 1, 0.05f);
        // One grenade is the result in both cases: the owner keeps the one he had and the other
        // player is given one. What tells them apart is whether the spot's grenade is used up and
        // the host told.
        EXPECT_EQ(weapons->selectedGrenade, 1);
        EXPECT_EQ(weapons->Grenade[1].bulletsPerClip, 1);
        EXPECT_EQ(spot->go->upGrenade, !c.taken);
        EXPECT_EQ(spot->sgr->activeSelf(), !c.taken);
        EXPECT_EQ(host.taken, c.taken ? 1 : 0);
        // Away from the spot the flag clears.
        n->SetPosition(n->position() + Vec3(5, 0, 0));
        net.Step(3);
        EXPECT_FALSE(spot->isInside);
        EXPECT_FALSE(host.inside);
        net[kAlice].world.Destroy(n);
    }
}

TEST(GrenadeRefill, ATakenGrenadeComesBackAfter120Seconds) {
    Harness h(1);
    ContextScope scope(h[0]);
    Node* n = h[0].world.CreateNode("Spot");
    auto* open = n->AddComponent<GrenadeOpen>();
    Node* shown = h[0].world.CreateNode("Grenade", n);
    open->GrenadeDownMe = shown;
    h.StepSeconds(5);
    EXPECT_FLOAT_EQ(open->timeLeftShow, 120);  // nothing counts while a grenade waits
    // Sets by hand the state a pickup leaves: the flag down and the grenade hidden. The countdown
    // starts from here.
    open->upGrenade = false;
    shown->SetActive(false);
    // 119.5 s is just short of the 120 and one more second passes it, so the return is pinned to
    // that interval. The timer must then read 120 again, ready for the next pickup.
    h.StepSeconds(119.5f);
    EXPECT_FALSE(open->upGrenade);
    EXPECT_FALSE(shown->activeSelf());
    h.StepSeconds(1);
    EXPECT_TRUE(open->upGrenade);
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_FLOAT_EQ(open->timeLeftShow, 120);
}

}  // namespace
}  // namespace sf::test
