// The inventory limit and the count of owned skins the screens compare with it.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Context.h"

class InventoryManager : public sf::Component {
public:
    // The most skins a player may own in total.
    int inventoryMaxSize = 100;

    static InventoryManager*& instance() {
        return sf::Context::Current()->InstanceSlot<InventoryManager>();
    }

    void Awake() override;
    void OnDestroy() override;

    // Owned skins over every case and skin of the catalogue; 0 without a case manager.
    static int CountSkins();
};
