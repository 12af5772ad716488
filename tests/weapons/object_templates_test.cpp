// The bomb, dropped bomb box, thrown grenades and grenade spot templates, made as the game
// makes them and met by the real movement controller and physics.
#include <gtest/gtest.h>

#include <string>

#include "content/src/ContentFiles.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "tests/weapons/MovementScene.h"
#include "weapons/BombTemplates.h"
#include "weapons/C4.h"
#include "weapons/FlashBang.h"
#include "weapons/Grenade.h"
#include "weapons/GrenadeOpen.h"
#include "weapons/GrenadeSpot.h"
#include "weapons/GrenadeSpotTemplate.h"
#include "weapons/GrenadeTemplates.h"

namespace sf::test {
namespace {

class ObjectTemplateTest : public MovementScene {
protected:
    void SetUp() override {
        MovementScene::SetUp();
        RegisterBombTemplates();
        RegisterGrenadeTemplates();
        RegisterGrenadeSpotTemplate();
        Floor();
        ASSERT_TRUE(Spawn({0, 0.1f, -10}));
        ASSERT_TRUE(Land());
    }
    Node* Make(const std::string& name, Vec3 where, Quat rotation = Quat::identity()) {
        return ctx().templates.Instantiate(name, where, rotation);
    }
};

TEST_F(ObjectTemplateTest, ADroppedBoxLandsAndATerroristWhoWalksInTakesTheWholeBox) {
    SetTeam(TeamB);
    gs().C4Who = "";
    // Thrown as a dying carrier throws it: up and forward in its own axes.
    Node* box = Make(kDroppedBombTemplate, {5, 1.2f, 5}, Quat::Euler(0, 90, 0));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->name, "C4Box(Clone)");
    Step();
    box->GetComponent<Rigidbody>()->AddRelativeForce({0, 2, 4}, ForceMode::Impulse);
    StepSeconds(2.5f);
    Vec3 rest = box->position();
    EXPECT_GT(rest.x, 5.5f);  // flew along its own forward (+x after the yaw)
    EXPECT_GT(rest.y, -0.05f);
    EXPECT_LT(rest.y, 0.3f);  // lies on the floor, not through it or hovering
    EXPECT_FALSE(movement->C4XTG);

    Ref<Node> handle = box;  // the node's memory goes at the end of the frame that destroys it
    MoveTo({rest.x, 0.1f, rest.z});
    EXPECT_TRUE(movement->C4XTG);
    // The pick-up zone is a child; the pick-up removes the box it belongs to.
    EXPECT_FALSE(handle);
    EXPECT_EQ(ctx().world.Find("C4Box(Clone)"), nullptr);
}

TEST_F(ObjectTemplateTest, ThePlantedBombCarriesItsLightMarkerAndDefuseZone) {
    Node* bomb = Make(kPlantedBombTemplate, {0, 0, 10});
    ASSERT_NE(bomb, nullptr);
    // The round reset and the bots look the bomb up by these.
    EXPECT_EQ(ctx().world.Find("C4n(Clone)"), bomb);
    EXPECT_EQ(ctx().world.FindWithTag("C4"), bomb);
    EXPECT_NE(bomb->GetComponent<NetworkIdentity>(), nullptr);
    auto* c4 = bomb->GetComponent<C4>();
    ASSERT_NE(c4, nullptr);
    EXPECT_EQ(c4->bombTime, 1);
    // The light the set-up finds by name and switches on.
    Node* point = bomb->FindDescendant("C4Point");
    ASSERT_NE(point, nullptr);
    EXPECT_TRUE(point->activeSelf());
    EXPECT_EQ(c4->fadeLight.Get(), point);
    EXPECT_NE(point->GetComponent<Light>(), nullptr);
    ASSERT_TRUE(c4->C4Tp);
    EXPECT_TRUE(c4->C4Tp->IsChildOf(bomb));
    for (const std::string& clip : {c4->pip, c4->explode, c4->bombpl, c4->c4armed, c4->c4_plant})
        EXPECT_TRUE(content::ContentFolder().Exists(clip)) << clip;

    // A counter-terrorist who walks up to it may defuse; one further away may not.
    SetTeam(TeamA);
    struct Case {
        Vec3 feet;
        bool inZone;
    };
    for (Case c :
         {Case{{0, 0.1f, 8}, true}, Case{{0, 0.1f, 4}, false}, Case{{1.5f, 0.1f, 10}, true}}) {
        MoveTo(c.feet);
        EXPECT_EQ(movement->Diffusetg, c.inZone) << c.feet.z;
        MoveTo({0, 0.1f, -10});
        EXPECT_FALSE(movement->Diffusetg);
    }
}

TEST_F(ObjectTemplateTest, ThrownObjectsCarryTheirTeamFlyAndComeToRestOnTheFloor) {
    struct Case {
        std::string name;
        const char* copyName;
    };
    const Case cases[] = {{GrenadeTemplateFor(1), "Grenade1(Clone)"},
                          {GrenadeTemplateFor(2), "Grenade2(Clone)"},
                          {kFlashBangTemplate, "FlashBang(Clone)"}};
    float x = -6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* thrown = Make(c.name, {x, 1.5f, 0});
        ASSERT_NE(thrown, nullptr);
        EXPECT_EQ(thrown->name, c.copyName);
        auto* body = thrown->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        if (auto* g = thrown->GetComponent<Grenade>()) {
            EXPECT_EQ(g->rb.Get(), body);
            EXPECT_GT(g->timeLeft, 0);
            ASSERT_TRUE(g->GrenadeTp && g->GrenadeUI);
        } else {
            auto* f = thrown->GetComponent<FlashBang>();
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->rb.Get(), body);
            EXPECT_GT(f->timeLeft, 0);
            ASSERT_TRUE(f->FlashTP && f->FlashDw);
        }
        Step();
        body->AddRelativeForce({0, 1, 2}, ForceMode::Impulse);
        StepSeconds(3);
        Vec3 at = thrown->position();
        EXPECT_GT(at.z, 1.0f);
        EXPECT_GT(at.y, 0.0f);
        EXPECT_LT(at.y, 0.2f);
        x += 6;
    }
}

TEST_F(ObjectTemplateTest, AGrenadeSpotOffersAGrenadeAndNeverBlocksTheWay) {
    Node* spot = Make(kGrenadeSpotTemplate, {0, 0, 0});
    ASSERT_NE(spot, nullptr);
    auto* s = spot->GetComponent<GrenadeSpot>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->go.Get(), spot->GetComponent<GrenadeOpen>());
    EXPECT_EQ(s->thisT.Get(), spot);
    EXPECT_TRUE(s->go->upGrenade);
    ASSERT_TRUE(s->sgr);
    EXPECT_EQ(s->sgr.Get(), s->go->GrenadeDownMe.Get());
    EXPECT_TRUE(s->sgr->activeInHierarchy());
    // A player walks straight across the spot.
    MoveTo({0, 0.1f, -3});
    Stick(0, 1);
    StepSeconds(1.5f);
    Stick(0, 0);
    EXPECT_GT(Feet().z, 2.0f);
}

}  // namespace
}  // namespace sf::test
