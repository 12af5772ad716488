// A device with the four data-owning managers and the save manager on one node, over a small
// catalogue: cases "abc" (skins "x", "y") and "Q" (skin "z").
#pragma once

#include <memory>

#include "cases/CaseManager.h"
#include "cases/CurrencyManager.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runner.h"
#include "services/ADManager.h"
#include "services/AudioManager.h"
#include "services/SaveDataFormat.h"
#include "services/SaveLoadManager.h"
#include "tests/harness/Harness.h"

namespace sf::test {

// Sets up a whole device in a given folder so that saving and loading can be tested against real
// files. SaveScene builds the context, then the managers, and Start runs the first frame, in which
// the save manager begins its work. Tests change the managers' fields, save, and read the outcome
// back as raw bytes, as a decoded record or as log lines. A file meant to be found at startup has
// to be put in place before Start.
inline CaseList SmallCatalogue() {
    CaseObject abc;
    abc.caseName = "abc";
    abc.skins.resize(2);
    abc.skins[0].skinName = "x";
    abc.skins[1].skinName = "y";
    CaseObject q;
    q.caseName = "Q";
    q.skins.resize(1);
    q.skins[0].skinName = "z";
    return {abc, q};
}

struct SaveScene {
    explicit SaveScene(const std::filesystem::path& folder, CaseList catalogue = SmallCatalogue()) {
        ContextOptions options;
        options.configFolder = folder / "config";
        options.dataFolder = folder / "data";
        options.echoLog = false;
        context = std::make_unique<Context>(options);
        scope = std::make_unique<ContextScope>(*context);
        runner = std::make_unique<Runner>(*context);
        Node* node = context->world.CreateNode("Managers");
        // Awake is held back until the catalogue, the default currency and the version are set, so
        // no manager wakes up with empty fields.
        context->world.SuspendAwake();
        ad = node->AddComponent<ADManager>();
        audio = node->AddComponent<AudioManager>();
        cases = node->AddComponent<CaseManager>();
        cases->casesData = std::move(catalogue);
        currency = node->AddComponent<CurrencyManager>();
        currency->defaultNormalCurrency = 100.0f;
        save = node->AddComponent<SaveLoadManager>();
        save->currentVersion = 1.0f;
        context->world.ResumeAwake();
    }
    // The first frame runs every Start, the save manager's chain included.
    void Start() { runner->Step(0.016f); }

    std::vector<std::string> InfoLines() const {
        std::vector<std::string> out;
        for (const LogLine& l : context->log.lines())
            if (l.level == LogLevel::Info) out.push_back(l.text);
        return out;
    }
    bool HasError() const {
        for (const LogLine& l : context->log.lines())
            if (l.level == LogLevel::Error) return true;
        return false;
    }
    // Empty when no save file exists, which lets a test tell a missing file from an empty one.
    std::optional<std::string> FileBytes() const { return context->data.Read("save.dat"); }
    void PutFile(const std::string& bytes) { context->data.Write("save.dat", bytes); }
    SaveData FileRecord() const {
        SaveData r;
        std::string error;
        auto bytes = FileBytes();
        // A missing file fails the check before any decoding; the caller then still gets a default
        // record, because the failure does not end the test.
        EXPECT_TRUE(bytes && DecodeSaveData(*bytes, r, error)) << error;
        return r;
    }

    // Members are destroyed in reverse order, so the runner and the scope go before the context
    // they refer to.
    std::unique_ptr<Context> context;
    std::unique_ptr<ContextScope> scope;
    std::unique_ptr<Runner> runner;
    ADManager* ad;
    AudioManager* audio;
    CaseManager* cases;
    CurrencyManager* currency;
    SaveLoadManager* save;
};

inline std::string Encoded(const SaveData& r) {
    std::string bytes, error;
    EXPECT_TRUE(EncodeSaveData(r, bytes, error)) << error;
    return bytes;
}

}  // namespace sf::test
