// Small pieces the relay tests share: a component that records the remote calls it receives,
// a listener that records notifications as text, and a template of a networked object.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/net/NetStream.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"

namespace sf::test {

// Records what a client receives so that relay tests can check it afterwards. Remote calls arrive
// at the probe component's two methods, which both pass through one helper that appends an entry
// like this one to its list. Streamed state takes a separate way, through a write and a read
// method that must agree on the order of values. Room and player notifications become lines of
// text in the listener's own list. The two functions at the end build the nodes that carry the
// probe, either from a template or directly with a fixed id.
struct ReceivedCall {
    std::string method;
    int sender = 0;
    int value = 0;
    double sentTime = 0;
    // The room's "GameStatus" as this client saw it when the call ran.
    int statusSeen = -1;
};

// Hit and Seq take the same arguments and differ only in the recorded name, so a test can tell two
// kinds of call apart in one list, which keeps the order in which they ran.
class Probe : public Component, public NetworkStreamed {
public:
    Probe() {
        // Registers the method under the text name that Record also stores.
        Method("Hit", &Probe::Hit);
        Method("Seq", &Probe::Seq);
    }
    void Hit(int32_t value, const CallInfo& info) { Record("Hit", value, info); }
    void Seq(int32_t value, const CallInfo& info) { Record("Seq", value, info); }

    void OnStreamWrite(NetStream& s) override {
        s.Write(node()->position());
        // Counts before writing, so the first update carries 1 and written equals the number of
        // updates sent.
        s.Write(Value(++written));
    }
    void OnStreamRead(NetStream& s, const StreamInfo& info) override {
        // Reads in the order of OnStreamWrite, position first and counter second; change both
        // methods together.
        lastPosition = s.NextVec3();
        lastCounter = s.NextInt(-1);
        stamps.push_back(info.timestamp);
    }

    std::vector<ReceivedCall> calls;
    int written = 0;
    Vec3 lastPosition;
    // The counters sent start at 1, so -1 means none has been read.
    int lastCounter = -1;
    std::vector<double> stamps;

private:
    void Record(const char* method, int32_t value, const CallInfo& info) {
        auto* client = context().GetService<NetworkClient>();
        // Stays -1 when the context has no client service or the room has no such property. The
        // value is taken while the call runs, so a later property change does not alter the entry;
        // this shows whether a call ran before or after a change.
        int status = -1;
        if (client)
            if (auto v = Lookup(client->roomProperties(), "GameStatus")) status = v->AsInt(-1);
        calls.push_back({method, info.sender, value, info.sentTime, status});
    }
};

class EventLog : public NetworkListener {
public:
    void OnConnected() override { events.push_back("connected"); }
    void OnDisconnected() override { events.push_back("disconnected"); }
    void OnFailedToConnect() override { events.push_back("failed to connect"); }
    void OnConnectionFail() override { events.push_back("connection fail"); }
    void OnConnectionInterrupted() override { events.push_back("interrupted"); }
    void OnRejoinedRoom() override { events.push_back("rejoined"); }
    void OnRefused(RefusedEvent, int objectId, const std::string& name,
                   const std::string&) override {
        // The kind of refusal and the last text are left out: name "Ball" with id 7 gives "refused
        // Ball 7".
        events.push_back("refused " + name + " " + std::to_string(objectId));
    }
    void OnJoinedRoom() override { events.push_back("joined"); }
    void OnLeftRoom() override { events.push_back("left"); }
    void OnCreateRoomFailed(FailReason r, const std::string&) override { Failed("create", r); }
    void OnJoinRoomFailed(FailReason r, const std::string&) override { Failed("join", r); }
    void OnJoinOrCreateRoomFailed(FailReason r, const std::string&) override {
        Failed("join or create", r);
    }
    void OnJoinRandomFailed(FailReason r, const std::string&) override { Failed("join random", r); }
    void OnPlayerJoined(const NetPlayer& p) override {
        events.push_back("player joined " + std::to_string(p.number));
    }
    void OnPlayerLeft(const NetPlayer& p) override {
        events.push_back("player left " + std::to_string(p.number));
    }
    void OnPlayerPropertiesChanged(const NetPlayer& p, const ValueTable& changes) override {
        // One entry for each changed key, so a single notification with two changes adds two
        // lines.
        for (const auto& [k, v] : changes)
            events.push_back("player " + std::to_string(p.number) + " " + k + "=" + v.ToString());
    }
    void OnRoomPropertiesChanged(const ValueTable& changes) override {
        for (const auto& [k, v] : changes)
            events.push_back("room " + k + "=" + v.ToString());
    }
    void OnMasterSwitched(const NetPlayer& p) override {
        events.push_back("master " + std::to_string(p.number));
    }

    // Compares the whole text, so "player joined 1" does not match "player joined 12". It tells
    // neither how often nor in what order an event came; look through events for that.
    bool Has(const std::string& e) const {
        for (const auto& x : events)
            if (x == e) return true;
        return false;
    }
    std::vector<std::string> events;

private:
    void Failed(const char* op, FailReason r) {
        // The reason is written as its enum number, so an expected text depends on the numeric
        // values of FailReason.
        events.push_back(std::string(op) + " failed " + std::to_string(static_cast<int>(r)));
    }
};

// A networked ball, and on every device the room controller's stand-in with fixed id 100.
inline void RegisterTestTemplates(Context& ctx) {
    // Templates belong to one context, so each device's context needs its own registration.
    ctx.templates.Register("Ball", [](Context& c) {
        Node* n = c.world.CreateNode("Ball");
        n->AddComponent<NetworkIdentity>();
        n->AddComponent<Probe>();
        return n;
    });
}

inline Probe* MakeFixedObject(Context& ctx, int id) {
    // Makes ctx the current context while the node and its components are set up; the earlier one
    // returns at the end of the function.
    ContextScope scope(ctx);
    Node* n = ctx.world.CreateNode("Fixed" + std::to_string(id));
    // The caller chooses the id: passing 100 on two devices gives both a node "Fixed100" with the
    // same network id.
    n->AddComponent<NetworkIdentity>()->SetFixedId(id);
    return n->AddComponent<Probe>();
}

}  // namespace sf::test
