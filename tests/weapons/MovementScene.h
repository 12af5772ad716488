// One device in a room on the loopback relay with a floor, scripted keys and its own player
// object: the movement tests drive the shared stick and press flags and step real physics.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioBackend.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerTemplate.h"
#include "tests/harness/NetHarness.h"
#include "weapons/FPSController.h"
#include "weapons/FPSWeapon.h"
#include "weapons/PlayerWeapons.h"

namespace sf::test {

// Records the damage calls that reach the player object.
class DamageProbe : public Component {
public:
    DamageProbe() { Method(net::DamageRemote, &DamageProbe::DamageRemote); }
    void DamageRemote(std::vector<int32_t> record, int32_t attacker) {
        records.push_back(record);
        attackers.push_back(attacker);
    }
    std::vector<std::vector<int32_t>> records;
    std::vector<int32_t> attackers;
};

class MovementScene : public ::testing::Test {
protected:
    MovementScene()
        : net(1, NetMode::Loopback,
              [this](Context& ctx, int) {
                  PhysicsWorld::Of(ctx);
                  auto source = std::make_unique<ScriptedInput>();
                  keys = source.get();
                  ctx.AddService<Input>(std::move(source));
                  ctx.AddService<Audio>(ctx, std::make_unique<NullAudioBackend>());
                  RegisterPlayerTemplate();
              }),
          scope(net[0]) {}

    void SetUp() override {
        net.client(0).SetNickname(" Ann ");
        ASSERT_TRUE(net.ConnectAll());
        ASSERT_TRUE(net.JoinAll());
        net[0].log.SetEcho(false);
    }

    Context& ctx() { return net[0]; }
    GameSettings& gs() { return GameSettings::Get(); }

    BoxCollider* Box(const std::string& name, Vec3 position, Vec3 size, bool trigger = false,
                     const std::string& tag = "Untagged") {
        Node* n = ctx().world.CreateNode(name);
        n->SetPosition(position);
        n->tag = tag;
        auto* box = n->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return box;
    }
    // A 100 x 1 x 100 floor whose top is at y = 0.
    void Floor() { Box("Floor", {0, -0.5f, 0}, {100, 1, 100}); }
    // The player on the floor at the origin, crouched.
    void SpawnCrouched() {
        Floor();
        ASSERT_TRUE(Spawn({0, 0.1f, 0}));
        ASSERT_TRUE(Land());
        GameSettings::Get().mobileCrounch = true;
        StepSeconds(0.5f);
        ASSERT_TRUE(movement->isCrouching);
    }

    // Joins `team` and spawns the local player with its feet at `feet`, facing +z.
    FPSController* Spawn(Vec3 feet, int team = TeamA) {
        net.client(0).SetPlayerProperties(net.client(0).localNumber(), {{net::Team, Value(team)}});
        Node* node = net.client(0).NetworkCreate(kPlayerTemplateName, feet, Quat::identity());
        if (!node) return nullptr;
        player = node->GetComponent<PlayerNetwork>();
        probe = node->AddComponent<DamageProbe>();
        movement = node->GetComponent<FPSController>();
        net.Step(2);
        return movement->WhoTeam ? movement : nullptr;
    }
    // Moves the spawned player to `team` and waits for the player object to see it.
    void SetTeam(int team) {
        net.client(0).SetPlayerProperties(net.client(0).localNumber(), {{net::Team, Value(team)}});
        Step(2);
        ASSERT_EQ(player->playerTeam, team);
    }
    // Puts the player's feet at `feet` and lets the trigger zones notice.
    void MoveTo(Vec3 feet) {
        movement->node()->SetPosition(feet);
        Step(2);
    }
    // Gives the player one weapon of that fire type, in hand.
    void Hold(FireType type) {
        PlayerWeapons* weapons = player->playerWeapons.Get();
        // The slot request stays where it is, so the loadout keeps this weapon in hand.
        weapons->previousWeaponIndex = gs().switchWeaponIndex;
        for (WeaponSet& entry : weapons->totalWeapons)
            if (entry.fireType == type && entry.showThis) {
                weapons->SwitchWeapon(entry.firstPersonWeapon.Get(), true);
                return;
            }
        ADD_FAILURE() << "no weapon of fire type " << static_cast<int>(type);
    }

    void Stick(float x, float y) { gs().moveDirection = {x, y}; }
    void Step(int frames = 1) {
        net.Step(frames);
        Context::SetCurrent(&ctx());
    }
    void StepSeconds(float seconds) {
        net.StepSeconds(seconds);
        Context::SetCurrent(&ctx());
    }
    // Steps until the player stands on something, at most `seconds`.
    bool Land(float seconds = 3) {
        bool landed =
            net.StepUntil([&] { return movement->isGrounded; }, static_cast<int>(seconds * 60));
        Context::SetCurrent(&ctx());
        return landed;
    }
    // Distance covered in one second of steady walking with that stick input.
    Vec3 Walked(float x, float y) {
        Stick(x, y);
        StepSeconds(1);  // smoothing settles
        Vec3 from = Feet();
        StepSeconds(1);
        Vec3 d = Feet() - from;
        Stick(0, 0);
        StepSeconds(0.5f);
        return d;
    }
    Vec3 Feet() { return movement->node()->position(); }
    CharacterController* Capsule() { return movement->controller.Get(); }

    ScriptedInput* keys = nullptr;
    NetHarness net;
    ContextScope scope;
    PlayerNetwork* player = nullptr;
    FPSController* movement = nullptr;
    DamageProbe* probe = nullptr;
};

}  // namespace sf::test
