// The lobby clicked through in real windows under a virtual X server: one player creates a
// room through the create form and spawns; a second one finds that room in the browser, joins
// it and spawns too. The pictures of the create form and the browser are real pictures.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "tests/app/GameProcess.h"
#include "tests/harness/Harness.h"
#include "tests/harness/RelayProcess.h"
#include "tests/harness/Screenshot.h"

namespace sf::test {
namespace {

std::vector<std::string> UnderX(std::vector<std::string> args) {
    std::vector<std::string> all = {"-u", "SDL_VIDEODRIVER", "xvfb-run", "-a", SITEFALL_TOUR};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

TEST(LobbyTour, AHostCreatesARoomAndAJoinerFindsItInTheBrowser) {
    if (!HasProgram("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    TempFolder folder;
    RelayProcess relay;
    ASSERT_TRUE(relay.Start(SITEFALL_RELAY)) << relay.error();
    const std::string server = "127.0.0.1:" + std::to_string(relay.port());
    const std::string shots = folder.path().string();
    std::map<std::string, std::string> hostEnv = IsolatedEnvironment(folder.path() / "host");
    std::map<std::string, std::string> joinEnv = IsolatedEnvironment(folder.path() / "join");
    for (auto* env : {&hostEnv, &joinEnv})
        (*env)["ASAN_OPTIONS"] = "detect_leaks=0";

    GameProcess host;
    ASSERT_TRUE(host.Start("/usr/bin/env",
                           UnderX({"--server", server, "--role", "host", "--name", "Host",
                                   "--shots", shots, "--linger", "--frames", "6000"}),
                           hostEnv, folder.path(), "host"));
    if (!host.WaitForStderr("host_spawned.png", 90)) {
        host.Signal(SIGTERM);
        host.Wait(10);
        if (host.Stderr().find("No GL window") != std::string::npos)
            GTEST_SKIP() << "no GL on the virtual display";
        FAIL() << host.Stderr();
    }

    GameProcess join;
    ASSERT_TRUE(join.Start("/usr/bin/env",
                           UnderX({"--server", server, "--role", "join", "--name", "Joiner",
                                   "--shots", shots, "--frames", "4000"}),
                           joinEnv, folder.path(), "join"));
    const int rc = join.Wait(120);
    host.Signal(SIGTERM);
    host.Wait(10);
    ASSERT_EQ(rc, 0) << join.Stderr();
    nlohmann::json summary = nlohmann::json::parse(join.SummaryLine(), nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << join.Stdout();
    EXPECT_TRUE(summary.value("spawned", false));
    EXPECT_NE(join.Stderr().find("joined room"), std::string::npos) << join.Stderr();

    for (const char* name : {"create_form.png", "room_browser.png"}) {
        SCOPED_TRACE(name);
        auto picture = ReadPng(folder.path() / name, name);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width(), 1000);
        EXPECT_EQ(picture->height(), 461);
        // Light text on the dark window: the headers, the row and the buttons.
        EXPECT_GT(LightPixels(*picture, Rect(130, 20, 740, 420), 180), 400);
    }
}

}  // namespace
}  // namespace sf::test
