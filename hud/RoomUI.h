// The in-match HUD. For now the bomb flow's part of it: the plant and defuse progress, which
// the match controller resets at a spawn, and the bomb and defuse buttons' press and release,
// which the desktop Use key drives; drawing and the touch controls come with the HUD itself.
#pragma once

#include "match/RoomHud.h"
#include "platform/engine/Component.h"

class RoomController;
class PlayerNetwork;

class RoomUI : public sf::Component, public RoomHud {
public:
    // A plant takes this long of holding the bomb button, a defuse this long of holding the
    // defuse button.
    static constexpr float kPlantSeconds = 3.1f;
    static constexpr float kDefuseSeconds = 6;

    // Plant and defuse progress, 0..1.
    float C4Create = 0;
    float DiffuseCreate = 0;
    // The defuse clip has played for this hold.
    bool diffuseSound = false;

    void ResetBombProgress() override {
        C4Create = 0;
        DiffuseCreate = 0;
    }

    void Update() override;

    // The bomb button: a carrier (or a team-B player who picked the bomb up) in a bomb site
    // starts planting; outside a site the press only takes the bomb out. False when the
    // button is not offered.
    bool PressBomb();
    void ReleaseBomb();
    // The defuse button: a team-A player in reach of the planted bomb starts defusing.
    bool PressDefuse();
    void ReleaseDefuse();

private:
    RoomController* Room() const;
    // The local player, alive; nullptr otherwise.
    PlayerNetwork* LivePlayer(const RoomController& rc) const;
    bool bombHeld_ = false, defuseHeld_ = false;
};
