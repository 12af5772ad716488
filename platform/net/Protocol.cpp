// Message encoding (see Protocol.h).
#include "platform/net/Protocol.h"

#include "platform/net/ValueCodec.h"

namespace sf {

namespace {

// Turns a Message into bytes and back: a kind byte, a mask byte, then the fields whose bit is set.
// WriteHeader and DecodeMessage must take the fields in the same order, because nothing on the
// wire names a field once the mask is read. The value list comes last and is written by the two
// EncodeMessage forms, not by WriteHeader. The eight bits fill the uint8_t mask, so a ninth field
// needs a wider one.
enum Field : uint8_t {
    kSender = 1 << 0,
    kTarget = 1 << 1,
    kCode = 1 << 2,
    kTime = 1 << 3,
    kText = 1 << 4,
    kTable = 1 << 5,
    kTable2 = 1 << 6,
    kValues = 1 << 7,
};

}  // namespace

// DecodeMessage treats the null result as an unknown kind and refuses the message, so a new
// MsgKind cannot be received until it has a case here.
const char* MsgKindName(MsgKind kind) {
    switch (kind) {
        case MsgKind::Hello:
            return "Hello";
        case MsgKind::SetNickname:
            return "SetNickname";
        case MsgKind::ListRooms:
            return "ListRooms";
        case MsgKind::CreateRoom:
            return "CreateRoom";
        case MsgKind::JoinRoom:
            return "JoinRoom";
        case MsgKind::JoinOrCreate:
            return "JoinOrCreate";
        case MsgKind::JoinRandom:
            return "JoinRandom";
        case MsgKind::LeaveRoom:
            return "LeaveRoom";
        case MsgKind::SetMaster:
            return "SetMaster";
        case MsgKind::Ping:
            return "Ping";
        case MsgKind::SetProperties:
            return "SetProperties";
        case MsgKind::Rpc:
            return "Rpc";
        case MsgKind::Create:
            return "Create";
        case MsgKind::Destroy:
            return "Destroy";
        case MsgKind::Stream:
            return "Stream";
        case MsgKind::Welcome:
            return "Welcome";
        case MsgKind::RoomList:
            return "RoomList";
        case MsgKind::Joined:
            return "Joined";
        case MsgKind::OpFailed:
            return "OpFailed";
        case MsgKind::PlayerJoined:
            return "PlayerJoined";
        case MsgKind::PlayerLeft:
            return "PlayerLeft";
        case MsgKind::MasterSwitched:
            return "MasterSwitched";
        case MsgKind::Pong:
            return "Pong";
        case MsgKind::LeftRoom:
            return "LeftRoom";
        case MsgKind::Kicked:
            return "Kicked";
        case MsgKind::Refused:
            return "Refused";
        case MsgKind::Redirect:
            return "Redirect";
    }
    return nullptr;
}

bool IsClientKind(MsgKind kind) {
    auto k = static_cast<uint8_t>(kind);
    // Two ranges count: 1 to Ping (10) and 32 to Stream (36). A client kind added after either end
    // is refused until the bound here moves with it.
    return (k >= 1 && k <= static_cast<uint8_t>(MsgKind::Ping)) ||
           (k >= 32 && k <= static_cast<uint8_t>(MsgKind::Stream));
}

namespace {

// A zero or empty field is left out and comes back as the default in Message, so a receiver cannot
// tell zero from absent. A call with just target and text set gets the mask 2 + 16 = 18.
void WriteHeader(ByteWriter& w, const Message& m, bool hasValues) {
    uint8_t mask = 0;
    if (m.sender) mask |= kSender;
    if (m.target) mask |= kTarget;
    if (m.code) mask |= kCode;
    if (m.time != 0) mask |= kTime;
    if (!m.text.empty()) mask |= kText;
    if (!m.table.empty()) mask |= kTable;
    if (!m.table2.empty()) mask |= kTable2;
    if (hasValues) mask |= kValues;
    w.U8(static_cast<uint8_t>(m.kind));
    w.U8(mask);
    if (mask & kSender) w.VarI32(m.sender);
    if (mask & kTarget) w.VarI32(m.target);
    if (mask & kCode) w.VarI32(m.code);
    if (mask & kTime) w.F64(m.time);
    if (mask & kText) w.Str(m.text);
    if (mask & kTable) WriteTable(w, m.table);
    if (mask & kTable2) WriteTable(w, m.table2);
}

}  // namespace

std::vector<uint8_t> EncodeMessage(const Message& m) {
    ByteWriter w;
    WriteHeader(w, m, !m.values.empty());
    if (!m.values.empty()) WriteValues(w, m.values);
    return w.Take();
}

std::vector<uint8_t> EncodeMessage(const Message& m,
                                   const std::vector<const std::vector<uint8_t>*>& values) {
    ByteWriter w;
    WriteHeader(w, m, !values.empty());
    if (!values.empty()) {
        // Has to give the same layout as WriteValues, because DecodeMessage reads both forms with
        // ReadValues.
        w.VarU32(static_cast<uint32_t>(values.size()));
        for (const auto* v : values)
            w.Raw(v->data(), v->size());
    }
    return w.Take();
}

std::optional<Message> DecodeMessage(const uint8_t* data, size_t size, const NetLimits& limits,
                                     std::string* error) {
    auto fail = [&](const char* reason) -> std::optional<Message> {
        if (error) *error = reason;
        return std::nullopt;
    };
    if (size > limits.maxMessageBytes) return fail("message too large");
    ByteReader r(data, size);
    uint8_t kind = 0, mask = 0;
    if (!r.U8(kind) || !r.U8(mask)) return fail("truncated header");
    Message m;
    m.kind = static_cast<MsgKind>(kind);
    if (!MsgKindName(m.kind)) return fail("unknown message kind");
    // The results of these reads are not tested one by one: a failed read shows in r.ok(), asked
    // before each table and list and once more at the end.
    if (mask & kSender) r.VarI32(m.sender);
    if (mask & kTarget) r.VarI32(m.target);
    if (mask & kCode) r.VarI32(m.code);
    if (mask & kTime) r.F64(m.time);
    if (mask & kText) r.Str(m.text, limits.maxStringBytes);
    if ((mask & kTable) && r.ok()) ReadTable(r, m.table, limits);
    if ((mask & kTable2) && r.ok()) ReadTable(r, m.table2, limits);
    if ((mask & kValues) && r.ok()) ReadValues(r, m.values, limits);
    if (!r.ok()) return fail(r.error());
    // A message has to use up its bytes exactly, so a field sent without its mask bit is an error
    // and not silently ignored.
    if (!r.atEnd()) return fail("trailing bytes");
    return m;
}

}  // namespace sf
