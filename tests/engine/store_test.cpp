// The device key/value store and the data folder: types, persistence and bad files.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/DataFolder.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "tests/harness/Harness.h"

namespace sf::test {
namespace {

class StoreTest : public ::testing::Test {
protected:
    TempFolder folder;
    Log log;
    std::filesystem::path file() const { return folder.path() / "settings.json"; }
    void SetUp() override { log.SetEcho(false); }
};

TEST_F(StoreTest, ValuesSurviveASaveAndReadBackByType) {
    {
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
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "settings.json.tmp"));
}

TEST_F(StoreTest, WrongTypeAndMissingKeysReturnTheDefault) {
    KeyValueStore store(file(), log);
    store.SetInt("Volume", 7);
    EXPECT_FLOAT_EQ(store.GetFloat("Volume", 0.5f), 0.5f);
    EXPECT_EQ(store.GetString("Volume", "x"), "x");
    EXPECT_EQ(store.GetInt("Absent", -1), -1);
    EXPECT_TRUE(store.HasKey("Volume"));
    store.DeleteKey("Volume");
    EXPECT_FALSE(store.HasKey("Volume"));
    EXPECT_EQ(store.GetInt("Volume", 9), 9);
}

TEST_F(StoreTest, CorruptFileIsMovedAsideAndDefaultsUsed) {
    const char* bad[] = {"{not json", R"({"entries": {"k": {"type": "int", "value": "x"}}})",
                         R"([1, 2, 3])", ""};
    for (const char* content : bad) {
        std::filesystem::remove(folder.path() / "settings.json.corrupt");
        { std::ofstream(file()) << content; }
        log.Clear();
        KeyValueStore store(file(), log);
        EXPECT_FALSE(store.HasKey("k")) << content;
        EXPECT_TRUE(std::filesystem::exists(folder.path() / "settings.json.corrupt")) << content;
        ASSERT_EQ(log.lines().size(), 1u) << content;
        EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
        // The store works on after recovery.
        store.SetInt("k", 1);
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(KeyValueStore(file(), log).GetInt("k"), 1);
    }
}

TEST_F(StoreTest, DataFolderRefusesNamesThatLeaveIt) {
    DataFolder data(folder.path() / "data");
    std::string error;
    EXPECT_TRUE(data.Write("save.dat", "abc", &error)) << error;
    EXPECT_EQ(data.Read("save.dat").value_or(""), "abc");
    EXPECT_TRUE(data.Exists("save.dat"));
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
