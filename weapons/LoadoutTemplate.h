// Fills a player's loadout from the team's weapon table: a view model with its clips, flash and
// casing point under the first-person holder, and the third-person model in the soldier's hand,
// for every entry of the six lists. Both copies of a player build the same lists, so a global
// weapon index means the same weapon on every client.
#pragma once

namespace sf {
class Context;
class Node;
}  // namespace sf
class PlayerWeapons;
class SoldierAnimation;

// Puts the soldier's weapon-set fire clips on the body's clip player (shared per device).
void AddSoldierFireClips(sf::Context& context, sf::Node* soldier, SoldierAnimation& animation);

// `holder` is the first-person weapon holder under the camera, `soldier` the team's body model.
// Returns false (and logs) when the table cannot be read; the lists stay empty then.
bool BuildLoadout(sf::Context& context, PlayerWeapons& weapons, sf::Node* holder, sf::Node* soldier,
                  int team);
