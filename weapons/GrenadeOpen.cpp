// The spot's refill countdown (see GrenadeOpen.h).
#include "weapons/GrenadeOpen.h"

#include "platform/engine/Node.h"
#include "platform/engine/Time.h"

void GrenadeOpen::FixedUpdate() {
    if (upGrenade) return;
    timeLeftShow -= time().fixedDeltaTime();
    if (timeLeftShow >= 0) return;
    upGrenade = true;
    if (sf::Node* grenade = GrenadeDownMe.Get()) grenade->SetActive(true);
    // Rewound at the refill because the pick-up only clears upGrenade and counts on a full wait
    // standing here.
    timeLeftShow = kRefillSeconds;
}
