// Builder of the "_RoomController" template (see RoomControllerTemplate.h).
#include "match/RoomControllerTemplate.h"

#include "match/BuyMenu.h"
#include "match/MultiplayerChat.h"
#include "match/RoomController.h"
#include "match/Scoreboard.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/net/NetworkIdentity.h"

void RegisterRoomControllerTemplate() {
    sf::Templates::RegisterGlobal(kRoomControllerTemplate, [](sf::Context& context) {
        sf::Node* root = context.world.CreateNode(kRoomControllerTemplate);
        root->AddComponent<sf::NetworkIdentity>();
        // Siblings first, so the controller finds them all when it starts. The HUD, the options
        // window and the texts belong to modules above the match: the lobby's hand-over adds
        // them (ConnectMenu).
        root->AddComponent<MultiplayerChat>();
        root->AddComponent<Scoreboard>();
        root->AddComponent<BuyMenu>();
        auto* rc = root->AddComponent<RoomController>();
        WireRoomControllerSounds(context, *rc);
        return root;
    });
}

void WireRoomControllerSounds(sf::Context& context, RoomController& rc) {
    // Clips by their names in the content's sounds folder (see AnnouncerSounds.h). The controller's
    // own source plays the cash and purchase sounds; the announcer has one of its own, heard
    // everywhere alike.
    sf::Node* root = rc.node();
    if (!root->GetComponent<sf::AudioSource>()) root->AddComponent<sf::AudioSource>();
    sf::Node* announcer = context.world.CreateNode("VexmoorX", root);
    announcer->AddComponent<sf::AudioSource>();
    rc.VexmoorX = announcer;

    rc.buySound = "ui_buy";
    rc.cashRegisterSound = "cash_register";
    rc.ctWin = "say_counter_win";
    rc.tWin = "say_terorist_win";
    rc.headShot = "say_headshot";
    rc.killingSpree = "say_killing_spree";
    rc.DoubleKill = "say_double_kill";
    rc.Hattrick = "say_hattrick";
    rc.Unstoppable = "say_unstoppable";
    rc.MonsterKill = "say_monster_kill";
    rc.MegaKill = "say_mega_kill";
    rc.UltraKill = "say_ultra_kill";
    rc.GodLike = "say_godlike";
    rc.KillNormalDie = "death";
    rc.bombDisarm = "clip_in";  // taking a grenade from a pick-up spot
    rc.Diffuse = "say_bomb_defused";
    rc.DiffuseTake = "bomb_defuse";
}
