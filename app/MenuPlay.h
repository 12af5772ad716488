// Where the main menu hands over to the lobby: the Play button's action. Until the lobby's
// own windows exist it goes straight to quick play through the lobby's join-or-create, with
// the stored profile name, into team 1 of the room "Sitefall" on the first map.
#pragma once

#include <string>

namespace sf {
class Context;
}

namespace sf::app {

// True when the lobby's own windows took over (they show their own progress).
bool PlayFromMenu(Context& ctx);
// Why the last Play did not reach a match; empty while it is on its way or when it did.
std::string MenuPlayFailure(Context& ctx);
// Forgets the last failure once the menu has shown it.
void ClearMenuPlayFailure(Context& ctx);

}  // namespace sf::app
