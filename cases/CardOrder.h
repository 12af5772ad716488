// Orders the copies of one pool group (shown and hidden alike) and gives each card its place
// in that order among its siblings, which is the order the list draws them in.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Node.h"
#include "services/ObjectPooler.h"

template <typename Card, typename Less>
void OrderPoolGroup(ObjectPooler* pool, const std::string& name, Less less) {
    if (!pool) return;
    std::vector<Card*> cards;
    for (const ObjectPooler::ParentPoolItem& group : pool->spawnedPoolItems) {
        if (group.poolItemName != name) continue;
        for (const sf::Ref<sf::Node>& ref : group.gameObjects)
            if (sf::Node* n = ref.Get())
                if (Card* card = n->GetComponent<Card>()) cards.push_back(card);
    }
    std::stable_sort(cards.begin(), cards.end(),
                     [&](const Card* a, const Card* b) { return less(*a, *b); });
    for (size_t k = 0; k < cards.size(); ++k)
        cards[k]->node()->SetSiblingIndex(static_cast<int>(k));
}

// Hides every card under `layout`, with `reset` run on each first.
template <typename Card, typename Reset>
void HideCards(sf::Node* layout, Reset reset) {
    if (!layout) return;
    for (sf::Node* child : layout->children()) {
        if (Card* card = child->GetComponent<Card>()) reset(*card);
        child->SetActive(false);
    }
}
