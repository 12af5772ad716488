// The buy menu's lists, prices, purchases and the loadout they are written into (see
// BuyMenu.h). The window itself is in BuyMenuWindow.cpp.
#include "match/BuyMenu.h"

#include "core/GameSettings.h"
#include "core/TextTable.h"
#include "match/AnnouncerSounds.h"
#include "match/RoomController.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "player/PlayerNetwork.h"
#include "weapons/FPSWeapon.h"
#include "weapons/PlayerWeapons.h"

namespace {

// Seconds between a purchase and its apply.
constexpr float kApplyDelay = 0.035f;

// The type selects a list through ListOf, position indexes that list, and row is the line within
// the section. Rows count separately from positions: in HalfPrimary, position 11 is row 3.
struct SectionItem {
    int type;
    int position;
    int row;
};

// Catalogue positions each section sells, row by row. Primary positions 0 and 1 stand for
// owning no primary and are never sold, nor is 14 (the other team's rifle). In the equipment
// section the knife fills the first row, owned by everybody.
std::vector<SectionItem> ItemsOf(BuySection section) {
    auto rows = [](int type, std::initializer_list<int> positions) {
        std::vector<SectionItem> items;
        int row = 0;
        for (int p : positions)
            items.push_back({type, p, row++});
        return items;
    };
    switch (section) {
        case BuySection::Secondary:
            return rows(BuySecondary, {0, 1, 2, 3, 4});
        case BuySection::HalfPrimary:
            return rows(BuyPrimary, {2, 3, 4, 11, 15});
        case BuySection::Primary:
            return rows(BuyPrimary, {5, 6, 7, 8});
        case BuySection::ShotGuns:
            return rows(BuyPrimary, {9, 10});
        case BuySection::Sniper:
            return rows(BuyPrimary, {12, 13});
        case BuySection::Special:
            // These rows draw on three different lists, so buying one leaves the choices for the
            // others alone.
            return {{BuySpecial, 0, 0}, {BuyGrenade, 1, 1}, {BuyFlash, 2, 2}};
    }
    return {};
}

bool InList(const std::vector<WeaponSet>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size());
}

// Entries are matched between lists by this node name; an entry without a first-person weapon
// gives an empty one.
std::string ObjectName(const WeaponSet& entry) {
    FPSWeapon* weapon = entry.firstPersonWeapon.Get();
    return weapon ? weapon->node()->name : std::string();
}

// The loadout's index of the entry named like `entry` (the last match wins); `fallback`
// when none is.
int LoadoutIndexOf(const std::vector<WeaponSet>& loadout, const WeaponSet& entry, int fallback) {
    std::string name = ObjectName(entry);
    // Without this return, an entry with no weapon would match any other entry with no weapon,
    // since both names are empty.
    if (name.empty()) return fallback;
    int found = fallback;
    for (int i = 0; i < static_cast<int>(loadout.size()); ++i)
        if (ObjectName(loadout[static_cast<size_t>(i)]) == name) found = i;
    return found;
}

// The loadout owns the entry named like the menu's choice; a choice outside the menu's list
// leaves what it owns.
void ApplyChoice(const std::vector<WeaponSet>& loadout, const std::vector<WeaponSet>& menu,
                 int chosen, int& owned) {
    // The current index doubles as the fallback, so a choice whose name is not in the loadout
    // changes nothing.
    if (InList(menu, chosen))
        owned = LoadoutIndexOf(loadout, menu[static_cast<size_t>(chosen)], owned);
}

}  // namespace

// Buy schedules these two methods by name through Invoke, so the strings here and there must stay
// the same.
void BuyMenu::Awake() {
    Method("ApplySelectedWeapons", &BuyMenu::ApplySelectedWeapons);
    Method("ApplySelectedWeaponsGrenades", &BuyMenu::ApplySelectedWeaponsGrenades);
}

std::vector<WeaponSet>* BuyMenu::ListOf(int type) {
    return const_cast<std::vector<WeaponSet>*>(std::as_const(*this).ListOf(type));
}

