// The match controller's clips, named as its sound fields name them ("death") and read from
// the content's sounds folder once per device; an absent or unreadable clip is logged once and
// stays silent.
#pragma once

#include <memory>
#include <string>

namespace sf {
class AudioClip;
class Context;
}  // namespace sf

std::shared_ptr<sf::AudioClip> MatchClip(sf::Context& context, const std::string& name);
