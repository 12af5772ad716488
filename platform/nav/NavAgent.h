// Walks its node along the straight path of the context's navigation mesh toward a
// destination: accelerates to `speed`, brakes to halt at `stoppingDistance` from the end, and
// turns toward where it goes at `angularSpeed`. Paths are found at once (never pending).
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace sf {

class NavAgent : public Component {
public:
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f;  // degrees per second
    float stoppingDistance = 0.0f;
    bool updateRotation = true;

    // False (and no path) when there is no mesh, either end is off it, or the destination
    // cannot be reached.
    bool SetDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    bool hasPath() const { return hasPath_; }
    bool pathPending() const { return false; }
    // Along the path from where the agent stands; 0 without a path.
    float remainingDistance() const;
    bool isStopped() const { return stopped_; }
    void Stop();
    void Resume() { stopped_ = false; }
    void ResetPath();
    Vec3 velocity() const { return velocity_; }
    const std::vector<Vec3>& corners() const { return corners_; }

    void Update() override;

private:
    std::vector<Vec3> corners_;
    size_t next_ = 0;
    Vec3 destination_;
    Vec3 velocity_;
    float currentSpeed_ = 0;
    bool hasPath_ = false;
    bool stopped_ = false;
};

}  // namespace sf
