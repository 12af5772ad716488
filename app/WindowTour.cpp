// The scripted walk through the match's windows (see WindowTour.h).
#include "app/WindowTour.h"

#include <string>

#include "app/KeptComponent.h"
#include "core/GameSettings.h"
#include "match/BuyMenu.h"
#include "match/RoomController.h"
#include "match/Scoreboard.h"
#include "platform/engine/Context.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "player/PlayerNetwork.h"
#include "weapons/FPSWeapon.h"
#include "weapons/PlayerWeapons.h"

namespace {

// Enough for any rifle: the tour is about the windows, not the economy.
constexpr int kTourCash = 16000;

// Yields the node name of the selected weapon, or the word "nothing" when there is no loadout or
// no selected weapon. Update compares against that exact word to tell whether the player is in
// play, so the two must change together.
std::string InHand(const BuyMenu& menu) {
    PlayerWeapons* loadout = menu.LocalLoadout();
    FPSWeapon* weapon = loadout ? loadout->currentSelectedWeapon.Get() : nullptr;
    return weapon ? weapon->node()->name : "nothing";
}

}  // namespace

void AddWindowTour(sf::Context& context) {
    sf::app::AddKeptComponent<WindowTour>(context, "WindowTour");
}

void WindowTour::Update() {
    // Looked up again on each frame instead of being kept, so a controller that is gone simply
    // makes the tour wait.
    RoomController* rc = GameSettings::Get().rc.Get();
    BuyMenu* menu = rc ? rc->bm.Get() : nullptr;
    Scoreboard* board = rc ? rc->sb.Get() : nullptr;
    // The steps up to the team switch need the player in the match; after it the player
    // waits for the next round in a bomb game.
    if (!menu || !board || step_ > 5) return;
    // While this holds, waited_ does not advance, so steps 0 to 4 count only time in which the
    // player has a weapon in hand. Step 5 skips the test.
    if (step_ <= 4 && (!menu->LocalLoadout() || InHand(*menu) == "nothing")) return;
    waited_ += time().deltaTime();
    if (waited_ < stepSeconds) return;
    // Any time beyond stepSeconds is dropped, not carried over, so a slow frame cannot run two
    // steps close together.
    waited_ = 0;
    sf::Log& out = log();
    out.Info("window tour: step " + std::to_string(step_) + " at frame " +
             std::to_string(time().frameCount()));
    // step_ moves on before the case body runs, so each step happens once: a purchase that fails
    // in step 1 is logged and not tried again. After step 5 the value is 6, which ends the tour at
    // the guard above.
    switch (step_++) {
        case 0:
            rc->totalCash = kTourCash;
            rc->showScoreBoard = false;
            rc->OpenBuyMenu();
            menu->buySection = BuySection::Primary;
            out.Info("window tour: the buy menu is open on the rifles, " + InHand(*menu) +
                     " in hand");
            break;
        case 1: {
            auto rows = menu->SectionRows(BuySection::Primary);
            bool bought = !rows.empty() && menu->Buy(rows.front());
            out.Info(std::string("window tour: ") + (bought ? "bought " : "could not buy ") +
                     (rows.empty() ? "a rifle" : rows.front().name));
            break;
        }
        case 2:
            rc->OpenBuyMenu();
            menu->buySection = BuySection::Primary;
            out.Info("window tour: " + InHand(*menu) + " in hand; the buy menu shows it owned");
            break;
        case 3:
            out.Info("window tour: the scoreboard opens");
            board->ShowFirst = 1;
            if (!rc->showScoreBoard) rc->ShowScoreboard();
            break;
        case 4: {
            // Team 1 gives 2; whatever else ourTeam holds gives 1.
            int other = GameSettings::Get().ourTeam == 1 ? 2 : 1;
            bool open = board->TeamAvailable(other);
            out.Info("window tour: team " + std::to_string(other) +
                     (open ? " is open, switching" : " is closed"));
            if (open) board->ChooseTeam(other);
            break;
        }
        case 5:
            board->ShowFirst = 1;
            if (!rc->showScoreBoard) rc->ShowScoreboard();
            out.Info("window tour: now in team " + std::to_string(GameSettings::Get().ourTeam));
            break;
        default:
            break;
    }
}
