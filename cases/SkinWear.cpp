// Worn skins (see SkinWear.h).
#include "cases/SkinWear.h"

#include "cases/CasePictures.h"
#include "platform/engine/Context.h"
#include "platform/render/Material.h"
#include "platform/render/WeaponModels.h"

namespace {

// Puts a skin's texture on the two weapon materials the skin names, or returns them to the
// weapon's own look, and reads the worn state back from the first one. Wear and TakeOff both work
// through Put, which needs the material itself and the weapon look that LookOf matches to its
// name, and does nothing when either is absent.
const sf::WeaponModels::WeaponLook* LookOf(const std::string& materialName) {
    for (const auto& look : sf::WeaponModels::AllLooks())
        for (bool thirdPerson : {false, true})
            if (sf::WeaponModels::SkinMaterialName(look, thirdPerson) == materialName) return &look;
    return nullptr;
}

// A null texture restores the weapon's own look.
void Put(sf::Context& context, const std::string& materialName,
         std::shared_ptr<sf::Texture> texture) {
    auto material = WeaponMaterial(context, materialName);
    const auto* look = LookOf(materialName);
    if (!material || !look) return;
    sf::WeaponModels::WearTexture(*material, *look, std::move(texture));
}

}  // namespace

namespace SkinWear {

bool HasMaterial(sf::Context& context, const Skin& skin) {
    return WeaponMaterial(context, skin.weaponSabit) != nullptr;
}

bool IsWorn(sf::Context& context, const Skin& skin) {
    auto material = WeaponMaterial(context, skin.weaponSabit);
    // An empty texture name never counts as worn, even if the material's texture has no name
    // either.
    return material && material->mainTexture && !skin.weaponDeisen.empty() &&
           material->mainTexture->name() == skin.weaponDeisen;
}

void Wear(sf::Context& context, const Skin& skin) {
    if (!HasMaterial(context, skin)) return;
    auto texture = CasePicture(context, skin.weaponDeisen);
    // Put takes a null texture as the order to restore the default look, so a picture that can't
    // be found must stop here or it would undress the weapon.
    if (!texture) return;
    Put(context, skin.weaponSabit, texture);
    Put(context, skin.weaponSabitTR, texture);
}

void TakeOff(sf::Context& context, const Skin& skin) {
    Put(context, skin.weaponSabit, nullptr);
    Put(context, skin.weaponSabitTR, nullptr);
}

}  // namespace SkinWear
