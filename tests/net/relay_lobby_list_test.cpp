// The lobby's room list as the relay sends it, checked after each change to its rooms: the
// list entries the relay keeps encoded between lists and the online count it keeps as peers
// come and go must follow every change.
#include <functional>
#include <string>

#include "tests/net/RelayCoreKit.h"

namespace sf::test {
namespace {

class RelayLobbyListTest : public RelayCoreTest {
protected:
    void Create(PeerId peer, const std::string& room, const std::string& map) {
        Greet(peer);
        Message create;
        create.kind = MsgKind::CreateRoom;
        create.text = room;
        create.table[room_option::kLobbyKeys] = Value(ValueTable{{"MapName", Value(0)}});
        create.table2 = {{"MapName", Value(map)}, {"Secret", Value(7)}};
        Send(peer, create);
    }
    void Join(PeerId peer, const std::string& room) {
        Greet(peer);
        Message join;
        join.kind = MsgKind::JoinRoom;
        join.text = room;
        Send(peer, join);
    }
    // What peer 9, in the lobby, is sent when it asks: "room:players:map ... | online".
    std::string Listed() {
        out.Take(kObserver);
        Message ask;
        ask.kind = MsgKind::ListRooms;
        Send(kObserver, ask);
        // Lists are rate limited per peer: a second later the budget is full again.
        clock += 1;
        core->Tick();
        std::string text;
        for (const Message& m : out.Take(kObserver)) {
            if (m.kind != MsgKind::RoomList) continue;
            text.clear();
            for (const Value& v : m.values) {
                const ValueTable* t = v.GetTable();
                if (!t) continue;
                auto field = [&](const char* key) { return Lookup(*t, key).value_or(Value()); };
                const Value p = field("p");  // held: the table lives inside the value
                const ValueTable* props = p.GetTable();
                std::string map =
                    props ? Lookup(*props, "MapName").value_or(Value("")).AsString() : "";
                if (props && Lookup(*props, "Secret")) map += "+secret";
                text += field("name").AsString() + ":" +
                        std::to_string(field("players").AsInt(-1)) + ":" + map + " ";
            }
            text += "| " + std::to_string(m.code);
        }
        return text;
    }
    static constexpr PeerId kObserver = 9;
};

TEST_F(RelayLobbyListTest, EveryChangeOfARoomOrOfThePeersReachesTheNextList) {
    Greet(kObserver);
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* listed;
    };
    Message malformed;
    const Step steps[] = {
        {"two rooms, in creation order",
         [&] {
             Create(1, "b-first", "Dust2");
             Create(2, "a-second", "Polo");
         },
         "b-first:1:Dust2 a-second:1:Polo | 3"},
        {"a player joins", [&] { Join(3, "b-first"); }, "b-first:2:Dust2 a-second:1:Polo | 4"},
        {"a lobby-visible property changes",
         [&] {
             Message write;
             write.kind = MsgKind::SetProperties;
             write.table = {{"MapName", Value("Sonic")}};
             Send(3, write);
         },
         "b-first:2:Sonic a-second:1:Polo | 4"},
        {"a player leaves",
         [&] {
             Message leave;
             leave.kind = MsgKind::LeaveRoom;
             Send(1, leave);
         },
         "b-first:1:Sonic a-second:1:Polo | 4"},
        {"a room's last player disconnects", [&] { core->OnDisconnect(2); }, "b-first:1:Sonic | 3"},
        {"a room of the same name comes back, last", [&] { Create(4, "a-second", "Dust2"); },
         "b-first:1:Sonic a-second:1:Dust2 | 4"},
        {"a kicked peer leaves the count and its room",
         [&] {
             std::vector<uint8_t> junk = {0xff, 0xff, 0xff};
             core->OnReceive(3, junk.data(), junk.size());
         },
         "a-second:1:Dust2 | 3"},
        {"a peer that never said hello is not online", [&] { core->OnConnect(5); },
         "a-second:1:Dust2 | 3"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(Listed(), step.listed);
    }
    EXPECT_TRUE(Kicked(3));
}

}  // namespace
}  // namespace sf::test