// The lists are the menu's own copies of the loadout's, and null means an unknown type. Callers
// that loop from BuyPrimary to BuyFlash dereference the result unchecked, so each type in that
// range needs a case here.
const std::vector<WeaponSet>* BuyMenu::ListOf(int type) const {
    switch (type) {
        case BuyPrimary:
            return &primaryWeaponsTmp;
        case BuySecondary:
            return &secondaryWeaponsTmp;
        case BuySpecial:
            return &specialWeaponsTmp;
        case BuyGrenade:
            return &grenadeTmp;
        case BuyFlash:
            return &flashTmp;
        default:
            return nullptr;
    }
}

int* BuyMenu::ChoiceOf(int type) {
    switch (type) {
        case BuyPrimary:
            return &selectedPrimary;
        case BuySecondary:
            return &selectedSecondary;
        case BuySpecial:
            return &selectedSpecial;
        case BuyGrenade:
            return &selectedGrenade;
        case BuyFlash:
            return &selectedFlash;
        default:
            return nullptr;
    }
}

// Looked up at each use rather than kept, because the player's object can be replaced; null while
// there is no controller, player or loadout.
PlayerWeapons* BuyMenu::LocalLoadout() const {
    PlayerNetwork* player = rc ? rc->ourPlayer.Get() : nullptr;
    return player ? player->playerWeapons.Get() : nullptr;
}

// Without a text table the key itself is shown.
std::string BuyMenu::Text(const std::string& key) const {
    auto* texts = dynamic_cast<const TextTable*>(xml.Get());
    return texts ? texts->Text(key) : key;
}

int BuyMenu::Cash() const {
    return rc ? rc->GetCash() : 0;
}

// References already set are kept, and only the empty ones are filled from this node. If a loadout
// exists, its lists are copied and priced here.
void BuyMenu::Start() {
    if (!rc) rc = node()->GetComponent<RoomController>();
    auto* texts = node()->GetComponent<TextTable>();
    xml = dynamic_cast<sf::Component*>(texts);
    if (texts) texts->SelectLanguage(context().prefs.GetInt(languagesPrefsName, 0));
    if (!scoreAudioSource) scoreAudioSource = node()->GetComponent<sf::AudioSource>();
    if (!ClickSong) ClickSong = MatchClip(context(), "ui_click");
    if (PlayerWeapons* loadout = LocalLoadout()) {
        BuildLists(*loadout, loadout->selectedPrimary);
        // Must follow BuildLists, which sets the choices from the loadout. With all choices at 0,
        // position 0 of each list is then priced as free.
        selectedPrimary = selectedSecondary = selectedSpecial = selectedGrenade = selectedFlash = 0;
        for (int type = BuyPrimary; type <= BuyFlash; ++type)
            ObfuscateWeaponCost(*ListOf(type), 0);
    }
    SetEnabled(false);
}

// Copies the lists, so prices written later do not touch the loadout's entries. The primary is
// passed separately so that ReStart can carry one over; an index outside its list becomes 0.
void BuyMenu::BuildLists(PlayerWeapons& loadout, int primary) {
    primaryWeaponsTmp = loadout.primaryWeapons;
    secondaryWeaponsTmp = loadout.secondaryWeapons;
    specialWeaponsTmp = loadout.specialWeapons;
    grenadeTmp = loadout.Grenade;
    flashTmp = loadout.Flash;
    auto inRange = [](const std::vector<WeaponSet>& list, int index) {
        return InList(list, index) ? index : 0;
    };
    selectedPrimary = inRange(primaryWeaponsTmp, primary);
    selectedSecondary = inRange(secondaryWeaponsTmp, loadout.selectedSecondary);
    selectedSpecial = inRange(specialWeaponsTmp, loadout.selectedSpecial);
    selectedGrenade = inRange(grenadeTmp, loadout.selectedGrenade);
    selectedFlash = inRange(flashTmp, loadout.selectedFlash);
}

// The chosen entry and any with a cost of 0 or less are free. Prices are stored XORed with the
// mask, and the same XOR restores them: with mask 7, a cost of 500 is held as 499, and a free
// entry as 7.
void BuyMenu::ObfuscateWeaponCost(std::vector<WeaponSet>& list, int chosen) {
    const int mask = GameSettings::Get().cnst;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        WeaponSet& entry = list[static_cast<size_t>(i)];
        int price = i == chosen || entry.weaponCost <= 0 ? 0 : entry.weaponCost;
        entry.obfuscatedPrice = price ^ mask;
    }
}

