// Simulated soldier (see LoadSoldier.h).
#include "platform/loadtest/LoadSoldier.h"

#include <cmath>

#include "platform/engine/Node.h"
#include "platform/loadtest/LoadPlayer.h"
#include "platform/net/NetworkIdentity.h"

namespace sf::load {

LoadSoldier::LoadSoldier() {
    Method("LoadPing", &LoadSoldier::LoadPing);
    Method("LoadPong", &LoadSoldier::LoadPong);
}

void LoadSoldier::OnStreamWrite(NetStream& stream) {
    if (!player_ || !player_->WantsToStream()) return;
    // Walks a circle, looks ahead of itself; the values change as a player's do, so the
    // message is as large as a real one.
    float angle = static_cast<float>(++frame_) * 0.05f;
    Vec3 position{10.0f * std::cos(angle), 1.0f, 10.0f * std::sin(angle)};
    stream.Write(position);
    stream.Write(
        Vec3{position.x - 100.0f * std::sin(angle), 1.6f, position.z + 100.0f * std::cos(angle)});
    stream.Write(Value(static_cast<int32_t>(frame_ / 200 % 4)));  // weapon
    stream.Write(Value(frame_ % 40 < 8));                         // firing
    stream.Write(Value(static_cast<int32_t>(frame_ / 100 % 3)));  // movement
    player_->OnStreamSent();
}

void LoadSoldier::OnStreamRead(NetStream&, const StreamInfo&) {
    if (player_) player_->OnStreamReceived();
}

void LoadSoldier::LoadPing(int32_t sequence, const CallInfo&) {
    auto* identity = node()->GetComponent<NetworkIdentity>();
    if (player_ && identity) player_->OnPingFromPlayer(identity->id(), sequence);
}

void LoadSoldier::LoadPong(int32_t sequence, const CallInfo&) {
    auto* identity = node()->GetComponent<NetworkIdentity>();
    if (player_ && identity && identity->isMine()) player_->OnPongForMe(sequence);
}

}  // namespace sf::load
