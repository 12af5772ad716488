// Room and scene set-up shared by the match tests (see MatchFixture.h).
#include "tests/match/MatchFixture.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "bots/BotAi.h"
#include "core/NetVocabulary.h"
#include "match/RoomControllerTemplate.h"
#include "platform/engine/Node.h"
#include "player/PlayerNetwork.h"

namespace matchtest {

namespace {
// Sets up a room of test clients and gives each one a scene with a RoomController, so match tests
// can steer several devices from one place. The constructor registers the templates, connects and
// joins; Enter then builds the scenes and waits until the controllers report doneSetup. BuildScene
// appends to controllers_ in device order, which is what lets rc(i) and net[i] mean the same
// device. Work on one client's objects runs inside a ContextScope for that client, and the helpers
// then step the whole net so the others see the result.
float ListOffset(const std::string& list) {
    if (list == "TeamASpawn") return 100;
    if (list == "TeamBSpawn") return 200;
    if (list == "TeamANormal") return 300;
    return 400;  // TeamBNormal
}
}  // namespace

// The lists start 100 apart along x and their points 1 apart, so x alone tells both list and
// index: TeamBSpawn index 3 lies at x = 203.
sf::Vec3 PointPosition(const std::string& list, int index) {
    return {ListOffset(list) + static_cast<float>(index), 0, 0};
}

// Inverse of PointPosition, reading x alone. For TeamBSpawn, x = 203 gives 3, while 203.4 is too
// far from a whole number and gives -1. The limit of 50 stays below the spacing of 100, so 203
// asked of TeamASpawn gives 103 and is rejected as another list's point.
int PointIndex(const std::string& list, sf::Vec3 position) {
    float i = position.x - ListOffset(list);
    if (i < -0.25f || i > 50 || std::fabs(i - std::round(i)) > 0.01f) return -1;
    return static_cast<int>(std::lround(i));
}

MatchFixture::MatchFixture(int devices, const std::string& mode, PointCounts points,
                           sf::ValueTable extra, bool enter, const std::string& relayExecutable)
    : net(
          devices, relayExecutable.empty() ? sf::test::NetMode::Loopback : sf::test::NetMode::Enet,
          [](sf::Context& context, int) {
              context.log.SetEcho(false);
              context.templates.Register("Player", [](sf::Context& c) {
                  sf::Node* n = c.world.CreateNode("Player");
                  n->AddComponent<PlayerNetwork>();
                  return n;
              });
              for (const char* name : {"BotAi", "BotAiTr"})
                  context.templates.Register(name, [name](sf::Context& c) {
                      sf::Node* n = c.world.CreateNode(name);
                      n->AddComponent<BotAi>();
                      return n;
                  });
          },
          relayExecutable),
      points_(points) {
    RegisterRoomControllerTemplate();
    // The relay has been up a while, as it has in play: a server time below 1 s would read
    // as a missing clock reference.
    net.StepSeconds(2);
    // A relay process keeps the wall clock.
    if (net.mode() == sf::test::NetMode::Enet)
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // An early return leaves joined_ and ok_ false, which a test notices through ok().
    if (!net.ok() || !net.ConnectAll()) return;
    sf::RoomOptions options;
    options.maxPlayers = 10;
    options.customProperties = {{net::MapName, "Test"},
                                {net::GameMode, mode},
                                {net::SpecMode, net::SpecPublic},
                                {net::RoundDuration, 240.0f}};
    // Written after the defaults, so an extra property with the same key replaces the default.
    for (auto& [key, value] : extra)
        options.customProperties[key] = value;
    for (int i = 0; i < devices; ++i)
        net.client(i).SetNickname(" P" + std::to_string(i) + " ");
    joined_ = net.JoinAll("match", options);
    if (joined_ && enter) Enter();
}

// Meant to run once per fixture: a second call would append another set of controllers, and the
// size check in AllSetUp would then fail.
bool MatchFixture::Enter() {
    if (!joined_) return false;
    for (int i = 0; i < net.size(); ++i) {
        sf::ContextScope scope(net[i]);
        BuildScene(net[i]);
    }
    // Real sockets take a few more frames than the loopback.
    ok_ = net.StepUntil([&] { return AllSetUp(); },
                        net.mode() == sf::test::NetMode::Enet ? 3000 : 60);
    // Runs after a timed-out wait as well; ok_ already holds the outcome.
    net.Step(3);
    return ok_;
}

// The caller must have made this context current.
void MatchFixture::BuildScene(sf::Context& context) {
    const PointCounts& points = points_;
    sf::World& world = context.world;
    sf::Node* camera = world.CreateNode("WelcomeCamera");
    camera->SetPosition({0, 30, -5});
    auto* rc = context.templates
                   .Instantiate(kRoomControllerTemplate, camera->position(), camera->rotation())
                   ->GetComponent<RoomController>();
    auto addPoints = [&](const std::string& list, int count, std::vector<sf::Ref<sf::Node>>& into) {
        for (int i = 0; i < count; ++i) {
            // Names count from 1 but positions from 0: TeamASpawn1 stands at x = 100.
            sf::Node* p = world.CreateNode(list + std::to_string(i + 1));
            p->SetPosition(PointPosition(list, i));
            into.push_back(p);
        }
    };
    addPoints("TeamASpawn", points.teamASpawn, rc->teamASpawnPoints);
    addPoints("TeamBSpawn", points.teamBSpawn, rc->teamBSpawnPoints);
    addPoints("TeamANormal", points.teamANormal, rc->teamANormalPoints);
    addPoints("TeamBNormal", points.teamBNormal, rc->teamBNormalPoints);
    controllers_.push_back(rc);
}

void MatchFixture::SetPlayer(int i, const sf::ValueTable& changes) {
    {
        sf::ContextScope scope(net[i]);
        net.client(i).SetPlayerProperties(net.client(i).localNumber(), changes);
    }
    net.Step(6);
}

bool MatchFixture::AllSetUp() const {
    // Without the size check, an empty list would count as set up before any scene exists.
    if (controllers_.size() != static_cast<size_t>(net.size())) return false;
    for (RoomController* rc : controllers_)
        if (!rc->doneSetup) return false;
    return true;
}

}  // namespace matchtest

