// Builder of the "_RoomController" template (see RoomControllerTemplate.h).
#include "match/RoomControllerTemplate.h"

#include "hud/RoomUI.h"
#include "match/BuyMenu.h"
#include "match/MultiplayerChat.h"
#include "match/RoomController.h"
#include "match/Scoreboard.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/net/NetworkIdentity.h"
#include "settings/OptionsSettings.h"
#include "settings/xmlReader.h"

void RegisterRoomControllerTemplate() {
    sf::Templates::RegisterGlobal(kRoomControllerTemplate, [](sf::Context& context) {
        sf::Node* root = context.world.CreateNode(kRoomControllerTemplate);
        root->AddComponent<sf::NetworkIdentity>();
        // Siblings first, so the controller finds them all when it starts.
        root->AddComponent<xmlReader>();
        root->AddComponent<RoomUI>();
        root->AddComponent<MultiplayerChat>();
        root->AddComponent<Scoreboard>();
        root->AddComponent<BuyMenu>();
        root->AddComponent<OptionsSettings>();
        auto* rc = root->AddComponent<RoomController>();
        WireRoomControllerSounds(context, *rc);
        return root;
    });
}

void WireRoomControllerSounds(sf::Context& context, RoomController& rc) {
    // The controller's own source plays the cash and purchase sounds; the announcer has one of
    // its own, heard everywhere alike.
    sf::Node* root = rc.node();
    if (!root->GetComponent<sf::AudioSource>()) root->AddComponent<sf::AudioSource>();
    sf::Node* announcer = context.world.CreateNode("VexmoorX", root);
    announcer->AddComponent<sf::AudioSource>();
    rc.VexmoorX = announcer;

    rc.buySound = "sounds/ui_buy.wav";
    rc.cashRegisterSound = "sounds/cash_register.wav";
    rc.ctWin = "sounds/say_counter_win.wav";
    rc.tWin = "sounds/say_terorist_win.wav";
    rc.headShot = "sounds/say_headshot.wav";
    rc.killingSpree = "sounds/say_killing_spree.wav";
    rc.DoubleKill = "sounds/say_double_kill.wav";
    rc.Hattrick = "sounds/say_hattrick.wav";
    rc.Unstoppable = "sounds/say_unstoppable.wav";
    rc.MonsterKill = "sounds/say_monster_kill.wav";
    rc.MegaKill = "sounds/say_mega_kill.wav";
    rc.UltraKill = "sounds/say_ultra_kill.wav";
    rc.GodLike = "sounds/say_godlike.wav";
    rc.KillNormalDie = "sounds/death.wav";
    rc.bombDisarm = "sounds/clip_in.wav";  // taking a grenade from a pick-up spot
    rc.Diffuse = "sounds/say_bomb_defused.wav";
    rc.DiffuseTake = "sounds/bomb_defuse.wav";
}
