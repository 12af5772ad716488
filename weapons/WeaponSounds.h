// Sounds of the weapons and the bomb by content path ("sounds/bomb_beep.wav"), decoded once per
// device and shared; an absent or unreadable file is logged once and stays silent (nullptr).
#pragma once

#include <memory>
#include <string>

namespace sf {
class AudioClip;
class Context;
}  // namespace sf

std::shared_ptr<sf::AudioClip> WeaponSound(sf::Context& ctx, const std::string& file);
