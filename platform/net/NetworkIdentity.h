// Makes a node a networked object: its id (fixed by the game, or given by networked creation),
// its owner, and the state stream of its NetworkStreamed components. Remote calls addressed to
// the id reach the named methods of the node's components.
#pragma once

#include <cstdint>

#include "platform/engine/Component.h"

namespace sf {

class NetworkClient;

enum class StreamMode { Off, Reliable, Unreliable };

class NetworkIdentity : public Component {
public:
    int32_t id() const { return id_; }
    // The owner's player number; 0 for objects with a fixed id, which the master runs.
    int32_t ownerNumber() const { return owner_; }
    bool isMine() const;
    // For objects the game creates locally on every client (the room controller, the bomb).
    void SetFixedId(int32_t id);

    StreamMode streamMode = StreamMode::Reliable;

    void OnDestroy() override;

private:
    friend class NetworkClient;
    NetworkClient* Client() const;
    int32_t id_ = 0;
    int32_t owner_ = 0;
};

}  // namespace sf
