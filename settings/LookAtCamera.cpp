// The billboard (see LookAtCamera.h).
#include "settings/LookAtCamera.h"

#include "platform/engine/Node.h"
#include "platform/render/Camera.h"

void LookAtCamera::Start() {
    node()->SetLocalScale({-1, 1, 1});
}

void LookAtCamera::Update() {
    // Without a main camera the node is not turned and keeps its rotation.
    if (sf::Camera* camera = sf::Camera::main()) node()->LookAt(camera->node()->position());
}
