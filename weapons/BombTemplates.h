// The planted bomb ("C4n") and the dropped bomb box ("C4Box") templates. Every client makes
// its own copy of the planted bomb; its set-up gives it the fixed network id 166.
#pragma once

namespace sf {
class Context;
class Node;
}  // namespace sf

inline constexpr const char* kPlantedBombTemplate = "C4n";
inline constexpr const char* kDroppedBombTemplate = "C4Box";
// Layer of the dropped box's body: the movement controller switches its collisions with the
// players' layer off, so a soldier walks through the box and picks it up by its zone.
inline constexpr int kDroppedBombLayer = 8;

// Registers both templates process-wide; safe to call more than once.
void RegisterBombTemplates();
sf::Node* BuildPlantedBomb(sf::Context& context);
sf::Node* BuildDroppedBomb(sf::Context& context);
