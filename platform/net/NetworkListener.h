// The notifications of the network client. A component (or anything else) derives from this,
// overrides what it needs and registers with NetworkClient::AddListener; it is unregistered
// automatically when destroyed. All run on the main thread during network dispatch.
#pragma once

#include <string>

#include "platform/net/Protocol.h"
#include "platform/net/RoomTypes.h"

namespace sf {

class NetworkClient;

class NetworkListener {
public:
    NetworkListener() = default;
    NetworkListener(const NetworkListener&) = delete;
    NetworkListener& operator=(const NetworkListener&) = delete;
    virtual ~NetworkListener();

    // Connected to the relay and in the lobby of our version.
    virtual void OnConnected() {}
    virtual void OnDisconnected() {}
    // Connecting did not succeed.
    virtual void OnFailedToConnect() {}
    // An established connection was lost.
    virtual void OnConnectionFail() {}
    virtual void OnRoomListUpdated() {}
    virtual void OnJoinedRoom() {}
    virtual void OnLeftRoom() {}
    virtual void OnCreateRoomFailed(FailReason /*reason*/, const std::string& /*text*/) {}
    virtual void OnJoinRoomFailed(FailReason /*reason*/, const std::string& /*text*/) {}
    virtual void OnJoinOrCreateRoomFailed(FailReason /*reason*/, const std::string& /*text*/) {}
    virtual void OnJoinRandomFailed(FailReason /*reason*/, const std::string& /*text*/) {}
    virtual void OnPlayerJoined(const NetPlayer& /*player*/) {}
    virtual void OnPlayerLeft(const NetPlayer& /*player*/) {}
    // `changes` holds only the keys written (a null value: the key was removed).
    virtual void OnPlayerPropertiesChanged(const NetPlayer& /*player*/,
                                           const ValueTable& /*changes*/) {}
    virtual void OnRoomPropertiesChanged(const ValueTable& /*changes*/) {}
    virtual void OnMasterSwitched(const NetPlayer& /*newMaster*/) {}

private:
    friend class NetworkClient;
    NetworkClient* client_ = nullptr;
};

}  // namespace sf
