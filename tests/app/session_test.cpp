// The game's start-up in one process: the direct start on the embedded relay reaches the map
// and a spawned player, the summary reports it, and the desktop controls capture the pointer
// on a click (the mouse then stops acting as a finger) and give it back on Escape.
#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "core/GameSettings.h"
#include "hud/DesktopControls.h"
#include "platform/engine/Context.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "tests/harness/Harness.h"

namespace sf::test {
namespace {

TEST(GameSession, DirectStartSpawnsAndTheClickCapturesThePointer) {
    app::GameSession session;
    ScriptedInput* script = nullptr;
    Harness h(1, [&](Context& c, int) {
        c.log.SetEcho(false);
        auto source = std::make_unique<ScriptedInput>();
        script = source.get();
        c.AddService<Input>(std::move(source));
        app::GameOptions o;
        o.playerName = "Ann";
        o.roomName = "Solo";
        o.mapName = "Dust2";
        o.gameMode = "TDM";
        o.team = 2;
        ASSERT_TRUE(session.Begin(c, o));
    });
    Context& c = h[0];
    ContextScope scope(c);
    ASSERT_TRUE(h.StepUntil([&] { return session.Summary(c).spawned; }, 900));
    app::MatchSummary s = session.Summary(c);
    EXPECT_TRUE(s.inRoom);
    EXPECT_EQ(s.room, "Solo");
    EXPECT_EQ(s.scene, "Dust2");
    EXPECT_EQ(s.team, 2);
    EXPECT_EQ(s.players, std::vector<std::string>{"Ann"});
    EXPECT_TRUE(s.failure.empty()) << s.failure;

    Input& input = *c.GetService<Input>();
    GameSettings& gs = GameSettings::Get();
    script->PressMouse(MouseButton::Left, {640, 360});
    h.Step();
    EXPECT_TRUE(input.pointerCaptured());
    EXPECT_TRUE(script->pointerCaptured);
    EXPECT_FALSE(input.mouseAsTouch());

    script->ReleaseMouse(MouseButton::Left, {640, 360});
    script->MoveMouseBy({640, 360}, {10, 0});
    h.Step();
    EXPECT_FLOAT_EQ(gs.lookDirection.x, 10 * DesktopControls::kLookPerPixel);

    script->PressKey(Key::Escape);
    h.Step();
    EXPECT_FALSE(input.pointerCaptured());
    EXPECT_FALSE(script->pointerCaptured);
    EXPECT_TRUE(input.mouseAsTouch());
}

}  // namespace
}  // namespace sf::test
