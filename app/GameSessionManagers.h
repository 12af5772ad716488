// The meta game's managers for the whole run: the save manager and the managers whose slices
// it reads and writes (adverts, audio, cases, currency), with the rarity and inventory
// managers beside them, on one node kept across scene loads. Their home is the menu scene;
// until that exists, the game's start-up places them.
#pragma once

namespace sf {
class Context;
class Node;
}  // namespace sf

namespace sf::app {

// Reads the catalogue and creates the managers in the current scene; the save manager reads
// (or creates) save.dat when it starts. Without a readable catalogue the managers run on an
// empty one and no save manager is made: a case list read against no catalogue would drop
// every owned skin at the next write.
Node* AddMetaGameManagers(Context& context);

}  // namespace sf::app
