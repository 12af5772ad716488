// Networked object component (see NetworkIdentity.h).
#include "platform/net/NetworkIdentity.h"

#include "platform/engine/Context.h"
#include "platform/net/NetworkClient.h"

namespace sf {

// Links a networked object to the network client, which is looked up anew at each use and may be
// absent, so callers test it for null before asking about ownership or registering.
NetworkClient* NetworkIdentity::Client() const {
    return context().GetService<NetworkClient>();
}

bool NetworkIdentity::isMine() const {
    NetworkClient* client = Client();
    if (!client || !client->inRoom()) return false;
    if (owner_ == 0) return client->isMasterClient();
    return owner_ == client->localNumber();
}

void NetworkIdentity::SetFixedId(int32_t id) {
    if (id <= 0 || id >= kIdBlockSize) {
        log().Error("NetworkIdentity: fixed id " + std::to_string(id) + " is out of range");
        return;
    }
    NetworkClient* client = Client();
    // Must run before id_ changes: the client is handed just the object, so it can read no id but
    // the current one.
    if (client && id_) client->Unregister(*this);
    id_ = id;
    owner_ = 0;
    if (client) client->Register(*this);
}

void NetworkIdentity::OnDestroy() {
    if (NetworkClient* client = Client(); client && id_) client->Unregister(*this);
}

}  // namespace sf
