// The rarity tiers of the catalogue, looked up by index.
#pragma once

#include <string>

#include "cases/Rarity.h"
#include "platform/engine/Component.h"
#include "platform/engine/Context.h"

class RarityManager : public sf::Component {
public:
    RarityList raritys;

    static RarityManager*& instance() {
        return sf::Context::Current()->InstanceSlot<RarityManager>();
    }

    void Awake() override;
    void OnDestroy() override;

    // An index outside the list gives the empty value (name "", white, weight 0), so a skin
    // with a bad tier can neither crash a screen nor win a roll.
    std::string GetRarityName(int index) const;
    sf::Color GetRarityColor(int index) const;
    float GetRarityWeight(int index) const;
    std::string GetRairtySoundName(int index) const;

private:
    const Rarity* At(int index) const;
};
