// Fading marks (see FadingMark.h).
#include "effects/FadingMark.h"

#include <algorithm>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

// Gives the mark its own copy of the material at start, then ages it every frame until its alpha
// reaches zero and the node is destroyed.
void FadingMark::Start() {
    if (!mark || !mark->material) return;
    mark->material = std::make_shared<sf::Material>(*mark->material);
    mark->material->transparent = true;
    startAlpha_ = mark->material->color.a;
}

void FadingMark::Update() {
    age_ += time().deltaTime();
    // With the default 6 and 2 seconds, age 7 gives 0.5; during the hold the value is negative and
    // clamps to 0.
    float fade = fadeTime > 0 ? (age_ - holdTime) / fadeTime : (age_ >= holdTime ? 1.0f : 0.0f);
    fade = std::clamp(fade, 0.0f, 1.0f);
    if (mark && mark->material) mark->material->color.a = startAlpha_ * (1 - fade);
    if (fade >= 1) {
        SetEnabled(false);
        context().world.Destroy(node());
    }
}
