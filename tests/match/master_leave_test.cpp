// The master leaving never stalls a match: at 20 seeded moments of a bomb round (during play,
// in the restart delay, with the bomb planted) and of a team match's pause, the master leaves
// or drops, and every client left must start the next round within the round's delay and
// result time plus 2 s of the round being decided.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "tests/match/MatchFixture.h"

using matchtest::MatchFixture;

namespace {

enum class Phase { Play, RestartDelay, BombPlanted, MatchPause };

const char* Name(Phase p) {
    static const char* const names[] = {"play", "restart delay", "bomb planted", "match pause"};
    return names[static_cast<int>(p)];
}

// From the decision to the next round: the restart's delay and the result on show, in bomb
// rounds; the pause in team matches; plus the 2 s a new master may take.
constexpr float kBombRoundBound = 3 + 4.75f + 2;
constexpr float kMatchPauseBound = 5 + 2;

struct Moment {
    Phase phase;
    float offset;  // seconds into the phase at which the master goes
    bool drops;    // the link breaks instead of a leave
};

void MasterGoes(MatchFixture& f, bool drops) {
    sf::ContextScope scope(f.net[0]);
    if (drops)
        f.client(0).Disconnect();
    else
        f.client(0).LeaveRoom();
}

// Every client but the master's has seen the result and has a new round (or match) running
// with its player spawned afresh.
class NextRoundWatch {
public:
    explicit NextRoundWatch(MatchFixture& f) : f_(f) {
        for (int i = 1; i < f.net.size(); ++i) {
            clients_.push_back(std::make_unique<Client>());
            clients_.back()->before = f.rc(i).ourPlayer ? f.rc(i).ourPlayer->node() : nullptr;
            f.client(i).AddListener(clients_.back().get());
        }
    }
    bool Started() const {
        for (int i = 1; i < f_.net.size(); ++i) {
            RoomController& rc = f_.rc(i);
            const Client& c = *clients_[static_cast<size_t>(i - 1)];
            bool respawned = rc.ourPlayer && rc.ourPlayer->node() != c.before;
            if (!c.sawResult || rc.currentGameStatus != 0 || !respawned) return false;
        }
        return true;
    }

private:
    struct Client : sf::NetworkListener {
        sf::Node* before = nullptr;
        bool sawResult = false;
        void OnRoomPropertiesChanged(const sf::ValueTable& changes) override {
            if (auto status = changes.find(net::GameStatus); status != changes.end())
                sawResult = sawResult || status->second.AsInt() != 0;
        }
    };
    MatchFixture& f_;
    std::vector<std::unique_ptr<Client>> clients_;
};

// Plays one moment; returns the seconds from the decision to the next round on every client
// left, or a negative number when it never came.
float PlayMoment(const Moment& m) {
    bool bomb = m.phase != Phase::MatchPause;
    sf::ValueTable extra;
    if (!bomb) extra[net::RoundDuration] = 20.0f;
    MatchFixture f(3, bomb ? net::ModeNormal : net::ModeTdm, {}, extra);
    if (!f.ok()) return -1;
    // The master and device 2 in team A, device 1 alone in team B.
    f.StartBombRound({1, 2, 1});
    // Past the first round's grace.
    f.StepUntilFor([&] { return f.RoundSeconds(0) > 8; }, 5);
    auto setEverywhere = [&](const std::function<void(GameSettings&)>& set) {
        f.ForEach([&](int i) {
            if (i > 0 || f.client(0).inRoom()) set(GameSettings::Get());
        });
    };

    double decidedAt = 0;
    std::optional<NextRoundWatch> watch;
    auto decided = [&] {
        decidedAt = f.net.now();
        watch.emplace(f);
    };
    switch (m.phase) {
        case Phase::Play:
            f.net.StepSeconds(m.offset);
            MasterGoes(f, m.drops);
            f.net.StepSeconds(0.5f);
            decided();
            f.Kill(1);  // team B is out: team A wins the round
            break;
        case Phase::RestartDelay:
            decided();
            f.Kill(1);
            f.net.StepSeconds(m.offset);
            MasterGoes(f, m.drops);
            break;
        case Phase::BombPlanted:
            setEverywhere([](GameSettings& gs) { gs.C4on = true; });
            f.net.StepSeconds(m.offset);
            MasterGoes(f, m.drops);
            f.net.StepSeconds(1);
            decided();
            // The bomb goes off on every client left.
            setEverywhere([](GameSettings& gs) {
                gs.C4on = false;
                gs.WinTeam = "Terorist";
            });
            break;
        case Phase::MatchPause:
            f.StepUntilFor([&] { return f.rc(0).currentGameStatus != 0; }, 20);
            decided();
            f.net.StepSeconds(m.offset);
            MasterGoes(f, m.drops);
            break;
    }
    float bound = bomb ? kBombRoundBound : kMatchPauseBound;
    if (!f.StepUntilFor([&] { return watch->Started(); }, bound + 5)) return -1;
    return static_cast<float>(f.net.now() - decidedAt);
}

}  // namespace

TEST(MasterLeaves, TheNextRoundStartsOnEveryClientLeftWhateverTheMoment) {
    std::mt19937 rng(22);
    for (int k = 0; k < 20; ++k) {
        Moment m;
        m.phase = static_cast<Phase>(k % 4);
        float longest = m.phase == Phase::Play           ? 30
                        : m.phase == Phase::RestartDelay ? 3 + 4.75f
                        : m.phase == Phase::BombPlanted  ? 40
                                                         : 5;
        m.offset = std::uniform_real_distribution<float>(0, longest)(rng);
        m.drops = (k / 4) % 2 == 1;
        SCOPED_TRACE(testing::Message() << "moment " << k << ": " << Name(m.phase) << " at "
                                        << m.offset << " s" << (m.drops ? ", link lost" : ""));
        float took = PlayMoment(m);
        ASSERT_GE(took, 0) << "the next round never started";
        float bound = m.phase == Phase::MatchPause ? kMatchPauseBound : kBombRoundBound;
        EXPECT_LE(took, bound);
    }
}