namespace matchtest {

sf::ScriptedInput& MatchFixture::AddKeys(int i) {
    auto source = std::make_unique<sf::ScriptedInput>();
    // Taken before the move: ownership passes to the context, but the object stays at its address,
    // so the reference remains good while the service lives.
    sf::ScriptedInput& keys = *source;
    net[i].AddService<sf::Input>(std::move(source));
    return keys;
}

void MatchFixture::Join(int i, int team) {
    {
        sf::ContextScope scope(net[i]);
        rc(i).PrepareRespawn(team, true);
    }
    net.Step(3);
}

// Entry i is the team of device i. A shorter list leaves the remaining devices without a team; a
// longer one would index past the last device.
void MatchFixture::StartBombRound(const std::vector<int>& teams) {
    for (int i = 0; i < static_cast<int>(teams.size()); ++i)
        Join(i, teams[static_cast<size_t>(i)]);
    net.StepSeconds(6);  // the respawn countdowns
    // SetAlive steps the net each time, so the players come alive one after another, a few frames
    // apart.
    for (int i = 0; i < static_cast<int>(teams.size()); ++i)
        SetAlive(i);
}

void MatchFixture::ForEach(const std::function<void(int)>& fn) {
    for (int i = 0; i < net.size(); ++i) {
        sf::ContextScope scope(net[i]);
        fn(i);
    }
}

double MatchFixture::RoundSeconds(int i) {
    return net.client(i).serverTime() - rc(i).referenceTime;
}

bool MatchFixture::StepUntilFor(const std::function<bool()>& done, float seconds) {
    // The cast drops a part frame and the added step makes up for it: 0.99 s is 59.4 frames, cut
    // to 59, and 60 are allowed.
    return net.StepUntil(done, static_cast<int>(seconds * 60) + 1);
}

}  // namespace matchtest
