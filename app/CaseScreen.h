// Scene 3, the case screen: the case shop, the reel, the result panel and the inventory, with
// a bar along the top (back to the menu, the shop and inventory tabs, the balance).
#pragma once

namespace sf {
class Context;
}

namespace sf::app {

// The screen switcher's screens: 1 case list, 2 inspect case, 3 preview skins, 4 inspect
// skin, 5 inventory, 6 inspect owned skin, 9 reel, 10 result; 0, 7 and 8 are empty.
void BuildCaseScreen(Context& ctx);
// The card templates of the shop, the inventory and the reel, registered on the context.
void RegisterCaseCards(Context& ctx);

}  // namespace sf::app
