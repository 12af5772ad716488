// The thrown grenade and flashbang templates. The throw copies the grenade under the name
// "Grenade" followed by the thrower's team, so "Grenade1" and "Grenade2" are registered too and
// their copies ("Grenade1(Clone)", "Grenade2(Clone)") carry the team the damage rule spares.
#pragma once

#include <string>

namespace sf {
class Context;
class Node;
}  // namespace sf

inline constexpr const char* kGrenadeTemplate = "Grenade";
inline constexpr const char* kFlashBangTemplate = "FlashBang";
// Layer of thrown objects; each one's behaviour switches its collisions with a layer off.
inline constexpr int kThrownLayer = 11;
// Layers a flying flashbang and grenade pass through: each switches its collisions with the
// thrown layer off while it flies.
inline constexpr int kFlashLayer = 9;
inline constexpr int kGrenadeLayer = 10;

// "Grenade" + team: the name the throw copies for a thrower of team 1 or 2.
std::string GrenadeTemplateFor(int team);

// Registers "Grenade", "Grenade1", "Grenade2" and "FlashBang"; safe to call more than once.
void RegisterGrenadeTemplates();
sf::Node* BuildGrenade(sf::Context& context, const std::string& name);
sf::Node* BuildFlashBang(sf::Context& context);
