// The player object template ("Player"), built in code: the capsule body with its network,
// movement and look components, the first-person sets and third-person bodies of both teams,
// the team markers, the worn bomb, the spectator anchor, the name label, the sound-source
// nodes and the hit boxes.
#pragma once

namespace sf {
class Context;
class Node;
}  // namespace sf

inline constexpr const char* kPlayerTemplateName = "Player";

// Registers the template process-wide (once; later calls do nothing).
void RegisterPlayerTemplate();
// Builds one copy; the template's builder.
sf::Node* BuildPlayer(sf::Context& context);
