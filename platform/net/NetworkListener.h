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
    // An established connection was lost (after trying to get it back, see below).
    virtual void OnConnectionFail() {}
    // An established connection went down on its own; the client is trying to get it back.
    // The room's networked objects are gone meanwhile; calls and writes are not sent.
    virtual void OnConnectionInterrupted() {}
    // Back in the room after a reconnection, under a new player number, with the room's
    // objects re-created from what the relay keeps. The local player's own networked objects
    // went with the old connection: the game creates them afresh (a fresh spawn). When the
    // room is gone, OnLeftRoom and OnConnectionFail come instead.
    virtual void OnRejoinedRoom() {}
    // The relay refused to keep and deliver a buffered call or a creation of ours (its buffer
    // for the room or for us is full); nobody else saw it.
    virtual void OnRefused(RefusedEvent /*what*/, int /*objectId*/, const std::string& /*name*/,
                           const std::string& /*reason*/) {}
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
