// The one-time set-up of player objects on the owner's client and on the other clients, the
// spawn protection and stick hold timers, and what the remote copy takes from the stream.
#include <gtest/gtest.h>

#include "match/RoomController.h"
#include "platform/net/NetStream.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiCanvas.h"
#include "player/HitBox.h"
#include "tests/player/PlayerNetFixture.h"
#include "weapons/FPSController.h"
#include "weapons/FPSMouseLook.h"
#include "weapons/FPSWeapon.h"
#include "weapons/PlayerWeapons.h"
#include "weapons/SoldierAnimation.h"

namespace sf::test {
namespace {

using SetupTest = PlayerNetFixture;

// Spawns players on two connected devices and compares the owner's own object with the copy on the
// other device. The SetupTest cases let network frames run and then look at names, models, enabled
// components, timers and player properties. The RemoteStreamTest cases wait in SetUp() until the
// copy is set up, then bypass the network: Feed() hands one state message to the copy and Frame()
// runs its Update() once. Code that touches a device's world directly first enters that device's
// context with a ContextScope.
bool Active(const Ref<Node>& n) {
    return n && n->activeInHierarchy();
}

// Flattens the three hit box lists into one, so a check can cover the whole body. The raw pointers
// are for immediate use and do not keep the colliders alive.
std::vector<Collider*> AllBoxes(PlayerNetwork* pn) {
    std::vector<Collider*> out;
    for (auto* list : {&pn->headHitBoxes, &pn->torsoHitBoxes, &pn->limbsHitBoxes})
        for (auto& box : *list)
            out.push_back(box.Get());
    return out;
}

TEST_F(SetupTest, LocalAndRemoteCopiesShowDifferentViews) {
    struct Case {
        int team;
        const char* teamName;
    };
    // Both teams run through the same checks, with the expected body, loadout, tag and label
    // colour picked by teamA. The player is destroyed at the end of each pass so the next team
    // starts from a fresh spawn.
    for (Case c : {Case{TeamA, "CT"}, Case{TeamB, "T"}}) {
        SetTeam(0, c.team);
        ASSERT_TRUE(Spawn(0));
        PlayerNetwork* local = CopyOf(0, 0);
        PlayerNetwork* remote = CopyOf(1, 0);
        net.Step();
        bool teamA = c.team == TeamA;
        for (PlayerNetwork* pn : {local, remote}) {
            SCOPED_TRACE(c.teamName + std::string(pn == local ? " local" : " remote"));
            EXPECT_TRUE(pn->teamWhoSelect);
            EXPECT_EQ(pn->node()->name, " Alice ");
            EXPECT_EQ(pn->MeName, " Alice ");
            EXPECT_EQ(pn->node()->layer, 2);
            EXPECT_EQ(pn->TeamName, c.teamName);
            EXPECT_EQ(pn->playerID, Number(0));
            EXPECT_EQ(pn->playerWeapons.Get(),
                      (teamA ? pn->WeaponC : pn->WeaponT)->GetComponent<PlayerWeapons>());
            // The other team's body and loadout are gone, not just hidden.
            EXPECT_FALSE(teamA ? pn->WeaponT : pn->WeaponC);
            EXPECT_FALSE(teamA ? pn->PlayerT : pn->PlayerC);
            // Both copies carry the team's whole catalogue, wired to this loadout; only the
            // local copy keeps the first-person models.
            PlayerWeapons* weapons = pn->playerWeapons.Get();
            // The catalogue's size must equal the sum of the six category lists, so an entry
            // dropped or added twice while merging them shows up here.
            EXPECT_EQ(weapons->totalWeapons.size(),
                      weapons->primaryWeapons.size() + weapons->secondaryWeapons.size() +
                          weapons->specialWeapons.size() + weapons->Grenade.size() +
                          weapons->Flash.size() + weapons->C4.size());
            EXPECT_GT(weapons->totalWeapons.size(), 20u);
            for (const WeaponSet& entry : weapons->totalWeapons) {
                if (pn == local) {
                    ASSERT_TRUE(entry.firstPersonWeapon);
                    EXPECT_EQ(entry.firstPersonWeapon->playerWeapons.Get(), weapons);
                    // Comparing fire types ties each model to its own entry: a model wired to a
                    // neighbouring entry's settings would fail wherever the two types differ.
                    EXPECT_EQ(entry.firstPersonWeapon->wSettings->fireType, entry.fireType);
                } else {
                    EXPECT_FALSE(entry.firstPersonWeapon);
                }
                // An entry may lack a third-person model, so its absence is accepted on both
                // copies. The first-person model, by contrast, is required on the local copy and
                // forbidden on the remote one.
                if (entry.thirdPersonWeapon) {
                    EXPECT_TRUE(entry.thirdPersonWeapon->isThirdPerson);
                    EXPECT_EQ(entry.thirdPersonWeapon->wSettings->fireType, entry.fireType);
                }
            }
            EXPECT_EQ(static_cast<bool>(weapons->scopeModel), pn == local);
            EXPECT_EQ(Active(teamA ? pn->Counter : pn->Teror), true);
            EXPECT_EQ((teamA ? pn->Counter : pn->Teror)->tag, teamA ? "CT" : "T");
        }
        EXPECT_TRUE(Active(local->firstPersonView));
        // One of these two bodies has already been removed. Active() returns false for an empty
        // reference, so both can be asked without knowing which one is left.
        EXPECT_FALSE(Active(local->PlayerC) || Active(local->PlayerT));
        EXPECT_TRUE(local->fpsController->enabled());
        EXPECT_TRUE(local->fpsController->WhoTeam);
        // Only the local copy zooms a camera.
        ASSERT_TRUE(local->playerWeapons->mainPlayerCamera);
        EXPECT_EQ(local->playerWeapons->mainPlayerCamera->fieldOfView, Settings(0).defaultFOV);
        EXPECT_EQ(local->cameraMouseLook.Get(),
                  local->playerWeapons->playerCamera->GetComponent<FPSMouseLook>());
        EXPECT_FALSE(Active(local->nameLabelTransform));

        EXPECT_FALSE(Active(remote->firstPersonView));
        EXPECT_TRUE(Active(teamA ? remote->PlayerC : remote->PlayerT));
        // The remote copy must not react to this device's input, so its controller, mouse look and
        // weapon handling are all off while its body stays visible.
        EXPECT_FALSE(remote->fpsController->enabled());
        EXPECT_FALSE(remote->localMouseLook->enabled());
        EXPECT_FALSE(remote->playerWeapons->enabled());
        EXPECT_FALSE(remote->playerWeapons->mainPlayerCamera);
        EXPECT_TRUE(remote->soldierAnimation->doneSetup);
        EXPECT_EQ(remote->soldierAnimation->playerNetwork.Get(), remote);
        EXPECT_EQ(remote->nameLabel->text, " Alice ");
        EXPECT_EQ(remote->nameLabelShadow->text, " Alice ");
        EXPECT_EQ(remote->nameLabel->color,
                  teamA ? Settings(1).teamAColor : Settings(1).teamBColor);

        ContextScope scope(net[0]);
        // The destroy call is made by the owner's client, inside its context. The five steps after
        // it give the removal time to reach device 1 before the next pass looks up a copy there.
        net.client(0).NetworkDestroy(local->node());
        net.Step(5);
    }
}

TEST_F(SetupTest, RemoteHitBoxesTurnOnFourSecondsAfterSetUp) {
    SetTeam(0, TeamA);
    ASSERT_TRUE(Spawn(0));
    PlayerNetwork* remote = CopyOf(1, 0);
    PlayerNetwork* local = CopyOf(0, 0);
    // teamWhoSelect turning true marks the set-up, and the four seconds are counted from the time
    // read just after it.
    ASSERT_TRUE(net.StepUntil([&] { return remote->teamWhoSelect; }));
    double setUpAt = net.now();
    auto anyOn = [](PlayerNetwork* pn) {
        for (Collider* box : AllBoxes(pn))
            if (box->enabled()) return true;
        return false;
    };
    // The checks at 3.95 s and 4.05 s bracket the switch to within 0.05 s on either side. The
    // limit of 1000 steps only keeps a stuck clock from looping forever.
    net.StepUntil([&] { return net.now() >= setUpAt + 3.95; }, 1000);
    EXPECT_FALSE(anyOn(remote));
    net.StepUntil([&] { return net.now() >= setUpAt + 4.05; }, 1000);
    const std::pair<std::vector<Ref<Collider>>*, BodyPart> parts[] = {
        {&remote->headHitBoxes, BodyPart::Head},
        {&remote->torsoHitBoxes, BodyPart::Torso},
        {&remote->limbsHitBoxes, BodyPart::Limbs}};
    for (auto& [boxes, part] : parts) {
        // Without this check an empty list would skip the loop below and pass. It also gives the
        // earlier "none is on" check its meaning, since that holds for a body without boxes too.
        ASSERT_FALSE(boxes->empty());
        for (auto& box : *boxes) {
            EXPECT_TRUE(box->enabled());
            EXPECT_TRUE(box->isTrigger);
            EXPECT_EQ(box->node()->tag, "Body");
            auto* hitBox = box->node()->GetComponent<HitBox>();
            ASSERT_TRUE(hitBox);
            EXPECT_EQ(hitBox->bodyPart, part);
            EXPECT_EQ(hitBox->playerNetwork.Get(), remote);
        }
    }
    // Hits are found on the shooter's client: the owner's own boxes stay off.
    EXPECT_FALSE(anyOn(local));
}

// Health starts at -1, so the 100 awaited below cannot be a value left from before the set-up.
TEST_F(SetupTest, TheMasterWritesFullHealthWhenAPlayerIsSetUp) {
    // Device 0 is the master; Bob's object is set up there as a remote copy.
    net.client(1).SetPlayerProperties(Number(1), {{net::PlayerHP, Value(-1)}});
    SetTeam(1, TeamB);
    ASSERT_TRUE(Spawn(1));
    ASSERT_TRUE(net.StepUntil([&] {
        for (int i = 0; i < 2; ++i) {
            // Both clients' views of Bob's properties must show 100. A missing property counts as
            // not there yet and keeps the wait going.
            auto hp = Lookup(net.client(i).FindPlayer(Number(1))->properties, net::PlayerHP);
            if (!hp || hp->AsInt() != 100) return false;
        }
        return true;
    }));
}

TEST_F(SetupTest, AnObjectWithoutATeamIsNeverSetUp) {
    // Besides TeamNone, the values 3 and -1 stand for numbers that match neither team; they must
    // not fall through to one team's set-up.
    for (int team : {int(TeamNone), 3, -1}) {
        SetTeam(0, team);
        ASSERT_TRUE(Spawn(0));
        // Thirty frames give a wrong set-up time to happen; checking straight after the spawn
        // could pass merely because nothing had run yet.
        net.Step(30);
        for (int device : {0, 1}) {
            PlayerNetwork* pn = CopyOf(device, 0);
            SCOPED_TRACE("team " + std::to_string(team) + " device " + std::to_string(device));
            EXPECT_FALSE(pn->teamWhoSelect);
            EXPECT_FALSE(pn->playerWeapons);
            EXPECT_FALSE(pn->soldierAnimation);
            for (const Ref<Node>* n :
                 {&pn->WeaponC, &pn->WeaponT, &pn->PlayerC, &pn->PlayerT, &pn->nameLabelTransform})
                EXPECT_FALSE(Active(*n)) << (*n)->name;
            // Set-up renames the node to the player's name, so the untouched clone name is further
            // evidence that it did not run.
            EXPECT_EQ(pn->node()->name, std::string(kPlayerTemplateName) + "(Clone)");
        }
        ContextScope scope(net[0]);
        net.client(0).NetworkDestroy(CopyOf(0, 0)->node());
        net.Step(5);
    }
}

TEST_F(SetupTest, OnlyTheLocalPlayersOwnSpawnHoldsTheStick) {
    SetTeam(1, TeamB);
    ASSERT_TRUE(Spawn(1));
    EXPECT_FALSE(Settings(1).MoveOn);
    // Bob's own hold has to run out before Alice spawns. Otherwise his MoveOn would still be false
    // below, and the test could not tell whether her spawn had stopped his stick.
    net.StepSeconds(4.2f);
    EXPECT_TRUE(Settings(1).MoveOn);

    // Alice spawns: her own device holds its stick, Bob's device keeps moving.
    SetTeam(0, TeamA);
    ASSERT_TRUE(Spawn(0));
    net.Step(3);
    EXPECT_FALSE(Settings(0).MoveOn);
    EXPECT_TRUE(Settings(1).MoveOn);
    net.StepSeconds(4.2f);
    EXPECT_TRUE(Settings(0).MoveOn);
}

TEST_F(SetupTest, RemoteCopiesJoinTheRoomControllersList) {
    RoomController* room;
    {
        ContextScope scope(net[1]);
        room = net[1].world.CreateNode("_RoomController(Clone)")->AddComponent<RoomController>();
        room->SetEnabled(false);  // its start-up sequence is not what this test is about
        // The controller is registered in device 1's settings before anyone spawns, so it is
        // already in place when the player objects are set up.
        GameSettings::Get().rc = room;
    }
    SetTeam(0, TeamA);
    ASSERT_TRUE(Spawn(0));
    SetTeam(1, TeamB);
    ASSERT_TRUE(Spawn(1));
    net.Step(3);
    // Alice's copy on Bob's device joins the list; Bob's own object does not.
    ASSERT_EQ(room->otherPlayers.size(), 1u);
    EXPECT_EQ(room->otherPlayers[0].Get(), CopyOf(1, 0));
}

// Feeds state messages straight into device 1's copy of player 0 and runs its Update() by hand.
// SetUp() waits for teamWhoSelect because the loadout and body animation used by the tests are
// empty until the copy is set up.
class RemoteStreamTest : public PlayerNetFixture {
protected:
    void SetUp() override {
        PlayerNetFixture::SetUp();
        SetTeam(0, TeamA);
        ASSERT_TRUE(Spawn(0));
        remote = CopyOf(1, 0);
        ASSERT_TRUE(net.StepUntil([&] { return remote->teamWhoSelect; }));
    }
    // One state message from the owner with this weapon, aim point and movement state.
    void Feed(int weapon, Vec3 aim = {}, int movementState = 0) {
        NetStream stream;
        // The copy's own position is sent back to it, so a message changes the weapon, aim or
        // movement state without asking the copy to move.
        stream.Write(remote->node()->position());
        stream.Write(aim);
        stream.Write(Value(int32_t(weapon)));
        stream.Write(Value(false));
        stream.Write(Value(int32_t(movementState)));
        NetStream reader(stream.Take());
        ContextScope scope(net[1]);
        // The message names player 0, the owner, as its sender; a state from another player would
        // be rejected.
        remote->OnStreamRead(reader, {Number(0), net.client(1).serverTime()});
    }
    // One frame of the remote copy's own update (the owner's stream is not involved).
    void Frame() {
        ContextScope scope(net[1]);
        remote->Update();
    }
    PlayerNetwork* remote = nullptr;
};

TEST_F(RemoteStreamTest, WeaponSwitchesFollowTheStreamedIndex) {
    PlayerWeapons* weapons = remote->playerWeapons.Get();
    const int count = static_cast<int>(weapons->totalWeapons.size());
    auto heldOf = [&](int index) {
        return weapons->totalWeapons[static_cast<size_t>(index)].thirdPersonWeapon.Get();
    };
    struct Step {
        int streamed;
        int expectedIndex;
    };
    // With both indices at -1, the first streamed 2 counts as a change whatever weapon the copy
    // held after its set-up.
    remote->previousWeaponIndex = -1;
    remote->currentWeaponIndex = -1;
    // Entry 2 is the first real primary weapon, entry 3 the next one.
    const Step steps[] = {
        {2, 2},     {2, 2},   // the first index switches; the same one again keeps it
        {count, 2}, {-5, 2},  // outside the loadout: ignored
        {3, 3},
    };
    // The steps build on each other: 2 is taken, then count (one past the last valid index) and -5
    // leave it at 2, and 3 finally replaces it.
    for (const Step& s : steps) {
        Feed(s.streamed);
        Frame();
        SCOPED_TRACE(s.streamed);
        EXPECT_EQ(weapons->globalWeaponIndex, s.expectedIndex);
        ASSERT_TRUE(heldOf(s.expectedIndex));
        EXPECT_EQ(weapons->currentSelectedWeapon.Get(), heldOf(s.expectedIndex));
        EXPECT_TRUE(heldOf(s.expectedIndex)->node()->activeSelf());
    }
    // Switching must also put the previous weapon away, or the body would hold two models at once.
    EXPECT_FALSE(heldOf(2)->node()->activeSelf());
}

TEST_F(RemoteStreamTest, AnAimPointOfZeroKeepsTheFacing) {
    Vec3 own = remote->node()->position();
    // The aim lies 50 units along x and 30 up. With the height ignored, the direction flattens to
    // (1, 0, 0), which is what the checks below expect.
    Feed(0, own + Vec3(50, 30, 0));
    for (int i = 0; i < 30; ++i)
        Frame();
    Vec3 facing = remote->node()->forward();
    EXPECT_NEAR(facing.x, 1, 0.02f);
    EXPECT_NEAR(facing.y, 0, 1e-4f);  // yaw only, however high the aim
    // A zero aim means no aim point, not a target at the world origin. Thirty more frames would
    // let even a slow turn towards the origin show, hence the exact comparison.
    Feed(0, Vec3::zero());
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_EQ(remote->node()->forward(), facing);
}

TEST_F(RemoteStreamTest, TheMovementStateReachesTheBodyWhenItIsValid) {
    // Order matters here: 4 and then 2 are accepted, and the invalid 9 and -1 must leave the 2
    // standing. No Frame() is needed, as the state is on the body once the message has been read.
    for (auto [streamed, expected] : {std::pair{4, 4}, {2, 2}, {9, 2}, {-1, 2}}) {
        Feed(0, {}, streamed);
        EXPECT_EQ(remote->soldierAnimation->movementState, expected) << streamed;
    }
}

}  // namespace
}  // namespace sf::test

