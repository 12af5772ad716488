// A headless context with the GUI service, a 2D canvas, a pointer feed and one component whose
// OnGUI runs whatever the test sets.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runner.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiApi.h"

namespace sf::test {

class GuiScript : public Component {
public:
    std::function<void()> draw;
    void OnGUI() override {
        if (draw) draw();
    }
};

struct GuiFixture {
    GuiFixture() {
        ContextOptions o;
        o.echoLog = false;
        o.configFolder = std::filesystem::temp_directory_path() / "sitefall-gui-test";
        o.dataFolder = o.configFolder;
        context = std::make_unique<Context>(o);
        canvas.SetSize({1000, 562});
        gui = &context->AddService<Gui>(*context, canvas, feed);
        gui->SetRecording(true);
        script = context->world.CreateNode("gui")->AddComponent<GuiScript>();
        runner = std::make_unique<Runner>(*context);
    }
    void Frame() {
        canvas.Clear();
        runner->Step(1.0f / 60);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Taps the centre of a recorded control and runs the two frames the tap takes.
    void Tap(const RecordedControl& c) {
        feed.Tap(c.rect.center());
        Frames(2);
    }

    Canvas2D canvas;
    PointerFeed feed;
    std::unique_ptr<Context> context;
    Gui* gui = nullptr;
    GuiScript* script = nullptr;
    std::unique_ptr<Runner> runner;
};

}  // namespace sf::test
