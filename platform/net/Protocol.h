// The relay's messages. Every message is one `Message`: a kind and the fields that kind uses,
// with a presence mask so that unused fields cost nothing on the wire. Both directions share
// the format; the relay accepts only the client kinds and fills `sender` and `time` itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Value.h"
#include "platform/net/NetLimits.h"

namespace sf {

enum class MsgKind : uint8_t {
    // client -> relay
    Hello = 1,     // text: version; table: {"nick"}
    SetNickname,   // text: nickname
    ListRooms,     //
    CreateRoom,    // text: room name; table: options; table2: properties
    JoinRoom,      // text: room name
    JoinOrCreate,  // text: room name; table: options; table2: properties
    JoinRandom,    // table2: properties a room must have
    LeaveRoom,     //
    SetMaster,     // target: new master's number
    Ping,          // time: the client's clock
    // both directions (the relay stamps sender and time on the way out)
    SetProperties = 32,  // target: player number, 0 the room; table: changes
    Rpc,                 // target: object id; code: RpcTarget; text: method; values: arguments
    Create,              // target: object id; text: template; values: position xyz, rotation xyzw
    Destroy,             // target: object id
    Stream,              // target: object id; code: 1 reliable; values: the stream
    // relay -> client
    Welcome = 64,    // time: server time; text: version
    RoomList,        // target: rooms listed; code: players online; values: room entries
    Joined,          // text: room; target: own number; code: master; table: room properties;
                     // table2: room options; values: player entries
    OpFailed,        // code: FailedOp; target: FailReason; text: reason
    PlayerJoined,    // values: one player entry
    PlayerLeft,      // target: number
    MasterSwitched,  // target: new master
    Pong,            // time: server time; values: the client's clock from the ping
    LeftRoom,        //
    Kicked,          // text: reason (sent just before the relay disconnects a peer)
    Refused,         // target: object id; code: RefusedEvent; text: method or template;
                     // values: the reason (one string). Nobody else saw the event.
    Redirect,        // text: "host:port" of the relay that serves the room request; the
                     // client moves there and sends the request again with code 1.
};

// In the code of a room request: the request was sent on by another relay and is served
// where it arrives, not sent on again on a guess. Only a join-or-create that finds the room's
// name held by a third relay goes on once more, to that holder, and only for a client whose
// hello said `kHelloFollowsHolder` (older clients would ignore the second redirect).
inline constexpr int32_t kRedirectedRequest = 1;
inline constexpr const char* kHelloFollowsHolder = "followsHolder";
// A relay address ("host:port") in a redirect or the directory: a DNS name and a port.
inline constexpr size_t kMaxRelayAddressBytes = 261;

// What the relay refused to keep (and so to deliver): a buffered call or a creation.
enum class RefusedEvent : int32_t { BufferedCall = 1, Creation = 2 };

// Who runs a call. `Team`: the sender (at once) and the room's players whose "Team" player
// property, as the relay holds it, equals the sender's. A relay disconnects the sender of a
// value past the last it knows (so a relay from before `Team` refuses team calls).
enum class RpcTarget : int32_t { All = 0, Others = 1, AllBuffered = 2, MasterClient = 3, Team = 4 };
inline constexpr RpcTarget kLastRpcTarget = RpcTarget::Team;
// The player property a `Team` call is delivered by.
inline constexpr const char* kTeamPropertyKey = "Team";

// Which request failed, so the client raises the matching notification.
enum class FailedOp : int32_t {
    Create = 1,
    Join = 2,
    JoinOrCreate = 3,
    JoinRandom = 4,
    Connect = 5
};

enum class FailReason : int32_t {
    None = 0,
    NotInLobby = 1,
    RoomExists = 2,
    RoomMissing = 3,
    RoomFull = 4,
    RoomClosed = 5,
    NoMatch = 6,
    TooManyRooms = 7,
    BadRequest = 8,
    VersionMismatch = 9,
};

const char* MsgKindName(MsgKind kind);
bool IsClientKind(MsgKind kind);

struct Message {
    MsgKind kind = MsgKind::Ping;
    int32_t sender = 0;
    int32_t target = 0;
    int32_t code = 0;
    double time = 0;
    std::string text;
    ValueTable table;
    ValueTable table2;
    std::vector<Value> values;
};

std::vector<uint8_t> EncodeMessage(const Message& message);
// The same with `values` in place of message.values, each already encoded as one value
// (WriteValue), so that a list the relay sends over and over is not built anew every time.
std::vector<uint8_t> EncodeMessage(const Message& message,
                                   const std::vector<const std::vector<uint8_t>*>& values);
// nullopt for anything malformed: unknown kind or mask bits, a field beyond its limit, bytes
// left over. `error` (optional) receives the reason.
std::optional<Message> DecodeMessage(const uint8_t* data, size_t size, const NetLimits& limits,
                                     std::string* error = nullptr);

}  // namespace sf
