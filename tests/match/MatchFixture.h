// Clients in one room on the loopback relay, each with a small match scene: a welcome camera,
// numbered spawn points and the match controller made from its template, as the lobby's
// hand-over makes it. Spawn points sit at known positions so a test can tell which was used.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/NetVocabulary.h"
#include "match/RoomController.h"
#include "platform/engine/Value.h"
#include "platform/input/ScriptedInput.h"
#include "platform/net/NetworkIdentity.h"
#include "player/PlayerNetwork.h"
#include "tests/harness/NetHarness.h"

namespace matchtest {

struct PointCounts {
    int teamASpawn = 4, teamBSpawn = 4, teamANormal = 4, teamBNormal = 4;
};

// Position of spawn point `index` of a list, and the index a position belongs to (-1: none).
sf::Vec3 PointPosition(const std::string& list, int index);
int PointIndex(const std::string& list, sf::Vec3 position);

class MatchFixture {
public:
    // Joins the room and, when `enter`, builds every scene and waits for the start-ups.
    // With `relayExecutable` the clients talk ENet to a sitefall-relay process instead.
    MatchFixture(int devices, const std::string& mode, PointCounts points = {},
                 sf::ValueTable extraRoomProperties = {}, bool enter = true,
                 const std::string& relayExecutable = "");
    // Builds every scene and waits until each controller has finished its start-up.
    bool Enter();

    sf::test::NetHarness net;
    bool ok() const { return ok_; }
    RoomController& rc(int i) const { return *controllers_[static_cast<size_t>(i)]; }
    sf::NetworkClient& client(int i) { return net.client(i); }
    const sf::NetPlayer& local(int i) { return *net.client(i).localPlayer(); }

    // Gives device i an input service fed by the test's keys.
    sf::ScriptedInput& AddKeys(int i);
    // Writes a player's properties from its own client and lets them arrive everywhere.
    void SetPlayer(int i, const sf::ValueTable& changes);
    // Every controller has finished its start-up.
    bool AllSetUp() const;

    // Device i's player chooses a team in the scoreboard.
    void Join(int i, int team);
    // Hit points as the master writes them: 100 at a spawn, 0 or less at a death.
    void SetAlive(int i) { SetPlayer(i, {{net::PlayerHP, 100}}); }
    void Kill(int i) { SetPlayer(i, {{net::PlayerHP, 0}}); }
    // Joins every device to its team, waits out the spawns and sets everybody alive.
    void StartBombRound(const std::vector<int>& teams);
    // Runs `fn` on every device, each made current.
    void ForEach(const std::function<void(int)>& fn);
    // Seconds since device i's controller started its clock.
    double RoundSeconds(int i);
    // Steps until `done` holds, at most `seconds`; whether it held.
    bool StepUntilFor(const std::function<bool()>& done, float seconds);

private:
    void BuildScene(sf::Context& context);
    PointCounts points_;
    bool joined_ = false;
    bool ok_ = false;
    std::vector<RoomController*> controllers_;
};

}  // namespace matchtest
