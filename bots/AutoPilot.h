// Drives the local player the way a bot plays: walks the map's waypoints on the navigation
// mesh, turns toward the nearest enemy it can see and fires once the view is on it; as the
// bomb carrier it goes to the nearest bomb site and plants, as a counter-terrorist it goes to
// a planted bomb and defuses. It writes only the shared input requests of GameSettings (move,
// look, fire, jump, use), the ones the touch and desktop controls write, so the whole real
// input path is what it exercises. Its choices come from its own seeded random source.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"

namespace sf {
class Context;
class Node;
}  // namespace sf

class AutoPilot : public sf::Component {
public:
    // The body it turns left and right and the view it tilts; when empty, the local player's
    // object and its camera.
    sf::Ref<sf::Node> body, view;
    // Team whose bots and players are the enemy's; 0: the local player's.
    int team = 0;
    // How far it looks for enemies: as far as a bot's shots reach, so neither side outranges
    // the other.
    float sightRange = 20;
    // Still walks and aims, but never pulls the trigger (the end of a scripted run).
    bool holdFire = false;
    // Seconds from seeing an enemy to the first shot at it.
    float reactionSeconds = 0.5f;

    // What it did, for the log line at the end and for tests.
    float walked = 0;
    int waypointsReached = 0;
    int framesFiring = 0;
    int framesUsing = 0;

    void Seed(uint64_t seed) { random_ = sf::Random(seed); }

    void Update() override;
    void OnDestroy() override;

    // Degrees to turn right (yaw) and up (pitch) to look from `from` along `forward` at `at`.
    static sf::Vec2 AimError(sf::Vec3 from, sf::Vec3 forward, sf::Vec3 at);

private:
    bool FindBody();
    sf::Node* NearestEnemy(sf::Vec3 eye) const;
    void Steer(sf::Vec2 error, float speed);
    void Walk(float dt);
    // Walks the navigation mesh's path toward `goal`.
    void WalkTo(float dt, sf::Vec3 goal);
    // Where the bomb round sends it: the nearest site as the carrier, the planted bomb as a
    // counter-terrorist. `there` when it stands where it can plant or defuse.
    bool BombGoal(sf::Vec3& goal, bool& there) const;
    void PickWaypoint();

    sf::Random random_;
    std::vector<sf::Ref<sf::Node>> ways_;
    int way_ = -1;
    std::vector<sf::Vec3> corners_;
    size_t corner_ = 0;
    float repathIn_ = 0;
    sf::Vec3 walkGoal_;
    float thereFor_ = 0;
    sf::Vec3 last_;
    bool hasLast_ = false;
    sf::Vec3 stuckFrom_;
    float stuckTime_ = 0;
    sf::Ref<sf::Node> sighted_;
    float sightedFor_ = 0;
};

// Puts an autopilot on a node of its own that lives across scene loads.
AutoPilot* AddAutoPilot(sf::Context& context, uint64_t seed);
