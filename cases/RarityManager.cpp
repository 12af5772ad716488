// Rarity tiers (see RarityManager.h).
#include "cases/RarityManager.h"

// Offers the component as the context's shared instance while it lives, and answers tier questions
// by index. The getters all go through At and turn its null into a neutral value of their own, so
// callers need no range check.
void RarityManager::Awake() {
    context().ClaimInstance<RarityManager>(this);
}

void RarityManager::OnDestroy() {
    context().ReleaseInstance<RarityManager>(this);
}

// The sign is tested before the cast, because -1 as size_t would be a huge number. The pointer
// leads into raritys and holds only until that list changes.
const Rarity* RarityManager::At(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= raritys.size()) return nullptr;
    return &raritys[static_cast<size_t>(index)];
}

std::string RarityManager::GetRarityName(int index) const {
    const Rarity* r = At(index);
    return r ? r->rarityName : std::string();
}

sf::Color RarityManager::GetRarityColor(int index) const {
    const Rarity* r = At(index);
    return r ? r->mainColor : sf::Color::white();
}

float RarityManager::GetRarityWeight(int index) const {
    const Rarity* r = At(index);
    return r ? r->weight : 0.0f;
}

std::string RarityManager::GetRairtySoundName(int index) const {
    const Rarity* r = At(index);
    return r ? r->soundName : std::string();
}
