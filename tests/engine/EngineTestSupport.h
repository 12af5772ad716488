// Shared bits of the engine tests: a context in a temporary folder and a component that
// records its hooks into a shared journal.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Node.h"
#include "tests/harness/TestDevice.h"

namespace sf::test {

// A base of its own, built before the device and destroyed after it: components still write to
// the journal while the context shuts down.
struct JournalHolder {
    std::vector<std::string> journal;
};

struct EngineFixtureBase : JournalHolder, TestDevice {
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
