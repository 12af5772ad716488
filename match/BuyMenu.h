// The buy menu: during the buy time the local player spends match cash on pistols, rifles and
// machine guns, shotguns, sniper rifles, grenades and flashbangs. The menu keeps copies of the
// loadout lists in catalogue order with a choice per list; the entry the loadout owns costs
// nothing and shows as owned. A purchase pays the price, records the choice and, a moment later,
// writes it into the loadout and takes the weapon in hand. Every player object's set-up calls
// ReStart, so that a survivor starts the next round with the primary bought before.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/gui/GuiStyle.h"
#include "weapons/WeaponSet.h"

namespace sf {
class AudioClip;
class AudioSource;
class Texture;
}  // namespace sf
class RoomController;
class PlayerNetwork;
class PlayerWeapons;

enum class BuySection : int { Primary, Secondary, Special, Sniper, ShotGuns, HalfPrimary };

// Purchase types, as the cash rules count them.
enum BuyType : int { BuyPrimary = 1, BuySecondary, BuySpecial, BuyGrenade, BuyFlash };

// One item row of a section, as the window draws it.
struct BuyRow {
    int type = 0;      // BuyType
    int position = 0;  // catalogue position in the list of `type`
    int row = 0;       // row in the window, from the top
    bool owned = false;
    bool affordable = false;  // the cash covers the price
    int price = 0;
    std::string name;
    std::shared_ptr<sf::Texture> preview;
};

class BuyMenu : public sf::Component {
public:
    // Slot number to take in hand after the next apply.
    int lastSelectedWeapon = 1;
    BuySection buySection = BuySection::Secondary;
    std::shared_ptr<sf::AudioClip> ClickSong;
    sf::Ref<sf::AudioSource> scoreAudioSource;
    sf::Ref<RoomController> rc;
    // The texts (TextTable) on the controller's node.
    sf::Ref<sf::Component> xml;
    std::string languagesPrefsName = "SelectedLanguages";
    // The menu's copies of the loadout lists, in catalogue order.
    std::vector<WeaponSet> primaryWeaponsTmp, secondaryWeaponsTmp, specialWeaponsTmp, grenadeTmp,
        flashTmp;
    // The chosen position in each list.
    int selectedPrimary = 0, selectedSecondary = 0, selectedSpecial = 0, selectedGrenade = 0,
        selectedFlash = 0, selectedC4 = 0;
    // The primary choice remembered across a re-synchronisation.
    int selectedPrimary2 = 0;
    std::string selectedWeaponName;

    // Window geometry on the 1000 x 461 screen.
    static constexpr float kWidth = 440, kHeight = 420;

    void Awake() override;
    void Start() override;
    void OnGUI() override;

    // A player object has been set up: for the local player's own object the lists are built
    // anew from its loadout, the remembered primary carried over and applied; for another
    // player's object the local loadout and the weapon in hand stay as they are.
    void ReStart(PlayerNetwork* setUp);
    // Prices a list: the entry at `chosen`, and any entry without a cost, is free.
    static void ObfuscateWeaponCost(std::vector<WeaponSet>& list, int chosen);
    // The price of the chosen entry: type 1 primary, 2 secondary, 3 special, 4 grenade,
    // 5 flashbang; -1 for any other type. A choice outside its list costs nothing.
    int GetWeaponCost(int type) const;
    // Write the choices into the local loadout; the first also takes `lastSelectedWeapon`.
    void ApplySelectedWeapons();
    void ApplySelectedWeaponsGrenades();
    // Forgets the menu choices (the local player died).
    void ResetSelectedWeapons();
    // The grenade and flashbang choices follow the loadout, which a throw or a pick-up spot
    // changes behind the menu's back; a purchase still waiting for its apply keeps its choice.
    void KeepThrowablesInStep();

    // The item rows of a section; none without a local player.
    std::vector<BuyRow> SectionRows(BuySection section) const;
    // A click on a row: buys it when the cash covers it. Whether it was bought.
    bool Buy(const BuyRow& row);

    // The window and the rows of the section shown.
    void BuyMenuWindow(int id);
    void ShowWeaponItems(BuySection section);

    // The local player's loadout, or nullptr.
    PlayerWeapons* LocalLoadout() const;

private:
    std::vector<WeaponSet>* ListOf(int type);
    const std::vector<WeaponSet>* ListOf(int type) const;
    int* ChoiceOf(int type);
    // Copies the local loadout's lists and owned entries; `primary` overrides the primary.
    void BuildLists(PlayerWeapons& loadout, int primary);
    // Every list priced with the loadout's owned entries free.
    void PriceLists();
    void Click();
    std::string Text(const std::string& key) const;
    int Cash() const;
    // A grenade or flashbang purchase waits for its apply.
    bool throwablesPending_ = false;
    // Styles of the item rows, kept from pass to pass.
    sf::GuiStyle priceStyle_, nameStyle_, rowStyle_;
};
