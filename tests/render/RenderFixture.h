// A headless device for render tests: a context with a screen of 1000 x 500 and a renderer on
// the null backend.
#pragma once

#include <memory>

#include "platform/render/NullRenderBackend.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "tests/harness/TestDevice.h"

namespace sf::test {

struct RenderFixture : TestDevice {
    Screen* screen = nullptr;
    Renderer* renderer = nullptr;
    NullRenderBackend* backend = nullptr;

    RenderFixture() {
        screen = &ctx->AddService<Screen>();
        screen->SetWindowSize(2000, 1000);
        screen->SetResolution(1000, 500, false);
        auto b = std::make_unique<NullRenderBackend>();
        backend = b.get();
        renderer = &ctx->AddService<Renderer>(*ctx, std::move(b));
    }
    void Frame(float seconds = 1.0f / 60.0f) { runner->Step(seconds); }
};

}  // namespace sf::test
