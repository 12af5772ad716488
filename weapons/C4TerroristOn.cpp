// The carried bomb's light (see C4TerroristOn.h). Its blink cycles restart every frame while
// the fuse share is above 0.55 and overlap, so after the first dark 3 s some cycle is always
// at its lit end: what shows is the steady faint light, which is drawn directly here rather
// than by a new timed routine every frame.
#include "weapons/C4TerroristOn.h"

#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/render/Light.h"

void C4TerroristOn::Awake() {
    if (sf::Node* light = fadeLight.Get()) {
        light->SetActive(true);
        c4point = light->GetComponent<sf::Light>();
    }
}

void C4TerroristOn::Update() {
    float dt = time().deltaTime();
    bombTime -= dt / 45;
    if (bombTime <= 0.55f) bombTime = 0.6f;
    lit_ += dt;
    if (sf::Light* light = c4point.Get()) light->range = lit_ >= kDarkSeconds ? kLitRange : 0;
}
