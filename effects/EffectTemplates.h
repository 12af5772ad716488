// The effect templates: what a shot, a bomb or a grenade leaves in the world. Each faces along
// its node's forward axis (impacts: the surface normal), removes itself when done, and is
// made by name through the templates (RegisterEffectTemplates at start-up).
#pragma once

#include <string>
#include <vector>

namespace sf {
class Context;
class Node;
}  // namespace sf

inline constexpr const char* kImpactDustTemplate = "ImpactDust";    // dust and a bullet hole
inline constexpr const char* kImpactMetalTemplate = "ImpactMetal";  // sparks and a bullet hole
inline constexpr const char* kImpactBloodTemplate = "ImpactBlood";
inline constexpr const char* kBulletHoleTemplate = "BulletHole";  // fades after a while
inline constexpr const char* kCasingTemplate = "Casing";
inline constexpr const char* kShellCasingTemplate = "ShellCasing";  // the shotguns' hulls
inline constexpr const char* kMuzzleFlashTemplate = "MuzzleFlash";
inline constexpr const char* kSmokePuffTemplate = "SmokePuff";
// The names the bomb and the grenades already carry as their effect.
inline constexpr const char* kBombExplosionTemplate = "C4Explosion";
inline constexpr const char* kGrenadeExplosionTemplate = "GrenadeExplosion";
inline constexpr const char* kFlashExplosionTemplate = "FlashExplosion";

const std::vector<std::string>& EffectTemplateNames();
void RegisterEffectTemplates();

// A muzzle flash for a weapon's "Muzzle" node: a star of unlit quads, hidden until the weapon
// shows it for a shot. Its renderers are the node's "Flash..." children.
sf::Node* BuildMuzzleFlash(sf::Context& context, const std::string& name, sf::Node* parent);
