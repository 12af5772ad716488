// Loading with a progress bar (see levelLoader.h).
#include "lobby/levelLoader.h"

#include <algorithm>

#include "platform/engine/Context.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scenes.h"
#include "platform/ui/Slider.h"

// Waits startDelay, starts the background load, then shows the loading screen and copies the
// load's progress to the bar once a frame until it is done.
void levelLoader::Start() {
    StartRoutine("Load", LoadAsynchronously());
}

sf::Routine levelLoader::LoadAsynchronously() {
    co_await sf::WaitForSeconds(startDelay);
    std::shared_ptr<sf::AsyncLoad> load = context().scenes.LoadAsync(sceneToLoad);
    if (sf::Node* screen = LoadingScreen.Get()) screen->SetActive(true);
    // A null load skips the loop, and the bar is looked up each frame because its reference may
    // become empty.
    while (load && !load->isDone) {
        if (sf::Slider* bar = slider.Get())
            bar->SetValueWithoutNotify(std::clamp(load->progress, 0.0f, 1.0f));
        co_await sf::NextFrame();
    }
}