void BuyMenu::PriceLists() {
    PlayerWeapons* loadout = LocalLoadout();
    // What the player holds is free; everything else costs its price, so a weapon bought and
    // then swapped for another is never free to buy back.
    const int owned[] = {loadout ? loadout->selectedPrimary : selectedPrimary,
                         loadout ? loadout->selectedSecondary : selectedSecondary,
                         loadout ? loadout->selectedSpecial : selectedSpecial,
                         loadout ? loadout->selectedGrenade : selectedGrenade,
                         loadout ? loadout->selectedFlash : selectedFlash};
    // The array follows the order of the type constants, which count from 1, hence the minus one.
    // Changing either order would price a list by another list's held weapon.
    for (int type = BuyPrimary; type <= BuyFlash; ++type)
        ObfuscateWeaponCost(*ListOf(type), owned[type - 1]);
}

// Gives the price of the current choice, not of an arbitrary row, so Buy has to set the choice
// before asking. An unknown type returns -1, a choice outside its list 0.
int BuyMenu::GetWeaponCost(int type) const {
    const std::vector<WeaponSet>* list = ListOf(type);
    if (!list) return -1;
    const int chosen[] = {selectedPrimary, selectedSecondary, selectedSpecial, selectedGrenade,
                          selectedFlash};
    int index = chosen[type - 1];
    if (!InList(*list, index)) return 0;
    // Prices are held masked like the cash.
    return (*list)[static_cast<size_t>(index)].obfuscatedPrice ^ GameSettings::Get().cnst;
}

void BuyMenu::ReStart(PlayerNetwork* setUp) {
    // Saved before BuildLists overwrites selectedPrimary.
    selectedPrimary2 = selectedPrimary;
    PlayerWeapons* loadout = LocalLoadout();
    // A non-null loadout implies that rc is set, so the order of these tests protects the access
    // to rc.
    bool own = setUp && loadout && setUp == rc->ourPlayer.Get();
    if (!own) {
        // Another player's object: what the local player holds and has in hand stays.
        PriceLists();
        return;
    }
    // A fresh loadout of our own: the bought primary carries over, when it is one.
    int primary = InList(loadout->primaryWeapons, selectedPrimary2) ? selectedPrimary2 : 0;
    // A throwable purchase still waiting belonged to the former state; clearing the flag lets the
    // menu follow the fresh loadout again.
    throwablesPending_ = false;
    BuildLists(*loadout, primary);
    ApplySelectedWeapons();
    SetEnabled(false);
}

// Copies the loadout's throwables into the menu when they have changed outside it. While a
// purchase waits, the menu is ahead of the loadout: with flash 2 bought and 0 still held, copying
// would undo the paid choice.
void BuyMenu::KeepThrowablesInStep() {
    PlayerWeapons* loadout = LocalLoadout();
    if (!loadout || throwablesPending_) return;
    if (selectedGrenade == loadout->selectedGrenade && selectedFlash == loadout->selectedFlash)
        return;
    selectedGrenade = loadout->selectedGrenade;
    selectedFlash = loadout->selectedFlash;
    PriceLists();
}

// Writes all five choices into the loadout. Throwables are brought in step first, so that applying
// a primary does not restore a grenade the loadout no longer has; the weapon in hand is selected
// last, once the indices are final.
void BuyMenu::ApplySelectedWeapons() {
    PlayerWeapons* loadout = LocalLoadout();
    if (!loadout) return;
    KeepThrowablesInStep();
    ApplyChoice(loadout->primaryWeapons, primaryWeaponsTmp, selectedPrimary,
                loadout->selectedPrimary);
    ApplyChoice(loadout->secondaryWeapons, secondaryWeaponsTmp, selectedSecondary,
                loadout->selectedSecondary);
    ApplyChoice(loadout->specialWeapons, specialWeaponsTmp, selectedSpecial,
                loadout->selectedSpecial);
    ApplySelectedWeaponsGrenades();
    loadout->GetWeaponToSelect(lastSelectedWeapon);
}

