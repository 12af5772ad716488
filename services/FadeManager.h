// Blacks the screen out and back over a full-screen picture; the last one created is the one
// the others reach.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Context.h"
#include "platform/engine/Object.h"

namespace sf {
class Image;
}

struct FadeFields;

class FadeManager : public sf::Component {
public:
    sf::Ref<sf::Image> fadeImage;
    bool İsInTransition = false;
    // The black level, 0 clear to 1 black.
    float transition = 0;
    bool İsShowing = false;
    float duration = 1;

    static FadeManager*& Instance() { return sf::Context::Current()->InstanceSlot<FadeManager>(); }

    void Awake() override { Instance() = this; }
    void OnDestroy() override { context().ReleaseInstance<FadeManager>(this); }
    void Update() override { Step(time().deltaTime()); }

    // Toward black when `showing`, else toward clear; a duration of 0 or less jumps to the end.
    void Fade(bool showing, float duration);
    // Black over 0.75 s, a second of black, then clear over 0.75 s.
    void fadeOnOff();
    void Step(float deltaTime);

private:
    sf::Routine FadeOutWait();
    void Paint();
    FadeFields Fields();
};
