// Localised texts by key in the current language, read from the XML text table: every element
// named "language" (at any depth, in document order) is one language, and its children "Name"
// and "button1" to "button110" are its texts. Owners set `currentLanguage` (the index of the
// lobby's language list) and read texts with Text(key); a key the language lacks reads empty.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/TextTable.h"
#include "platform/engine/Component.h"

class xmlReader : public sf::Component, public TextTable {
public:
    using Dictionary = std::map<std::string, std::string>;

    // Languages of the lobby's list, by index; the table holds them in this order.
    static constexpr int kEnglish = 0;
    static constexpr int kLanguageCount = 7;
    static constexpr int kButtonCount = 110;
    // Where the game's text table ships, inside the content folder.
    static constexpr const char* kTablePath = "texts/texts.xml";
    static constexpr const char* languagesPrefsName = "SelectedLanguages";

    // The XML text table; when the scene leaves it empty, the shipped table is read.
    std::string dictonary;
    // The current language's "Name" entry.
    std::string languageName;
    // Index into `languages`; 0 English. An index outside them keeps the texts shown before.
    int currentLanguage = 0;
    // One dictionary (key -> text) per language, in table order.
    std::vector<Dictionary> languages;

    struct ReadResult {
        std::vector<Dictionary> languages;
        // Empty when the whole table was read.
        std::string error;
    };
    // The reading rules on a text: a duplicate key or a malformed document stops reading, and
    // the languages completed before stay.
    static ReadResult ReadTable(std::string_view xml);
    // True for "Name" and "button1" to "button110".
    static bool IsKey(std::string_view name);

    // Parses `dictonary` into `languages` (what creation does).
    void Reader();

    // The text of `key` ("button65") in the language shown; empty when that language lacks it.
    std::string Text(const std::string& key) const override;
    void SelectLanguage(int index) override { currentLanguage = index; }
    // Index of the language shown: `currentLanguage` when it is loaded, else the one shown
    // before; -1 before any was shown.
    int shownLanguage() const;

    // Reads the table, then takes the stored language (English when it is not a loaded one).
    void Awake() override;
    // Keeps `languageName` on the current language.
    void Update() override;

private:
    mutable int shown_ = -1;
};
