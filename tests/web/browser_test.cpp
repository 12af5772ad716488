// The browser build played for real: a sitefall-relay with ENet and WebSocket ports serves the
// page, headless Chromium (software WebGL) loads it and joins a room, a desktop game joins the
// same room over ENet, and each sees the other. Then the page is loaded again, and the
// settings and save it wrote come back from IndexedDB. Prints the page's transfer size, its
// time to the menu and its frame rate for the notes; the screenshot stays in the test folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/app/GameProcess.h"
#include "tests/harness/RelayProcess.h"
#include "tests/harness/Screenshot.h"

namespace sf::test {
namespace {

namespace fs = std::filesystem;

std::string FindProgram(const char* variable, std::initializer_list<const char*> names) {
    if (const char* set = std::getenv(variable); set && *set) return set;
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        for (const char* name : names)
            if (fs::exists(fs::path(folder) / name)) return (fs::path(folder) / name).string();
    return "";
}

// Waits until the process's output holds `text`; false when it ends or the time is up.
bool WaitForStdout(GameProcess& process, const std::string& text, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (process.Stdout().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return process.Stdout().find(text) != std::string::npos;
}

// The values the driver printed after `label ` ("eval", "fps", "bytes"), in order.
std::vector<std::string> Printed(const std::string& output, const std::string& label) {
    std::vector<std::string> out;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(label + " ", 0) == 0) out.push_back(line.substr(label.size() + 1));
    return out;
}

TEST(BrowserBuild, APageAndADesktopGamePlayInOneRoomAndThePageKeepsItsSave) {
    std::string chromium = FindProgram("SITEFALL_CHROMIUM", {"chromium", "chromium-browser"});
    std::string node = FindProgram("SITEFALL_NODE", {"node", "nodejs"});
    const char* rootSet = std::getenv("SITEFALL_WEB_ROOT");
    fs::path webRoot = rootSet && *rootSet ? rootSet : SITEFALL_WEB_ROOT_DEFAULT;
    // CI installs both (scripts/bootstrap): there a missing one is a fault, not a skip.
    const bool ci = std::getenv("SITEFALL_CI") != nullptr;
    if (chromium.empty() && ci) FAIL() << "no Chromium, though scripts/bootstrap installs it";
    if (node.empty() && ci) FAIL() << "no node, though scripts/bootstrap installs it";
    if (chromium.empty()) GTEST_SKIP() << "no Chromium on this machine (apt-get install chromium)";
    if (node.empty()) GTEST_SKIP() << "no node on this machine";
    if (!fs::exists(webRoot / "sitefall.wasm"))
        GTEST_SKIP() << "no browser build in " << webRoot
                     << " (make web, or set SITEFALL_WEB_ROOT)";

    fs::path folder =
        fs::temp_directory_path() / ("sitefall-browser-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    RelayProcess relay;
    ASSERT_TRUE(
        relay.Start(SITEFALL_RELAY_PATH, {"--ws-port", "0", "--web-root", webRoot.string()}))
        << relay.error();
    const std::string page =
        "http://127.0.0.1:" + std::to_string(relay.webSocketPort()) + "/sitefall.html";
    // The save file's size and a checksum of its bytes, as the page's file system holds them.
    const std::string saveFile =
        "(() => { try { const b = Module.FS.readFile('/home/web_user/.local/share/sitefall/"
        "save.dat'); return b.length + ':' + b.reduce((h, x) => (h * 31 + x) >>> 0, 7); } "
        "catch (e) { return 'missing'; } })()";
    const fs::path shot = folder / "browser-match.png";

    GameProcess browser;
    ASSERT_TRUE(browser.Start(
        node,
        {SITEFALL_BROWSER_DRIVER, chromium, "1000", "461", (folder / "profile").string(),
         // The first visit: straight into a room, until the desktop player is there.
         "open", page + "?room=Mixed&name=Web&map=Dust2&mode=TDM&team=1", "wait",
         "joined room Mixed", "120", "wait", "player 2 joined the room", "120", "wait",
         "saved to IndexedDB", "60", "sleep", "6", "shot", shot.string(), "fps", "5", "bytes",
         "eval", saveFile,
         // The second: the menu, from what IndexedDB kept.
         "open", page, "wait", "Checking for save.", "120", "eval", saveFile, "wait", "menu is up",
         "120"},
        {}, folder, "browser"));
    ASSERT_TRUE(WaitForStdout(browser, "page: NetworkClient: joined room Mixed", 150))
        << browser.Stdout() << browser.Stderr();

    GameProcess desktop;
    ASSERT_TRUE(
        desktop.Start(SITEFALL_GAME_PATH,
                      {"--headless", "--server", "127.0.0.1:" + std::to_string(relay.port()),
                       "--room", "Mixed", "--name", "Native", "--map", "Dust2", "--mode", "TDM",
                       "--team", "2", "--frames", "1500", "--summary"},
                      IsolatedEnvironment(folder), folder, "desktop"));
    int browserExit = browser.Wait(400);
    int desktopExit = desktop.Wait(120);
    const std::string output = browser.Stdout();
    ASSERT_EQ(browserExit, 0) << output << browser.Stderr();
    ASSERT_EQ(desktopExit, 0) << desktop.Stderr();

    // The desktop game saw the page's player in the room, and the page saw it come.
    auto summary = nlohmann::json::parse(desktop.SummaryLine(), nullptr, false);
    ASSERT_TRUE(summary.is_object()) << desktop.Stdout();
    EXPECT_EQ(summary["room"], "Mixed");
    EXPECT_EQ(summary["players"], nlohmann::json::array({"Web", "Native"}));
    EXPECT_NE(output.find("page: NetworkClient: joined room Mixed as player 1"), std::string::npos);

    // The match as the page drew it: the whole window, with the scene and the touch HUD on it.
    auto picture = ReadPng(shot, "browser");
    ASSERT_TRUE(picture) << shot;
    EXPECT_EQ(picture->width(), 1000);
    EXPECT_EQ(picture->height(), 461);
    EXPECT_GT(SampledColours(*picture, 8), 200u) << "a flat picture: nothing was drawn";

    // The second visit loaded the save the first one made, and the same settings.
    EXPECT_NE(output.find("page: Creating save."), std::string::npos);
    const size_t second = output.rfind("step open");
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(output.find("page: Loading save.", second), std::string::npos) << output;
    EXPECT_EQ(output.find("page: Creating save.", second), std::string::npos);
    // The file the first visit wrote was there when the second began (what the game then
    // wrote over it is its own business).
    auto stored = Printed(output, "eval");
    ASSERT_EQ(stored.size(), 2u) << output;
    EXPECT_NE(stored[0], "\"missing\"");
    EXPECT_EQ(stored[0], stored[1]);

    // Figures for the notes.
    std::smatch menu;
    std::regex menuTime("the menu is up ([0-9.]+) s after launch, ([0-9.]+) s beyond");
    if (std::regex_search(output, menu, menuTime))
        std::printf("browser: menu after %s s (%s s beyond the splash and loading waits)\n",
                    menu[1].str().c_str(), menu[2].str().c_str());
    for (const auto& f : Printed(output, "fps"))
        std::printf("browser: %s fps in the match\n", f.c_str());
    for (const auto& b : Printed(output, "bytes"))
        std::printf("browser: %s bytes transferred for the first start\n", b.c_str());
    std::printf("browser: screenshot %s\n", shot.c_str());
    std::error_code ec;
    fs::remove_all(folder / "profile", ec);
}

}  // namespace
}  // namespace sf::test
