// The reach of an explosion (see ExplosionZone.h).
#include "weapons/ExplosionZone.h"

#include <set>

#include "platform/engine/Node.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "player/PlayerNetwork.h"

std::vector<sf::Ref<sf::Collider>> CollidersWithin(sf::Vec3 at, float radius) {
    std::vector<sf::Ref<sf::Collider>> found;
    // Kept as references, not raw pointers, because the caller goes on using the list while damage
    // is being dealt.
    for (sf::Collider* c : sf::Physics::OverlapSphere(at, radius))
        found.push_back(c);
    return found;
}

void ForEachVictim(const std::vector<sf::Ref<sf::Collider>>& zone,
                   const std::function<bool(const sf::Node&)>& isBot,
                   const std::function<void(PlayerNetwork&)>& onPlayer,
                   const std::function<void(sf::Node&)>& onBot) {
    // Holds players and bot nodes alike; insert reports true only the first time, so further
    // colliders of one victim are passed over.
    std::set<const sf::Object*> done;
    for (const sf::Ref<sf::Collider>& ref : zone) {
        sf::Collider* c = ref.Get();
        if (!c) continue;
        sf::Node& n = *c->node();
        // Searching upwards lets colliders on child nodes lead to the same player. This test comes
        // first, so a node under a player is never treated as a bot.
        if (PlayerNetwork* player = n.GetComponentInParent<PlayerNetwork>()) {
            if (done.insert(player).second) onPlayer(*player);
        } else if (isBot(n) && done.insert(&n).second) {
            onBot(n);
        }
    }
}
