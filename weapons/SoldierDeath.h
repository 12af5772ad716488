// The soldier's death falls and hit clips, added to a body's clip player by the player template.
#pragma once

namespace sf {
class Context;
class Node;
}  // namespace sf

// Adds "die1".."die3", "HeadFalls" and "crouchDie" (each plays once) to the soldier's clips.
void AddSoldierDeathClips(sf::Context& context, sf::Node* soldier);
