// Shared bits of the engine tests: a context in a temporary folder and a component that
// records its hooks into a shared journal.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runner.h"
#include "tests/harness/Harness.h"

namespace sf::test {

struct EngineFixtureBase {
    TempFolder folder;
    // Declared before the context: components still write to it while the context shuts down.
    std::vector<std::string> journal;
    std::unique_ptr<Context> ctx;
    std::unique_ptr<Runner> runner;

    EngineFixtureBase() {
        ContextOptions o;
        o.configFolder = folder.path() / "config";
        o.dataFolder = folder.path() / "data";
        o.echoLog = false;
        ctx = std::make_unique<Context>(o);
        runner = std::make_unique<Runner>(*ctx);
        Context::SetCurrent(ctx.get());
    }
    void Frame(float seconds = 0.02f) { runner->Step(seconds); }
};

class Recorder : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    std::string label = "r";

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnGUI() override { Note("OnGUI"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void Note(const std::string& what) {
        if (journal) journal->push_back(label + "." + what);
    }
};

}  // namespace sf::test