void BuyMenu::ApplySelectedWeaponsGrenades() {
    PlayerWeapons* loadout = LocalLoadout();
    if (!loadout) return;
    ApplyChoice(loadout->Grenade, grenadeTmp, selectedGrenade, loadout->selectedGrenade);
    ApplyChoice(loadout->Flash, flashTmp, selectedFlash, loadout->selectedFlash);
    // The flag falls only after the choices are written, and pricing comes after both, because it
    // reads what the loadout now holds.
    throwablesPending_ = false;
    PriceLists();
}

// Clears only the menu's choices; the loadout and the stored prices stay as they are until the
// next apply.
void BuyMenu::ResetSelectedWeapons() {
    selectedPrimary = selectedSecondary = selectedSpecial = selectedGrenade = selectedFlash = 0;
    throwablesPending_ = false;
    GameSettings::Get().switchWeaponIndex = 1;
}

// Without a loadout there are no rows. A position missing from its list is skipped, and the rows
// after it keep their numbers, leaving a gap.
std::vector<BuyRow> BuyMenu::SectionRows(BuySection section) const {
    std::vector<BuyRow> rows;
    if (!LocalLoadout()) return rows;
    const int chosen[] = {selectedPrimary, selectedSecondary, selectedSpecial, selectedGrenade,
                          selectedFlash};
    const int cash = Cash();
    const int mask = GameSettings::Get().cnst;
    for (const SectionItem& item : ItemsOf(section)) {
        const std::vector<WeaponSet>& list = *ListOf(item.type);
        if (!InList(list, item.position)) continue;
        const WeaponSet& entry = list[static_cast<size_t>(item.position)];
        BuyRow row;
        row.type = item.type;
        row.position = item.position;
        row.row = item.row;
        // Ownership follows the menu's choice, not the loadout, so a row built between a purchase
        // and its delayed apply already counts as owned and cannot be paid for twice.
        row.owned = item.type == BuySpecial || chosen[item.type - 1] == item.position;
        row.price = entry.obfuscatedPrice ^ mask;
        row.affordable = row.price <= cash;
        row.name = ObjectName(entry);
        row.preview = entry.gunPreview;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Returns true only when cash was taken. The choice changes at once, while the loadout follows
// after kApplyDelay through the scheduled method.
bool BuyMenu::Buy(const BuyRow& row) {
    PlayerWeapons* loadout = LocalLoadout();
    if (!loadout || !rc || row.owned) return false;
    // Done before the old choice is saved, so that a failed purchase restores the loadout's
    // present throwable and not an outdated one.
    KeepThrowablesInStep();
    int* choice = ChoiceOf(row.type);
    const std::vector<WeaponSet>* list = ListOf(row.type);
    if (!choice || !list || !InList(*list, row.position)) return false;
    if (row.type == BuySpecial) {
        ApplySelectedWeaponsGrenades();
        return false;
    }
    // The cash is asked again at the click: the row may have been drawn before a change.
    int previous = *choice;
    *choice = row.position;
    // SubstractCash runs only if the cash covers the price. If either step fails the old choice
    // returns; otherwise the next apply would hand over an unpaid weapon.
    if (GetWeaponCost(row.type) > Cash() || !rc->SubstractCash(row.type)) {
        *choice = previous;
        return false;
    }
    GameSettings& gs = GameSettings::Get();
    switch (row.type) {
        case BuyPrimary:
            lastSelectedWeapon = 1;
            Invoke("ApplySelectedWeapons", kApplyDelay);
            rc->showBuyMenu = false;
            break;
        case BuySecondary:
            // The secondary is number 2 beside a primary and number 1 without one, and the number
            // is kept for GetWeaponToSelect when the purchase is applied.
            lastSelectedWeapon = gs.switchWeaponIndex = loadout->HasPrimary() ? 2 : 1;
            Invoke("ApplySelectedWeapons", kApplyDelay);
            rc->showBuyMenu = false;
            break;
        default:
            // Grenades and flashbangs leave the window open for the next purchase.
            throwablesPending_ = true;
            // Until this runs, the pending flag keeps KeepThrowablesInStep from resetting the new
            // choice.
            Invoke("ApplySelectedWeaponsGrenades", kApplyDelay);
            break;
    }
    return true;
}

// Stays silent when either the source or the clip is absent.
void BuyMenu::Click() {
    if (sf::AudioSource* source = scoreAudioSource.Get(); source && ClickSong)
        source->PlayOneShot(ClickSong);
}
