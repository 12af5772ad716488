// The pick-up at a grenade spot (see GrenadeSpot.h).
#include "weapons/GrenadeSpot.h"

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "player/PlayerNetwork.h"
#include "weapons/GrenadeOpen.h"
#include "weapons/GrenadeSpotHost.h"
#include "weapons/PlayerWeapons.h"

namespace {
// `selectedGrenade` of a player who owns the grenade.
constexpr int kOwnedGrenade = 1;
}  // namespace

void GrenadeSpot::Start() {
    if (GrenadeOpen* open = go.Get()) open->upGrenade = true;
}

void GrenadeSpot::SetInside(bool inside) {
    // FixedUpdate calls this at every physics step; the host hears only of a change, on entering
    // and on leaving.
    if (inside == isInside) return;
    isInside = inside;
    if (GrenadeSpotHost* host = GrenadeSpotHost::Registered(context()))
        host->SetAtGrenadeSpot(inside);
}

void GrenadeSpot::FixedUpdate() {
    GrenadeSpotHost* host = GrenadeSpotHost::Registered(context());
    PlayerNetwork* player = host ? host->GrenadeSpotPlayer() : nullptr;
    // Without a local player the spot also reports "left", so the host's flag does not stay set
    // after the player object is gone.
    if (!player) {
        distance = -1;
        SetInside(false);
        return;
    }
    sf::Node* here = thisT ? thisT.Get() : node();
    distance = sf::Vec3::Distance(here->position(), player->node()->position());
    // Both bounds are strict: with the default limit of 2, a player at 1.9 units is inside and one
    // at exactly 2 is not.
    SetInside(distance > 0 && distance < distanceToBuyLimit);
    GrenadeOpen* open = go.Get();
    // Checked at every step and not just on entry, so a player already standing here receives the
    // grenade as soon as the refill brings it.
    if (isInside && open && open->upGrenade) GiveGrenade(*player);
}

void GrenadeSpot::GiveGrenade(PlayerNetwork& player) {
    PlayerWeapons* weapons = player.playerWeapons.Get();
    // A player who already has the grenade leaves it for somebody else.
    if (!weapons || weapons->selectedGrenade == kOwnedGrenade) return;
    weapons->selectedGrenade = kOwnedGrenade;
    // The constant serves as the "owned" value and as the index of the grenade's entry, so the
    // list needs at least two entries before it is read.
    if (static_cast<int>(weapons->Grenade.size()) > kOwnedGrenade) {
        WeaponSet& entry = weapons->Grenade[kOwnedGrenade];
        if (entry.bulletsPerClip == 0) entry.bulletsPerClip = 1;
    }
    if (GrenadeSpotHost* host = GrenadeSpotHost::Registered(context())) host->GrenadeTakenAtSpot();
    // Clearing the flag is what starts GrenadeOpen's countdown.
    if (GrenadeOpen* open = go.Get()) open->upGrenade = false;
    if (sf::Node* grenade = sgr.Get()) grenade->SetActive(false);
}
