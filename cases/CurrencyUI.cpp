// Currency display (see CurrencyUI.h).
#include "cases/CurrencyUI.h"

#include "cases/CurrencyManager.h"
#include "platform/engine/Format.h"

// Static and free of component state, so it needs no instance.
std::string CurrencyUI::FormatCurrency(float normalCurrency) {
    return sf::FormatFixed(normalCurrency, 2);
}

// Without a currency manager the texts keep what they last showed. The balance is formatted once
// and shared by every element.
void CurrencyUI::OnGUI() {
    const CurrencyManager* currency = CurrencyManager::instance();
    if (!currency) return;
    std::string text = FormatCurrency(currency->normalCurrency);
    for (const sf::Ref<sf::Text>& t : normalCurrencyTexts)
        if (sf::Text* element = t.Get()) element->text = text;
}
