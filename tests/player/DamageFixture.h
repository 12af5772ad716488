// Three clients in one room on the loopback relay (Alice is the master), each with its player
// object spawned and a stand-in room roster that records what the player object asks of the
// room (kill lines, kill money, hit indicators, respawns), plus helpers to hit, forge calls and
// read the shared counters as each client sees them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Props.h"
#include "platform/anim/AnimationSystem.h"
#include "player/PlayerRoster.h"
#include "tests/player/PlayerNetFixture.h"
#include "weapons/BombTemplates.h"

namespace sf::test {

class RosterProbe : public PlayerRoster {
public:
    struct Line {
        std::string left, middle, right;
        int leftColor = 0, rightColor = 0;
    };
    explicit RosterProbe(Context& context) : context_(context) { RegisterIn(context); }
    ~RosterProbe() override { UnregisterIn(context_); }

    void AddOtherPlayer(PlayerNetwork*) override {}
    void ReportKill(const std::string& name, const std::string& weapon, int team) override {
        kills.push_back({"", weapon, name, 0, team});
    }
    void AddKillCash(int bodyPart) override { cash.push_back(bodyPart); }
    void DoHitDetector(int direction) override { directions.push_back(direction); }
    void PostActivityRemoteWeapons(std::string left, std::string middle, std::string right,
                                   int leftColor, int rightColor) override {
        lines.push_back({left, middle, right, leftColor, rightColor});
    }
    void PrepareRespawn(int team, bool, bool) override { respawns.push_back(team); }

    std::vector<Line> kills, lines;
    std::vector<int> cash, directions, respawns;

private:
    Context& context_;
};

// Counts the deaths that reach a copy.
class KillProbe : public Component {
public:
    KillProbe() { Method(net::KillPlayer, &KillProbe::Killed); }
    void Killed(int) { ++calls; }
    int calls = 0;
};

class DamageFixture : public PlayerNetFixture {
protected:
    static constexpr int kAlice = 0, kBob = 1, kCleo = 2;

    DamageFixture() : PlayerNetFixture(3) {}

    void SetUp() override {
        PlayerNetFixture::SetUp();
        RegisterBombTemplates();
        for (int i = 0; i < net.size(); ++i) {
            rosters.push_back(std::make_unique<RosterProbe>(net[i]));
            // Bodies play their clips and hit shakes, as in the game.
            net[i].AddService<AnimationSystem>(net[i]);
        }
    }

    // Every client plays `mode`; the players join `teams` and spawn at `places`.
    void Start(const std::string& mode, std::vector<int> teams,
               std::vector<Vec3> places = {{0, 0, 0}, {5, 0, 0}, {-5, 0, 0}}) {
        net.client(kAlice).SetRoomProperties({{net::GameMode, Value(mode)}});
        for (int i = 0; i < net.size(); ++i) {
            SetTeam(i, teams[static_cast<size_t>(i)]);
            Settings(i).currentGameMode = mode;
            Settings(i).ourTeam = teams[static_cast<size_t>(i)];
        }
        for (int i = 0; i < net.size(); ++i)
            ASSERT_TRUE(Spawn(i, places[static_cast<size_t>(i)]));
        // Every copy has been set up (the master wrote each "PlayerHP") and counts deaths.
        ASSERT_TRUE(net.StepUntil([&] {
            for (int d = 0; d < net.size(); ++d)
                for (int o = 0; o < net.size(); ++o)
                    if (!CopyOf(d, o)->teamWhoSelect || Hp(d, o) != 100) return false;
            return true;
        }));
        for (int d = 0; d < net.size(); ++d)
            for (int o = 0; o < net.size(); ++o)
                CopyOf(d, o)->node()->AddComponent<KillProbe>();
    }

    int ObjectId(int ownerDevice) {
        return CopyOf(kAlice, ownerDevice)->node()->GetComponent<NetworkIdentity>()->id();
    }

    // The attacker's client hits the victim's copy with `record` (the friendly-fire filter first).
    void Hit(int attacker, int victim, PlayerNetwork::DamageRecord record) {
        ContextScope scope(net[attacker]);
        CopyOf(attacker, victim)->ApplyDamage(record);
    }

    // `sender` calls `method` on every copy of `ownerDevice`'s object, as any client could.
    void Forge(int sender, int ownerDevice, const char* method, std::vector<Value> args = {}) {
        ContextScope scope(net[sender]);
        net.client(sender).Rpc(ObjectId(ownerDevice), method, RpcTarget::All, std::move(args));
    }
    static std::vector<Value> DamageArgs(std::vector<int32_t> record, int attacker) {
        return {Value(std::move(record)), Value(int32_t(attacker))};
    }

    // A player's property as `device` sees it.
    std::optional<int> Prop(int device, int ofDevice, const char* key) {
        const NetPlayer* p = net.client(device).FindPlayer(Number(ofDevice));
        return p ? props::Int(p->properties, key) : std::nullopt;
    }
    int Hp(int device, int ofDevice) {
        return Prop(device, ofDevice, net::PlayerHP).value_or(-999);
    }
    std::optional<int> RoomProp(int device, const char* key) {
        return props::Int(net.client(device).roomProperties(), key);
    }
    int KillCalls(int device, int ownerDevice) {
        return CopyOf(device, ownerDevice)->node()->GetComponent<KillProbe>()->calls;
    }

    void Settle() { net.Step(20); }

    std::vector<std::unique_ptr<RosterProbe>> rosters;
};

}  // namespace sf::test
