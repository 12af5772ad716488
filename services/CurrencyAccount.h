// The coin balance as the services see it. The currency manager sits above the services in the
// module order, so the advert rewards reach it through this interface; the manager registers
// itself in its context when it is created.
#pragma once

#include "platform/engine/Context.h"

class CurrencyAccount {
public:
    virtual ~CurrencyAccount() = default;
    virtual float Balance() const = 0;
    virtual void AddToBalance(float amount) = 0;

    static CurrencyAccount*& Registered() {
        return sf::Context::Current()->InstanceSlot<CurrencyAccount>();
    }
};
