// Writes seed inputs for the two relay fuzzers: one valid message of every client kind with
// the fields its handler reads, so that mutation starts inside the handlers rather than at
// the header check. The codec seeds are bare messages; the relay seeds are the same messages
// in the relay fuzzer's framing (one length byte, then the message).
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/net/Protocol.h"
#include "platform/net/RelayCore.h"

namespace {

// The order matters twice: main names each file after the index, and the joined input replays the
// messages in sequence. Hello therefore comes first, since the relay drops a peer that sends
// anything else before it.
std::vector<sf::Message> Seeds() {
    using sf::Message;
    using sf::MsgKind;
    using sf::Value;
    std::vector<Message> out;
    // The returned reference points into the vector, and the next add may reallocate it. Finish
    // with one message before adding another, as the named references below do.
    auto add = [&](MsgKind kind) -> Message& {
        out.emplace_back();
        out.back().kind = kind;
        return out.back();
    };
    add(MsgKind::Hello).text = "v2.7.7";
    out.back().table["nick"] = Value(" Gamer12345 ");
    add(MsgKind::SetNickname).text = " Other ";
    add(MsgKind::ListRooms);
    Message& create = add(MsgKind::CreateRoom);
    create.text = "Room12345";
    create.table[sf::room_option::kMaxPlayers] = Value(10);
    create.table[sf::room_option::kOpen] = Value(true);
    // The key listed here is one that table2 sets just below, so the two tables agree.
    create.table[sf::room_option::kLobbyKeys] = Value(sf::ValueTable{{"MapName", Value(0)}});
    create.table2["MapName"] = Value("Dust2");
    create.table2["RoundDuration"] = Value(240.0f);
    add(MsgKind::JoinRoom).text = "r";
    add(MsgKind::JoinOrCreate).text = "r";
    add(MsgKind::JoinRandom).table2["GameMode"] = Value("NORMAL");
    add(MsgKind::LeaveRoom);
    add(MsgKind::SetMaster).target = 1;
    add(MsgKind::Ping).time = 12.5;
    Message& props = add(MsgKind::SetProperties);
    props.target = 2;
    props.table["Kills"] = Value(3);
    props.table["Team"] = Value(1);
    Message& rpc = add(MsgKind::Rpc);
    rpc.target = 100;
    rpc.code = static_cast<int32_t>(sf::RpcTarget::AllBuffered);
    rpc.text = "DamageRemote";
    rpc.values = {Value(std::vector<int32_t>{3, 1, 0}), Value(2)};
    Message& teamLine = add(MsgKind::Rpc);
    teamLine.target = 100;
    teamLine.code = static_cast<int32_t>(sf::RpcTarget::Team);
    teamLine.text = "SendChatRemote";
    teamLine.values = {Value(" Gamer12345 "), Value("rush B"), Value(2), Value(true)};
    Message& obj = add(MsgKind::Create);
    // Create, Destroy and Stream share this id, which lies in player 2's block, so they all refer
    // to one object.
    obj.target = 2 * sf::kIdBlockSize + 1;
    obj.text = "Player";
    for (int i = 0; i < 7; ++i)
        obj.values.push_back(Value(i == 6 ? 1.0f : 0.0f));
    add(MsgKind::Destroy).target = 2 * sf::kIdBlockSize + 1;
    Message& stream = add(MsgKind::Stream);
    stream.target = 2 * sf::kIdBlockSize + 1;
    stream.time = 3.25;
    stream.values = {Value(1.0f), Value(2.0f), Value(3.0f), Value(7), Value(false), Value(0)};
    return out;
}

// A stream that fails to open stays failed through the write, so the single test at the end also
// catches a missing directory, which is not created here.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds <codec corpus dir> <relay corpus dir>\n");
        return 2;
    }
    auto seeds = Seeds();
    std::vector<uint8_t> all;
    for (size_t i = 0; i < seeds.size(); ++i) {
        auto bytes = sf::EncodeMessage(seeds[i]);
        // The relay framing has one byte for the length. A 300-byte message would be cast to 44
        // and the rest read as further frames, so the run stops instead.
        if (bytes.size() > 255) return 1;
        if (!WriteFile(std::string(argv[1]) + "/seed" + std::to_string(i), bytes)) return 1;
        // Braces make a vector of one element that holds the length; parentheses would make that
        // many zero bytes. A 20-byte message becomes 21 bytes, starting with 20.
        std::vector<uint8_t> framed{static_cast<uint8_t>(bytes.size())};
        framed.insert(framed.end(), bytes.begin(), bytes.end());
        if (!WriteFile(std::string(argv[2]) + "/seed" + std::to_string(i), framed)) return 1;
        // The length bytes are kept, as they alone mark where one message ends and the next
        // begins.
        all.insert(all.end(), framed.begin(), framed.end());
    }
    // One input that walks through every kind in turn.
    return WriteFile(std::string(argv[2]) + "/seed-all", all) ? 0 : 1;
}
