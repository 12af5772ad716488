// The match controller's notice and kill feeds (adding, capping and ageing lines, the kill
// report) and the published round-trip time.
#include <algorithm>
#include <cmath>

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "match/RoomController.h"
#include "platform/engine/Context.h"
#include "platform/engine/Time.h"
#include "platform/net/NetworkClient.h"

namespace {

// Feed texts come from peers: keep them to a size a feed line can show.
constexpr size_t kMaxFeedText = 128;

// Text of up to 128 bytes passes unchanged. If a two-byte character fills bytes 127 and 128, byte
// 128 is a continuation byte, so the cut steps back to 127 and drops the whole character.
std::string CapText(std::string text) {
    if (text.size() <= kMaxFeedText) return text;
    size_t cut = kMaxFeedText;
    // Never cut inside a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text.resize(cut);
    return text;
}

// Any code other than the two teams gets the HUD colour, so an unknown code from a peer still
// yields a usable line.
sf::Color ColorOfCode(int code) {
    const GameSettings& gs = GameSettings::Get();
    if (code == TeamA) return gs.teamAColor;
    if (code == TeamB) return gs.teamBColor;
    return gs.HUDColor;
}

}  // namespace

// Publishes the round trip as a player property in whole milliseconds: 0.0456 s becomes 46.
// Nothing is sent before there is a local player to attach it to.
void RoomController::RefreshPing() {
    sf::NetworkClient* net = Net();
    if (!net || !net->localPlayer()) return;
    net->SetPlayerProperties(
        net->localNumber(),
        {{net::Ping, static_cast<int32_t>(std::lround(net->roundTripTime() * 1000))}});
}

// Both feeds are filled here, so the text cap and the line limit hold whether a line was made
// locally or came from a peer.
void RoomController::AddReport(std::vector<ActionReport>& feed, int limit, std::string leftText,
                               std::string middleText, std::string rightText, int leftColorRef,
                               int rightColorRef) {
    ActionReport report;
    report.leftText = CapText(std::move(leftText));
    report.middleText = CapText(std::move(middleText));
    report.rightText = CapText(std::move(rightText));
    report.leftTextColor = ColorOfCode(leftColorRef);
    report.rightTextColor = ColorOfCode(rightColorRef);
    report.timer = 15;
    feed.push_back(std::move(report));
    // The oldest line is at the front and goes first: with a limit of 3, a fourth line pushes out
    // the first. Raising a negative limit to 0 matters, because otherwise the loop would go on to
    // erase from an empty feed.
    while (static_cast<int>(feed.size()) > std::max(limit, 0))
        feed.erase(feed.begin());
}

void RoomController::PostActivityRemote(std::string leftText, std::string middleText,
                                        std::string rightText, int leftColorRef,
                                        int rightColorRef) {
    GameSettings& gs = GameSettings::Get();
    AddReport(actionReports, gs.actionReportsLimit, std::move(leftText), std::move(middleText),
              std::move(rightText), leftColorRef, rightColorRef);
    // Raised after the feed has changed, to mark the notice feed as having new content; the kill
    // feed has its own flag.
    gs.updateActionReports = true;
}

void RoomController::PostActivityRemoteWeapons(std::string leftText, std::string middleText,
                                               std::string rightText, int leftColorRef,
                                               int rightColorRef) {
    GameSettings& gs = GameSettings::Get();
    AddReport(actionWeaponsReports, gs.actionWeaponReportsLimit, std::move(leftText),
              std::move(middleText), std::move(rightText), leftColorRef, rightColorRef);
    gs.updateWeaponActionReports = true;
}

// The name must equal the sender's nickname exactly, and a sender who is no longer found counts as
// a mismatch.
bool RoomController::FromNamedSender(const std::string& name, const sf::CallInfo& call) const {
    if (call.sender == 0) return true;  // our own, not through the relay
    sf::NetworkClient* net = Net();
    const sf::NetPlayer* sender = net ? net->FindPlayer(call.sender) : nullptr;
    return sender && name == sender->nickname;
}

void RoomController::PostActivityRemoteRpc(std::string leftText, std::string middleText,
                                           std::string rightText, int leftColorRef,
                                           int rightColorRef, const sf::CallInfo& call) {
    // A team notice begins with the nickname of the player who changed team: the sender.
    sf::NetworkClient* net = Net();
    const sf::NetPlayer* sender = net ? net->FindPlayer(call.sender) : nullptr;
    // This is a prefix test on the middle text: a sender called "Bob" may post "Bob joined", but
    // not "Ann joined". A text shorter than the nickname fails, and so does an unknown sender;
    // number 0 marks a local call and skips the test.
    if (call.sender != 0 &&
        (!sender || middleText.compare(0, sender->nickname.size(), sender->nickname) != 0)) {
        log().Warning("RoomController: a notice not about its sender " +
                      std::to_string(call.sender) + " dropped");
        return;
    }
    PostActivityRemote(std::move(leftText), std::move(middleText), std::move(rightText),
                       leftColorRef, rightColorRef);
}

void RoomController::PostActivityRemoteWeaponsRpc(std::string leftText, std::string middleText,
                                                  std::string rightText, int leftColorRef,
                                                  int rightColorRef, const sf::CallInfo& call) {
    // A kill line names its killer first, and only the killer's client reports it.
    if (!FromNamedSender(leftText, call)) {
        log().Warning("RoomController: a kill line not from its killer " +
                      std::to_string(call.sender) + " dropped");
        return;
    }
    PostActivityRemoteWeapons(std::move(leftText), std::move(middleText), std::move(rightText),
                              leftColorRef, rightColorRef);
}

// The arguments follow the parameter order of PostActivityRemoteWeaponsRpc: killer, weapon,
// victim, then their teams as colour codes. The local nickname has to come first, since receivers
// drop the line if it differs from the sender's.
void RoomController::ReportKill(const std::string& killedName, const std::string& weaponName,
                                int killedTeam) {
    if (sf::NetworkClient* net = Net())
        net->Rpc(net::RoomControllerViewId, net::PostActivityRemoteWeapons, sf::RpcTarget::All,
                 {LocalNickname(), weaponName, killedName, ourTeam, killedTeam});
}

// Lines expire in the same call that brings their timer to 0 or below: 0.01 s left and a frame of
// 0.016 s removes the line at once. The flag is only raised here, never cleared, so a change
// marked earlier by a new line is kept.
void RoomController::AgeFeed(std::vector<ActionReport>& feed, bool& changedFlag) {
    float dt = time().deltaTime();
    size_t before = feed.size();
    for (ActionReport& r : feed)
        if (r.timer > 0) r.timer -= dt;
    std::erase_if(feed, [](const ActionReport& r) { return r.timer <= 0; });
    if (feed.size() != before) changedFlag = true;
}
