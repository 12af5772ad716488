// The menu's blinking bomb (see C4Menu.h).
#include "weapons/C4Menu.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/render/Light.h"
#include "weapons/WeaponSounds.h"

namespace {
constexpr float kLitRange = 15;
}

void C4Menü::Awake() {
    if (sf::Node* light = node()->FindDescendant("C4Point")) {
        fadeLight = light;
        c4point = light->GetComponent<sf::Light>();
        light->SetActive(true);
    }
}

void C4Menü::Update() {
    // The fraction only runs from 0.6 to 0.55, about 2.25 s, and is then set back, so this bomb
    // never runs out. The frame that resets it starts no cycle.
    bombTime -= time().deltaTime() / 45;
    if (bombTime > 0.55f && pip1) {
        pip1 = false;
        StartRoutine("Cycle", Cycle());
    } else if (bombTime <= 0.55f) {
        bombTime = 0.6f;
    }
}

sf::Routine C4Menü::Cycle() {
    // Dark for 2 s, then beep and light together for 0.15 s; pip1 turns true only at the end,
    // which keeps cycles from overlapping.
    if (sf::Light* light = c4point.Get()) light->range = 0;
    co_await sf::WaitForSeconds(2);
    if (auto* source = node()->GetComponent<sf::AudioSource>())
        if (auto clip = WeaponSound(context(), pip)) source->PlayOneShot(clip);
    if (sf::Light* light = c4point.Get()) light->range = kLitRange;
    co_await sf::WaitForSeconds(0.15);
    pip1 = true;
}
