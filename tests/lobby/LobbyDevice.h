// A lobby test device: a bare match map (reference points and welcome camera), the case screen
// at build index 3, an empty menu scene, the match controller's template and a manual UTC clock
// standing at `utcTicks`.
#pragma once

#include <cstdint>

#include "lobby/UtcClock.h"
#include "match/RoomControllerTemplate.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"

namespace lobbytest {

inline void BuildBareMap(sf::Context& c) {
    sf::Node* refs = c.world.CreateNode("_ReferencePoints");
    c.world.CreateNode("WelcomeCamera", refs);
}

inline void SetUpLobbyDevice(sf::Context& c, int64_t utcTicks) {
    c.log.SetEcho(false);
    c.scenes.Register(-1, "TestMap", BuildBareMap);
    c.scenes.Register(3, "CaseScreen", BuildBareMap);
    c.scenes.Register(-1, "Menu", [](sf::Context&) {});
    c.AddService<UtcClock>().SetManual(utcTicks);
    RegisterRoomControllerTemplate();
}

}  // namespace lobbytest
