// Shows the balance in any number of text elements, with two decimals ("F2": 12.50), no sign
// and no digit grouping, refreshed every GUI pass.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

class CurrencyUI : public sf::Component {
public:
    // Handles: a text destroyed with its screen is skipped, not written through.
    std::vector<sf::Ref<sf::Text>> normalCurrencyTexts;

    void OnGUI() override;

    static std::string FormatCurrency(float normalCurrency);
};
