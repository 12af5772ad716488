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
        // The announcer: kill words, the death sound, round results.
        sf::Node* announcer = context.world.CreateNode("Announcer", root);
        announcer->AddComponent<sf::AudioSource>();
        rc->VexmoorX = announcer;
        rc->KillNormalDie = "death";
        return root;
    });
}
