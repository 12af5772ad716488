// The text table reader (see xmlReader.h).
#include "settings/xmlReader.h"

#include <charconv>

#include "content/src/ContentFiles.h"
#include "platform/engine/Context.h"
#include "platform/xml/XmlReader.h"

bool xmlReader::IsKey(std::string_view name) {
    if (name == "Name") return true;
    constexpr std::string_view prefix = "button";
    if (name.substr(0, prefix.size()) != prefix) return false;
    std::string_view digits = name.substr(prefix.size());
    // Refusing a leading zero gives each number one spelling: "button7" is a key, "button07" and
    // "button0" are not.
    if (digits.empty() || digits[0] == '0') return false;
    int n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The end check rejects trailing characters as in "button12a", `ec` reports a number too large
    // for int, and the lower bound rejects negative ones.
    return ec == std::errc() && end == digits.data() + digits.size() && n >= 1 && n <= kButtonCount;
}

namespace {

struct TableWalk {
    xmlReader::ReadResult& out;
    bool stopped = false;

    // Builds the language in a local dictionary and appends it only when complete, so an unclosed
    // element or a repeated key drops the whole language, while those read earlier stay.
    void Language(const sf::xml::Element& language) {
        if (!language.closed) {
            Stop("the document breaks off inside a language element");
            return;
        }
        xmlReader::Dictionary texts;
        for (const sf::xml::Element& entry : language.children) {
            if (!xmlReader::IsKey(entry.name)) continue;
            if (!texts.emplace(entry.name, entry.innerText).second) {
                // The language is not appended yet, so the current size is its index, counted from
                // 0.
                Stop("the key " + entry.name + " occurs twice in language " +
                     std::to_string(out.languages.size()));
                return;
            }
        }
        out.languages.push_back(std::move(texts));
    }

    // Goes depth first in document order, which fixes the language indices. Language may stop the
    // walk, so the flag is tested again before descending.
    void Walk(const std::vector<sf::xml::Element>& elements) {
        for (const sf::xml::Element& e : elements) {
            if (stopped) return;
            if (e.name == "language") Language(e);
            if (!stopped) Walk(e.children);
        }
    }

    void Stop(std::string why) {
        stopped = true;
        if (out.error.empty()) out.error = std::move(why);
    }
};

}  // namespace

// The walk runs even after a failed parse, to keep the languages that were complete before the
// break. An error found by the walk takes precedence over the parser's.
xmlReader::ReadResult xmlReader::ReadTable(std::string_view xml) {
    ReadResult result;
    sf::xml::Document doc = sf::xml::Parse(xml);
    TableWalk walk{result};
    walk.Walk(doc.elements);
    if (!doc.ok && result.error.empty())
        result.error = doc.error + " at byte " + std::to_string(doc.errorOffset);
    return result;
}

void xmlReader::Reader() {
    ReadResult result = ReadTable(dictonary);
    languages = std::move(result.languages);
    // Texts shown before belonged to the table read before.
    shown_ = -1;
    if (!result.error.empty())
        log().Error("Text table: " + result.error + "; " + std::to_string(languages.size()) +
                    " languages kept");
}

// Remembers the last valid index: with 3 languages, going from 1 to 5 still shows 1. Until a valid
// one has been seen the result is -1, and Text returns empty strings.
int xmlReader::shownLanguage() const {
    if (currentLanguage >= 0 && currentLanguage < static_cast<int>(languages.size()))
        shown_ = currentLanguage;
    return shown_;
}

std::string xmlReader::Text(const std::string& key) const {
    int index = shownLanguage();
    if (index < 0) return {};
    const Dictionary& texts = languages[static_cast<size_t>(index)];
    auto it = texts.find(key);
    return it == texts.end() ? std::string() : it->second;
}

void xmlReader::Awake() {
    // A table text set beforehand takes precedence over the content file.
    if (dictonary.empty()) {
        if (auto table = sf::content::ReadContentFile(kTablePath))
            dictonary = std::move(*table);
        else
            log().Error(std::string("Text table: cannot read ") + kTablePath);
    }
    Reader();
    // Must follow Reader, because the stored index is checked against the number of languages just
    // read.
    int stored = context().prefs.GetInt(languagesPrefsName, kEnglish);
    currentLanguage =
        stored >= 0 && stored < static_cast<int>(languages.size()) ? stored : kEnglish;
    Update();
}

void xmlReader::Update() {
    languageName = Text("Name");
}
