// The device key/value store and the data folder: types, persistence and bad files.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/DataFolder.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "tests/harness/Harness.h"

namespace sf::test {
namespace {

// Every test works on a settings file in its own temporary folder. Most write through one store,
// or put raw text in the file, and then open another store on the same path, so that what is read
// comes from disk and not from memory. The log is kept silent but still records, because the
// number and order of its lines are part of what is checked.
class StoreTest : public ::testing::Test {
protected:
    TempFolder folder;
    Log log;
    std::filesystem::path file() const { return folder.path() / "settings.json"; }
    void SetUp() override { log.SetEcho(false); }
};

TEST_F(StoreTest, ValuesSurviveASaveAndReadBackByType) {
    {
        // The inner scope ends this store before the next one opens the file.
        KeyValueStore store(file(), log);
        store.SetInt("Quality", 3);
        store.SetFloat("Sensitivity", 2.5f);
        store.SetString("Name", "Şule Ёлка");
        EXPECT_TRUE(store.Save());
    }
    KeyValueStore store(file(), log);
    EXPECT_EQ(store.GetInt("Quality"), 3);
    EXPECT_FLOAT_EQ(store.GetFloat("Sensitivity"), 2.5f);
    EXPECT_EQ(store.GetString("Name"), "Şule Ёлка");
    // Saving may leave no temporary file beside the settings.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "settings.json.tmp"));
}

TEST_F(StoreTest, WrongTypeAndMissingKeysReturnTheDefault) {
    KeyValueStore store(file(), log);
    store.SetInt("Volume", 7);
    // Stored numbers are not converted between types: an int 7 asked for as a float gives the
    // default, not 7.0.
    EXPECT_FLOAT_EQ(store.GetFloat("Volume", 0.5f), 0.5f);
    EXPECT_EQ(store.GetString("Volume", "x"), "x");
    EXPECT_EQ(store.GetInt("Absent", -1), -1);
    EXPECT_TRUE(store.HasKey("Volume"));
    store.DeleteKey("Volume");
    EXPECT_FALSE(store.HasKey("Volume"));
    EXPECT_EQ(store.GetInt("Volume", 9), 9);
}

TEST_F(StoreTest, UnreadableFileIsMovedAsideToNumberedCopiesAndDefaultsUsed) {
    // Four ways to fail as a whole: broken syntax, an array at the top, entries that are not an
    // object, and an empty file.
    const char* bad[] = {"{not json", R"([1, 2, 3])", R"({"entries": 5})", ""};
    int copy = 0;
    // The folder is not cleared between turns, so the copies must be numbered 1 to 4. Opening the
    // stream truncates the file, which also removes the "k" saved by the turn before.
    for (const char* content : bad) {
        { std::ofstream(file()) << content; }
        log.Clear();
        KeyValueStore store(file(), log);
        EXPECT_FALSE(store.HasKey("k")) << content;
        // Every corruption keeps its own copy; the earlier ones are not overwritten.
        std::filesystem::path aside =
            folder.path() / ("settings.json.corrupt." + std::to_string(++copy));
        std::string kept;
        ASSERT_TRUE(ReadWholeFile(aside, kept)) << content;
        EXPECT_EQ(kept, content);
        ASSERT_EQ(log.lines().size(), 1u) << content;
        EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
        // The store works on after recovery.
        store.SetInt("k", 1);
        EXPECT_TRUE(store.Save());
        // A new store on the same path proves that the value reached the disk.
        EXPECT_EQ(KeyValueStore(file(), log).GetInt("k"), 1);
    }
}

TEST_F(StoreTest, OneBadEntryCostsOnlyItself) {
    // `entry` is raw JSON text for one key and its value, without a comma, pasted between two good
    // entries.
    struct Case {
        const char* why;
        std::string entry;
    };
    const std::string longText(70 * 1024, 'x');
    // 99999999999 is above the 32-bit limit of 2147483647, and 1e300 fits a double but not a
    // float, whose largest value is about 3.4e38.
    const Case cases[] = {
        {"wrong type", R"("Level": {"type": "int", "value": "x"})"},
        {"int out of range", R"("Level": {"type": "int", "value": 99999999999})"},
        {"float out of range", R"("Level": {"type": "float", "value": 1e300})"},
        {"string too long", R"("Level": {"type": "string", "value": ")" + longText + "\"}"},
        {"unknown type", R"("Level": {"type": "bytes", "value": 1})"},
        {"no value", R"("Level": {"type": "int"})"},
        {"key too long", "\"" + std::string(300, 'k') + R"(": {"type": "int", "value": 1})"},
    };
    for (const Case& c : cases) {
        // Emptying the folder restarts the numbering, so each case finds its copy under number 1.
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        // The bad entry stands in the middle: the good one after it shows that loading goes on
        // past the fault.
        std::string text =
            R"({"version": 1, "entries": {"PlayerName": {"type": "string", "value": "Şule"}, )" +
            c.entry + R"(, "MouseSensitivity": {"type": "float", "value": 2.5}}})";
        { std::ofstream(file()) << text; }
        log.Clear();
        {
            KeyValueStore store(file(), log);
            EXPECT_EQ(store.GetString("PlayerName"), "Şule") << c.why;
            EXPECT_FLOAT_EQ(store.GetFloat("MouseSensitivity"), 2.5f) << c.why;
            // The long-key case uses another name, so there the drop shows in the log lines
            // checked next.
            EXPECT_FALSE(store.HasKey("Level")) << c.why;
            // One line for the entry, one for the copy.
            ASSERT_EQ(log.lines().size(), 2u) << c.why;
            EXPECT_NE(log.lines()[0].text.find("dropped"), std::string::npos) << c.why;
            std::string kept;
            ASSERT_TRUE(ReadWholeFile(folder.path() / "settings.json.corrupt.1", kept)) << c.why;
            // The copy holds the whole original text, so the dropped entry can still be recovered
            // by hand.
            EXPECT_EQ(kept, text) << c.why;
            EXPECT_TRUE(store.Save());
        }
        // The rewritten file holds the good entries only and reads back cleanly.
        log.Clear();
        KeyValueStore again(file(), log);
        EXPECT_EQ(again.GetString("PlayerName"), "Şule") << c.why;
        EXPECT_FALSE(again.HasKey("Level")) << c.why;
        EXPECT_TRUE(log.lines().empty()) << c.why;
    }
}

TEST_F(StoreTest, DataFolderRefusesNamesThatLeaveIt) {
    // The root is a subfolder so that "../escape" would land in the temporary folder, where the
    // check below can look for it.
    DataFolder data(folder.path() / "data");
    std::string error;
    EXPECT_TRUE(data.Write("save.dat", "abc", &error)) << error;
    // A missing file turns into an empty string here, which fails the comparison instead of
    // throwing.
    EXPECT_EQ(data.Read("save.dat").value_or(""), "abc");
    EXPECT_TRUE(data.Exists("save.dat"));
    // "a/../../b" goes one level in and two out, so looking only at the start of a name is not
    // enough. Write, Exists and Read must all refuse the same names.
    for (const char* name : {"../escape", "/etc/passwd", "a/../../b", "", "a\\b"}) {
        EXPECT_FALSE(data.Write(name, "x")) << name;
        EXPECT_FALSE(data.Exists(name)) << name;
        EXPECT_FALSE(data.Read(name).has_value()) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "escape"));
    EXPECT_TRUE(data.Delete("save.dat"));
    EXPECT_FALSE(data.Exists("save.dat"));
}

}  // namespace
}  // namespace sf::test
