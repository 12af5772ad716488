// The turntables (see Fare.h).
#include "weapons/Fare.h"

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/render/Screen.h"

void Fare::Update() {
    sf::Input* input = context().GetService<sf::Input>();
    sf::Screen* screen = context().GetService<sf::Screen>();
    if (!input || !screen || input->touchCount() < 1) return;
    touch = input->GetTouch(0);
    if (touch.phase != sf::TouchPhase::Moved) return;
    // The finger's current position decides, not where the drag began, so a drag that crosses the
    // middle passes from one turntable to the other.
    if (!OwnsSide(touch.position.x, static_cast<float>(screen->width()))) return;
    touchPosition = touch.deltaPosition;
    // At the default 0.25, dragging 40 pixels right gives -10 degrees.
    rotationY = sf::Quat::Euler(0, -touchPosition.x * rotationSpeedModifier, 0);
    node()->SetRotation(rotationY * node()->rotation());
}
