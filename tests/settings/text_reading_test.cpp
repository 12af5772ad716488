// The reading rules of the text table, as a table of small documents, and the language index
// rules of the loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "settings/xmlReader.h"
#include "tests/harness/Harness.h"

namespace {

using Dictionary = xmlReader::Dictionary;

// One document and what reading it must give. With complete set to false, languages still lists
// what was finished before the fault, since an error does not empty the result.
struct ReadingCase {
    const char* name;
    const char* xml;
    std::vector<Dictionary> languages;
    bool complete;  // read without an error
};

// A language counts only once its own end tag has been read, and an error ends the reading there.
// In the duplicate key case A is finished, B fails at its second button1 and C is never reached,
// so only A is left. A fault after the last finished language costs nothing but the error.
// Children whose names are not keys, such as button111 or Button5, are skipped without an error.
const ReadingCase kCases[] = {
    {"language elements at any depth, in document order",
     "<a><b><language><Name>One</Name></language></b><c><d><language><Name>Two</Name>"
     "</language></d></c><language><Name>Three</Name></language></a>",
     {{{"Name", "One"}}, {{"Name", "Two"}}, {{"Name", "Three"}}},
     true},
    {"entries in any order",
     "<t><language><button2>b</button2><Name>N</Name><button110>z</button110>"
     "<button1>a</button1></language></t>",
     {{{"Name", "N"}, {"button1", "a"}, {"button2", "b"}, {"button110", "z"}}},
     true},
    {"entities and character references",
     "<t><language><button1>Tom &amp; Jerry &lt;3 &quot;&#x41;&#66;&apos;</button1>"
     "<button2>&#1041;&#x0627;</button2></language></t>",
     {{{"button1", "Tom & Jerry <3 \"AB'"}, {"button2", "Бا"}}},
     true},
    {"comments, other children and text between children are ignored",
     "<t><!-- head --><language>text <!-- c --><Name>N<!-- inside --></Name><note>x</note>"
     "<button111>no</button111><button0>no</button0><button01>no</button01><Button5>no"
     "</Button5>more text</language></t>",
     {{{"Name", "N"}}},
     true},
    {"an entry's whole inner text, markup children and CDATA included",
     "<t><language><button1>a<b>bold</b>c</button1><button2><![CDATA[<x> & y]]></button2>"
     "</language></t>",
     {{{"button1", "aboldc"}, {"button2", "<x> & y"}}},
     true},
    {"spaces at the ends of a text are kept",
     "<t><language><button62>Kill limit: </button62><button63> kills</button63>"
     "<button64></button64></language></t>",
     {{{"button62", "Kill limit: "}, {"button63", " kills"}, {"button64", ""}}},
     true},
    {"a duplicate key stops reading and keeps the earlier languages",
     "<t><language><Name>A</Name></language><language><Name>B</Name><button1>x</button1>"
     "<button1>y</button1></language><language><Name>C</Name></language></t>",
     {{{"Name", "A"}}},
     false},
    {"a document broken inside a language keeps the languages before it",
     "<t><language><Name>A</Name></language><language><Name>B</Name><button1>x</butt",
     {{{"Name", "A"}}},
     false},
    {"a document broken after its languages keeps them all",
     "<t>\n<language><Name>A</Name></language>\n<language><Name>B</Name></language>\n"
     "<oops></t>",
     {{{"Name", "A"}}, {{"Name", "B"}}},
     false},
    {"a wrong end tag straight after a language keeps it",
     "<t><language><Name>A</Name></language></u>",
     {{{"Name", "A"}}},
     false},
    {"an unended comment after a language keeps it",
     "<t><language><Name>A</Name></language ><!-- and then",
     {{{"Name", "A"}}},
     false},
    {"an unclosed entry breaks its language",
     "<t><language><Name>A</Name></language><language><Name>B</language></t>",
     {{{"Name", "A"}}},
     false},
    {"a byte order mark and a declaration before the table",
     "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<t><language><Name>A</Name>"
     "<button1>one\r\ntwo</button1></language></t>",
     {{{"Name", "A"}, {"button1", "one\ntwo"}}},
     true},
    {"no document at all", "", {}, false},
    {"not XML", "just some words", {}, false},
};

// The languages and the error are checked separately, so a broken document must both keep its
// earlier languages and report a fault.
TEST(TextReading, RulesOfTheTable) {
    for (const ReadingCase& c : kCases) {
        SCOPED_TRACE(c.name);
        xmlReader::ReadResult result = xmlReader::ReadTable(c.xml);
        EXPECT_EQ(result.languages, c.languages);
        EXPECT_EQ(result.error.empty(), c.complete) << result.error;
    }
}

// A key is exactly Name, or button followed by a number from 1 to 110 in plain digits. The match
// is case-sensitive, and a leading zero, a sign, a space or trailing letters rule a name out.
TEST(TextReading, KeyNames) {
    for (const char* key : {"Name", "button1", "button9", "button10", "button110"})
        EXPECT_TRUE(xmlReader::IsKey(key)) << key;
    for (const char* other : {"", "name", "button", "button0", "button111", "button01", "button1x",
                              "button-1", "buttonx", "Button1", "button 1"})
        EXPECT_FALSE(xmlReader::IsKey(other)) << other;
}

// A loader on its own device, with a given stored language.
struct LoaderFixture {
    // The stored language has to be in the prefs before the xmlReader is added, since the loader
    // picks its starting language from them as it comes up. With no argument nothing is written,
    // which stands for a first start.
    explicit LoaderFixture(std::optional<int> storedLanguage = {}) {
        sf::ContextOptions o;
        o.echoLog = false;
        o.configFolder = folder.path();
        o.dataFolder = folder.path();
        context = std::make_unique<sf::Context>(o);
        scope = std::make_unique<sf::ContextScope>(*context);
        if (storedLanguage) context->prefs.SetInt(xmlReader::languagesPrefsName, *storedLanguage);
        xml = context->world.CreateNode("texts")->AddComponent<xmlReader>();
    }
    // Replaces the shipped table with `table`.
    void Use(const char* table, int language) {
        // Reader parses the new table into languages, and Update then puts the texts of
        // currentLanguage in place. Changing the index alone does not change what Text returns, so
        // tests call Update after each change.
        xml->dictonary = table;
        xml->Reader();
        xml->currentLanguage = language;
        xml->Update();
    }
    // Members are destroyed in reverse order: the scope ends before its context goes, and the
    // folder outlives the context that was given its path.
    sf::test::TempFolder folder;
    std::unique_ptr<sf::Context> context;
    std::unique_ptr<sf::ContextScope> scope;
    xmlReader* xml = nullptr;
};

// Language B has no button41, which makes it the missing key, and neither language has button1.
const char* kTwoLanguages =
    "<t><language><Name>A</Name><button41>Create</button41><button9>Back</button9></language>"
    "<language><Name>B</Name><button9>Geri</button9></language></t>";

// A key missing from B reads as empty instead of falling back to A's "Create" or keeping the text
// shown before.
TEST(TextLoader, MissingKeyIsEmptyInThatLanguageOnly) {
    LoaderFixture f;
    f.Use(kTwoLanguages, 0);
    EXPECT_EQ(f.xml->Text("button41"), "Create");
    f.xml->currentLanguage = 1;
    f.xml->Update();
    EXPECT_EQ(f.xml->languageName, "B");
    EXPECT_EQ(f.xml->Text("button41"), "");
    EXPECT_EQ(f.xml->Text("button9"), "Geri");
    EXPECT_EQ(f.xml->Text("button1"), "");
}

// With two languages the valid indexes are 0 and 1, so 2 is the first one outside. The loop starts
// from B, because A at index 0 would also pass if a bad index fell back to the first language. The
// return to 0 shows that a bad index does not block later changes.
TEST(TextLoader, IndexOutsideTheLanguagesKeepsThePreviousTexts) {
    LoaderFixture f;
    f.Use(kTwoLanguages, 1);
    for (int outside : {2, 6, 100, -1}) {
        SCOPED_TRACE(outside);
        f.xml->currentLanguage = outside;
        f.xml->Update();
        EXPECT_EQ(f.xml->languageName, "B");
        EXPECT_EQ(f.xml->Text("button9"), "Geri");
    }
    f.xml->currentLanguage = 0;
    f.xml->Update();
    EXPECT_EQ(f.xml->languageName, "A");
}

// Index 5 is outside from the start, so there are no previous texts to keep and every lookup is
// empty. The second table ends before its language is closed, so even index 0 has nothing to show.
TEST(TextLoader, NoLanguageShownYetReadsEmpty) {
    LoaderFixture f;
    f.Use(kTwoLanguages, 5);
    EXPECT_EQ(f.xml->languageName, "");
    EXPECT_EQ(f.xml->Text("button9"), "");
    f.Use("<t><language><Name>A</Name>", 0);  // broken: nothing loaded
    EXPECT_TRUE(f.xml->languages.empty());
    EXPECT_EQ(f.xml->Text("Name"), "");
}

// Unlike an index changed while running, a stored one outside 0 to 6 is replaced by 0 in
// currentLanguage itself. 6 is the last of the seven languages and 7 the first beyond them.
TEST(TextLoader, StoredLanguageSelectsTheShippedTextsAtStart) {
    struct Case {
        std::optional<int> stored;
        int expected;
        const char* name;
    };
    for (Case c : {Case{{}, 0, "English"}, Case{3, 3, "Русский"}, Case{6, 6, "العربية"},
                   Case{7, 0, "English"}, Case{-2, 0, "English"}, Case{9999, 0, "English"}}) {
        // -100 only labels the case with nothing stored in the trace; it is not given to the
        // loader.
        SCOPED_TRACE(c.stored.value_or(-100));
        LoaderFixture f(c.stored);
        ASSERT_EQ(f.xml->languages.size(), 7u);
        EXPECT_EQ(f.xml->currentLanguage, c.expected);
        EXPECT_EQ(f.xml->languageName, c.name);
    }
}

}  // namespace
