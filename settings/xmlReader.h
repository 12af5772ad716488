// Localised texts by key in the current language. The text table's reader is not here yet:
// until languages are loaded, a key reads as itself so that nothing shows empty.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/TextTable.h"
#include "platform/engine/Component.h"

class xmlReader : public sf::Component, public TextTable {
public:
    std::string languageName;
    // Index into `languages`; 0 English.
    int currentLanguage = 0;
    // One dictionary (key -> text) per language, in table order.
    std::vector<std::map<std::string, std::string>> languages;

    // The text of `key` ("button65") in the current language; the key itself when absent.
    std::string Text(const std::string& key) const override;
    void SelectLanguage(int index) override { currentLanguage = index; }
};
