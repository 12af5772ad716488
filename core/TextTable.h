// Localised texts by key, as the match and the modules around it read them. The component that
// holds the text table sits above the match in the module order, so the game reaches it through
// this interface, which that component implements.
#pragma once

#include <string>

class TextTable {
public:
    virtual ~TextTable() = default;
    // The text of `key` ("button65") in the selected language.
    virtual std::string Text(const std::string& key) const = 0;
    // Selects a language by its index in the table (0 English).
    virtual void SelectLanguage(int index) = 0;
};
