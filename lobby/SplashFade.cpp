// The splash timeline (see SplashFade.h).
#include "lobby/SplashFade.h"

#include "platform/device/Device.h"
#include "platform/engine/Context.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// Runs the splash as one routine that starts each fade as a separate routine and waits out its
// time, so the device checks come about 5 seconds after the start. With no problem found it loads
// the next scene; otherwise it logs the problem, shows it and ends, and only Rstart begins again.
void SplashFade::Start() {
    StartRoutine("Splash", Splash());
}

void SplashFade::Rstart() {
    context().scenes.Load(0);
}

sf::Routine SplashFade::FadeTo(float alpha, float seconds) {
    sf::Image* image = splashImage.Get();
    if (!image) co_return;
    const float from = image->color.a;
    for (float t = 0; t < seconds;) {
        co_await sf::NextFrame();
        t += time().deltaTime();
        // The image is looked up again after each wait, since it may have gone meanwhile. The min
        // makes the last step land exactly on the target: fading 1 to 0 over 2.5 s gives 0.6 after
        // 1 s.
        if (sf::Image* now = splashImage.Get())
            now->color.a = from + (alpha - from) * std::min(1.0f, t / seconds);
    }
}

sf::Routine SplashFade::Splash() {
    if (sf::Node* panel = İnternet.Get()) panel->SetActive(false);
    if (sf::Image* image = splashImage.Get()) image->color.a = 0;
    StartRoutine("FadeIn", FadeTo(1, 1.5f));
    co_await sf::WaitForSeconds(2.5f);
    StartRoutine("FadeOut", FadeTo(0, 2.5f));
    co_await sf::WaitForSeconds(2.5f);

    sf::Device* device = context().GetService<sf::Device>();
    std::string problem;
    if (needsNetwork && device && device->internetReachability() == sf::Reachability::NotReachable)
        problem = kNoNetworkText;
    else if (device && device->systemMemorySize() < deviceMem)
        problem = std::to_string(deviceMem) + kMemorySuffix;
    if (problem.empty()) {
        context().scenes.Load(loadLevel);
        co_return;
    }
    log().Warning("Splash: " + problem);
    if (sf::Node* panel = İnternet.Get()) panel->SetActive(true);
    if (sf::Text* text = Error1.Get()) text->text = problem;
}