namespace sf::test {
namespace {

TEST_F(RemoteStreamTest, TheNameLabelShowsForTeammatesAndSpectators) {
    struct Case {
        int ourTeam;
        const char* mode;
        bool dead;
        bool shown;
    };
    // The copy belongs to TeamA. A viewer without a team sees the label in both modes, a TeamA
    // viewer sees it in team deathmatch but not in free-for-all, and a dead player's label is
    // hidden even from its own team.
    const Case cases[] = {
        {TeamNone, net::ModeTdm, false, true}, {TeamA, net::ModeTdm, false, true},
        {TeamB, net::ModeTdm, false, false},   {TeamA, net::ModeFfa, false, false},
        {TeamNone, net::ModeFfa, false, true}, {TeamA, net::ModeNormal, true, false},
    };
    for (const Case& c : cases) {
        Settings(1).ourTeam = c.ourTeam;
        Settings(1).currentGameMode = c.mode;
        remote->playerKilled = c.dead;
        Frame();
        EXPECT_EQ(remote->nameLabelTransform->activeSelf(), c.shown)
            << c.ourTeam << " " << c.mode << " dead " << c.dead;
    }
}

TEST_F(RemoteStreamTest, TheLabelSitsAboveTheHeadOnScreenAndLeavesWhenBehind) {
    // The viewer joins the copy's team, so the label is not hidden as an opponent's would be.
    Settings(1).ourTeam = TeamA;
    Node* eye;
    Camera* camera;
    {
        ContextScope scope(net[1]);
        eye = net[1].world.CreateNode("Eye");
        // The copy finds its camera by this tag; the check after the two frames confirms that it
        // took this one.
        eye->tag = "MainCamera";
        camera = eye->AddComponent<Camera>();
    }
    Vec3 body = remote->node()->position();
    eye->SetPosition(body + Vec3(1, 1, -10));
    Frame();  // takes the camera
    Frame();
    EXPECT_EQ(remote->mainCamera.Get(), camera);
    // On its canvas, the label sits over the head: inside the screen, above where the body's
    // top shows, left of the middle (the camera stands to the body's right).
    auto* canvas = remote->nameLabelTransform->GetComponentInParent<UiCanvas>();
    ASSERT_TRUE(canvas);
    Vec2 size = canvas->size();
    Rect label = remote->nameLabelTransform->GetComponent<RectTransform>()->WorldRect();
    // The viewport point is a fraction of the screen, so it is multiplied by the canvas height
    // before being compared with the label's rectangle, whose y grows upwards.
    Vec3 head = camera->WorldToViewportPoint(body + Vec3(0, 1.8f, 0));
    EXPECT_GT(label.x, 0);
    EXPECT_LT(label.x + label.width, size.x);
    EXPECT_GT(label.y, head.y * size.y);
    EXPECT_LT(label.y + label.height, size.y);
    EXPECT_LT(label.x + label.width / 2, size.x / 2);

    // The camera still looks along +z, so the body is now 10 units behind it. Dividing by that
    // negative depth would mirror the point back into the picture, so the label has to be moved
    // off the canvas explicitly.
    eye->SetPosition(body + Vec3(0, 1, 10));  // the body is now behind the camera
    Frame();
    label = remote->nameLabelTransform->GetComponent<RectTransform>()->WorldRect();
    EXPECT_LT(label.x + label.width, 0);  // off the canvas
    EXPECT_LT(label.y + label.height, 0);
}

}  // namespace
}  // namespace sf::test
