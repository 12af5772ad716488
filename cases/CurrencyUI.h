// Shows the balance in any number of text elements, with two decimals ("F2": 12.50), no sign
// and no digit grouping, refreshed every GUI pass.
#pragma once

#include <string>
#include <vector>

#include "cases/TextTarget.h"
#include "platform/engine/Component.h"

class CurrencyUI : public sf::Component {
public:
    std::vector<TextTarget*> normalCurrencyTexts;

    void OnGUI() override;

    static std::string FormatCurrency(float normalCurrency);
};
