// What the benches of whole games share: a relay in a context of its own, stepped beside the
// clients and never timed, and game clients started the way the game starts (the direct start
// into a bomb match) in one of its rooms, each in a profile folder of its own under /tmp.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/AppRunner.h"
#include "app/GameSession.h"
#include "platform/engine/Context.h"
#include "platform/engine/Runner.h"
#include "platform/net/EmbeddedRelay.h"

namespace sf::bench {

inline std::filesystem::path BenchFolder(const std::string& bench, const std::string& leaf) {
    return std::filesystem::temp_directory_path() / bench / leaf;
}

struct BenchRelay {
    explicit BenchRelay(const std::string& bench) {
        ContextOptions ro;
        ro.echoLog = false;
        ro.configFolder = BenchFolder(bench, "relay");
        ro.dataFolder = ro.configFolder;
        context = std::make_unique<Context>(ro);
        relay = &context->AddService<EmbeddedRelay>(*context);
        runner = std::make_unique<Runner>(*context);
    }
    bool ok() const { return relay->ok(); }
    std::string address() const { return "127.0.0.1:" + std::to_string(relay->port()); }

    std::unique_ptr<Context> context;
    EmbeddedRelay* relay = nullptr;
    std::unique_ptr<Runner> runner;
};

struct BenchClient {
    std::unique_ptr<AppRunner> app;
    app::GameSession session;

    bool spawned() { return session.Summary(app->context()).spawned; }
};

// A client in `game.roomName` on the relay; nullptr when it could not start or join.
inline std::unique_ptr<BenchClient> StartClient(const BenchRelay& relay, AppOptions options,
                                                app::GameOptions game) {
    auto client = std::make_unique<BenchClient>();
    options.echoLog = false;
    client->app = std::make_unique<AppRunner>(options);
    if (!client->app->Start()) return nullptr;
    game.server = relay.address();
    Context& context = client->app->context();
    ContextScope scope(context);
    if (!client->session.Begin(context, game)) return nullptr;
    return client;
}

}  // namespace sf::bench
