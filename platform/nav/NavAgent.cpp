// Path following for agents (see NavAgent.h).
#include "platform/nav/NavAgent.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/nav/Navigation.h"

namespace sf {

// Walks a node along corner points taken from the context's navigation mesh. SetDestination fills
// corners_ and points next_ at the corner to walk to; Update then works out a speed from
// remainingDistance, moves the node and advances next_ past each corner reached. hasPath_ stays
// true after arrival, when remainingDistance gives 0. stopped_ is separate from the path: a new
// destination does not clear it, so after Stop the agent moves again only once Resume is called.
bool NavAgent::SetDestination(Vec3 target) {
    destination_ = target;
    corners_.clear();
    next_ = 0;
    hasPath_ = false;
    const NavMesh* mesh = Navigation::Of(context()).mesh();
    if (!mesh || !mesh->FindPath(node()->position(), target, corners_)) {
        corners_.clear();
        return false;
    }
    // The first corner is where the agent stands (snapped to the mesh).
    next_ = corners_.size() > 1 ? 1 : 0;
    hasPath_ = true;
    return true;
}

float NavAgent::remainingDistance() const {
    if (!hasPath_ || next_ >= corners_.size()) return 0;
    Vec3 at = node()->position();
    float total = Vec3::Distance(at, corners_[next_]);
    for (size_t i = next_ + 1; i < corners_.size(); ++i)
        total += Vec3::Distance(corners_[i - 1], corners_[i]);
    return total;
}

// Halts at once without braking, but keeps corners_ and next_ so that Resume carries on along the
// same path from standstill.
void NavAgent::Stop() {
    stopped_ = true;
    currentSpeed_ = 0;
    velocity_ = Vec3::zero();
}

void NavAgent::ResetPath() {
    corners_.clear();
    next_ = 0;
    hasPath_ = false;
    currentSpeed_ = 0;
    velocity_ = Vec3::zero();
}

void NavAgent::Update() {
    float dt = time().deltaTime();
    // A zero dt must leave here, because the velocity below is divided by it.
    if (!hasPath_ || stopped_ || dt <= 0) {
        velocity_ = Vec3::zero();
        return;
    }
    float remaining = remainingDistance();
    float left = std::max(0.0f, remaining - stoppingDistance);
    float accel = std::max(acceleration, 0.0f);
    // Brake so that the agent halts where the stopping distance begins.
    float target = left <= 1e-4f ? 0.0f : std::min(speed, std::sqrt(2 * accel * left));
    currentSpeed_ = Mathf::MoveTowards(currentSpeed_, target, accel * dt);
    // Capped by what is left, so a long frame cannot overshoot.
    float step = std::min(currentSpeed_ * dt, left);

    Node& n = *node();
    Vec3 start = n.position(), pos = start;
    // One step may pass several corners: a step of 0.5 with a corner 0.2 away spends 0.2 there and
    // 0.3 toward the next.
    while (step > 1e-6f && next_ < corners_.size()) {
        Vec3 d = corners_[next_] - pos;
        float dist = d.magnitude();
        if (dist <= step) {
            pos = corners_[next_];
            step -= dist;
            ++next_;
        } else {
            pos += d / dist * step;
            step = 0;
        }
    }
    n.SetPosition(pos);
    velocity_ = (pos - start) / dt;
    // Height is dropped so that the agent does not tilt on slopes.
    Vec3 flat{velocity_.x, 0, velocity_.z};
    if (updateRotation && flat.sqrMagnitude() > 1e-8f) {
        n.SetRotation(
            Quat::RotateTowards(n.rotation(), Quat::LookRotation(flat), angularSpeed * dt));
    }
    if (next_ >= corners_.size()) currentSpeed_ = 0;
}

}  // namespace sf
