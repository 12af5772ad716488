// The save file's start-up chain for every state the file can be in, with the exact log lines,
// and the writes: what reaches the disk and what a failed write leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "cases/InventoryManager.h"

#include "platform/nrbf/NrbfWriter.h"
#include "tests/services/SaveScene.h"

namespace sf::test {
namespace {

using Lines = std::vector<std::string>;

// The counts of the small catalogue as the managers hold them after start-up (sorted by ID:
// "Q" = UQ== comes before "abc" = YWJj).
std::vector<CaseSaveData> Counts(int z, int x, int y) {
    // The amounts fill the catalogue slots in index order, so Counts(0, 1, 4) gives "eg==" 0 in
    // the first case, then "eA==" 1 and "eQ==" 4 in the second. The vectors are compared whole, so
    // a right count in the wrong slot fails too.
    return {{"UQ==", {{"eg==", z}}}, {"YWJj", {{"eA==", x}, {"eQ==", y}}}};
}

// The fixed fields differ from what a first start gives (sound off, volumes 0.2 and 0.3, two
// played games), so a test can tell a loaded record from a default one. The case list is stored as
// given, neither sorted nor completed, which lets callers write files that do not line up with the
// catalogue.
SaveData Record(float version, float coins, std::vector<CaseSaveData> cases) {
    SaveData r;
    r.savedVersion = version;
    r.adManagerSaveData.playedGames = 2;
    r.audioManagerSaveData = {false, true, 0.2f, 0.3f};
    r.caseManagerSaveData.casesSaveData = std::move(cases);
    r.currencyManagerSaveData.normalCurrency = coins;
    return r;
}

class SaveLoadTest : public ::testing::Test {
protected:
    // Must stay declared before the scene: members are built in declaration order and the scene's
    // initialiser reads the folder's path. In reverse, the scene is destroyed while the folder
    // object still exists.
    TempFolder folder;
    SaveScene scene{folder.path()};
};

TEST_F(SaveLoadTest, FirstStartCreatesADefaultFile) {
    // Set before Start() because the default music volume is taken from the music source; the
    // sound volume has a default of its own, 1.
    scene.audio->musicSourceVolume = 0.4f;
    scene.Start();
    EXPECT_EQ(scene.InfoLines(), (Lines{"Checking for save.", "Creating save."}));
    EXPECT_EQ(scene.currency->normalCurrency, 100.0f);
    EXPECT_EQ(scene.cases->casesSaveData, Counts(0, 0, 0));
    EXPECT_TRUE(scene.audio->soundOn && scene.audio->musicOn);
    EXPECT_EQ(scene.audio->soundVolume, 1.0f);
    EXPECT_EQ(scene.audio->musicVolume, 0.4f);
    // Decoded from the disk, so the checks below prove that the defaults reached the file and not
    // just the managers.
    SaveData file = scene.FileRecord();
    EXPECT_EQ(file.savedVersion, 1.0f);
    EXPECT_EQ(file.currencyManagerSaveData.normalCurrency, 100.0f);
    EXPECT_EQ(SaveLoadManager::instance(), scene.save);
    EXPECT_EQ(scene.save->savePath, (folder.path() / "data" / "save.dat").string());
}

TEST_F(SaveLoadTest, EqualVersionLoadsAndLeavesTheFileUntouched) {
    // The file lists the cases in another order than the catalogue: the managers still get
    // counts that line up with the catalogue's indexes.
    std::string bytes = Encoded(Record(1.0f, 55.0f, {{"YWJj", {{"eQ==", 4}, {"eA==", 1}}}}));
    // The file has to be in place before Start(), which runs the whole chain of checking, loading
    // or replacing.
    scene.PutFile(bytes);
    scene.Start();
    EXPECT_EQ(scene.InfoLines(),
              (Lines{"Checking for save.", "Checking version.", "Loading save."}));
    // Raw bytes are compared, not decoded values: a rewrite that merely put the cases into
    // catalogue order would already fail here.
    EXPECT_EQ(scene.FileBytes(), bytes);
    EXPECT_EQ(scene.currency->normalCurrency, 55.0f);
    EXPECT_EQ(scene.ad->playedGames, 2);
    EXPECT_FALSE(scene.audio->soundOn);
    EXPECT_EQ(scene.audio->soundVolume, 0.2f);
    // The file lists "eQ==" 4 ahead of "eA==" 1 and has no "UQ==" case at all. Matching by ID puts
    // 1 and 4 into their catalogue slots and leaves the absent case at 0.
    EXPECT_EQ(scene.cases->casesSaveData, Counts(0, 1, 4));
}

TEST_F(SaveLoadTest, OlderVersionIsMigratedAndKeepsItsVersionNumber) {
    // "y" was renamed (its old ID is gone) and "x" moved to the end of its case.
    scene.PutFile(Encoded(Record(0.5f, 7.0f, {{"YWJj", {{"b2xk", 9}, {"eA==", 3}}}})));
    scene.Start();
    EXPECT_EQ(scene.InfoLines(),
              (Lines{"Checking for save.", "Checking version.", "Parsing old data.",
                     "Checking Version.", "Upgrading default version."}));
    SaveData file = scene.FileRecord();
    EXPECT_EQ(file.savedVersion, 0.5f) << "the next Save() writes the current version";
    // The 9 stored under "b2xk" has no place in the catalogue and is dropped, the 3 under "eA=="
    // is kept by its ID, and the slots the old file did not know start at 0.
    EXPECT_EQ(file.caseManagerSaveData.casesSaveData, Counts(0, 3, 0));
    EXPECT_EQ(file.currencyManagerSaveData.normalCurrency, 7.0f);
    // Record() is called here just for its fixed audio block; the zero version and coins play no
    // part in the comparison.
    EXPECT_EQ(file.audioManagerSaveData, Record(0, 0, {}).audioManagerSaveData);
    EXPECT_EQ(scene.cases->casesSaveData, Counts(0, 3, 0));
    EXPECT_EQ(scene.currency->normalCurrency, 7.0f);

    ASSERT_TRUE(scene.save->Save());
    EXPECT_EQ(scene.FileRecord().savedVersion, 1.0f);
}

// One file that start-up must not load, with the outcome expected for it. The bytes come from a
// callable, so they are built inside the running test and not while the parameters are listed.
// logsError separates a well-formed file from a newer version, which logs no error, from files
// that cannot be read as a save.
struct Replaced {
    const char* name;
    std::function<std::string()> file;
    Lines lines;
    bool logsError;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one SaveLoadTest already has.
class SaveReplacedTest : public SaveLoadTest, public ::testing::WithParamInterface<Replaced> {};

TEST_P(SaveReplacedTest, FileIsKeptAsBadAndReplacedByADefaultOne) {
    // Kept in a variable because the same bytes are needed twice: to place the file and to compare
    // with the copy under the .bad name.
    const std::string old = GetParam().file();
    scene.PutFile(old);
    scene.Start();
    EXPECT_EQ(scene.context->data.Read("save.dat.bad"), old) << "nothing is lost";
    EXPECT_EQ(scene.InfoLines(), GetParam().lines);
    EXPECT_EQ(scene.HasError(), GetParam().logsError);
    SaveData file = scene.FileRecord();
    EXPECT_EQ(file.savedVersion, 1.0f);
    EXPECT_EQ(file.currencyManagerSaveData.normalCurrency, 100.0f);
    EXPECT_EQ(file.caseManagerSaveData.casesSaveData, Counts(0, 0, 0));
    EXPECT_EQ(scene.currency->normalCurrency, 100.0f);
}

// A well-formed record whose root class name alone is changed, with its library name and members
// kept, so the refusal can come only from the check of the root's class.
nrbf::Object OtherRoot() {
    nrbf::Object o = SaveDataToObject(Record(1.0f, 5.0f, {}));
    o.SetClass("ProfileData", o.libraryName());
    return o;
}

// The name of each entry becomes part of the test's name, so it must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Files, SaveReplacedTest,
    ::testing::Values(Replaced{"NewerVersion",
                               [] { return Encoded(Record(2.0f, 55.0f, Counts(1, 1, 1))); },
                               {"Checking for save.", "Checking version.",
                                "Backwards compatibility is not supported.", "Creating save."},
                               false},
                      Replaced{"Garbage",
                               [] { return std::string("not a stream at all"); },
                               {"Checking for save.", "Checking version.", "Creating save."},
                               true},
                      Replaced{"Truncated",
                               [] {
                                   std::string b = Encoded(Record(1.0f, 5.0f, Counts(1, 2, 3)));
                                   return b.substr(0, b.size() / 2);
                               },
                               {"Checking for save.", "Checking version.", "Creating save."},
                               true},
                      Replaced{"LargerThanAnySaveFile",
                               [] {
                                   std::string b = Encoded(Record(1.0f, 5.0f, Counts(1, 2, 3)));
                                   // The front is a complete, loadable record; the 5 MiB of zero
                                   // bytes behind it serve to make the file too large.
                                   return b + std::string(5u << 20, '\0');
                               },
                               {"Checking for save.", "Checking version.", "Creating save."},
                               true},
                      Replaced{"WrongRoot",
                               [] {
                                   std::string b, e;
                                   nrbf::Write(OtherRoot(), b, &e);
                                   return b;
                               },
                               {"Checking for save.", "Checking version.", "Creating save."},
                               true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveLoadTest, LoadedValuesOutOfRangeAreMadeSane) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();
    // The stored inputs come first and the expected results after them, in the same order. A
    // non-finite volume falls back to its default while a finite one is clamped: minus infinity
    // gives the music volume 0.4, but -2 gives 0. Coins have no upper bound here, so 1e30 stays.
    struct Case {
        const char* what;
        float coins, soundVolume, musicVolume;
        int32_t played, owned;
        float wantCoins, wantSound, wantMusic;
        int32_t wantPlayed, wantOwned;
    };
    // The defaults: 100 coins, sound volume 1, music volume the music source's 0.4.
    const Case cases[] = {
        {"in range", 12.5f, 0.25f, 0.75f, 3, 2, 12.5f, 0.25f, 0.75f, 3, 2},
        {"not a number", kNaN, kNaN, kNaN, 0, 0, 100.0f, 1.0f, 0.4f, 0, 0},
        {"infinite", kInf, kInf, -kInf, 0, 0, 100.0f, 1.0f, 0.4f, 0, 0},
        {"negative", -5.0f, -0.5f, -2.0f, -1, -7, 100.0f, 0.0f, 0.0f, 0, 0},
        {"too large", 1e30f, 7.0f, 1.5f, kMaxInt, kMaxInt, 1e30f, 1.0f, 1.0f, 1000000, 10000},
    };
    // Each row gets a folder and a scene of its own, so no file or manager state carries over from
    // the row before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder own;
        SaveScene fresh(own.path());
        fresh.audio->musicSourceVolume = 0.4f;
        SaveData r = Record(1.0f, c.coins, Counts(c.owned, c.owned, c.owned));
        r.audioManagerSaveData.soundVolume = c.soundVolume;
        r.audioManagerSaveData.musicVolume = c.musicVolume;
        r.adManagerSaveData.playedGames = c.played;
        fresh.PutFile(Encoded(r));
        fresh.Start();
        EXPECT_EQ(fresh.currency->normalCurrency, c.wantCoins);
        EXPECT_EQ(fresh.audio->soundVolume, c.wantSound);
        EXPECT_EQ(fresh.audio->musicVolume, c.wantMusic);
        EXPECT_EQ(fresh.ad->playedGames, c.wantPlayed);
        EXPECT_EQ(fresh.cases->casesSaveData, Counts(c.wantOwned, c.wantOwned, c.wantOwned));
        // The sum of all counts is a plain count, never an overflow.
        EXPECT_EQ(InventoryManager::CountSkins(), 3 * c.wantOwned);
    }
}

TEST_F(SaveLoadTest, SaveWritesTheLiveStateOfAllFourManagers) {
    scene.Start();
    scene.currency->normalCurrency = 12.25f;
    // Index 1 is the "YWJj" case and its first skin is "eA==", the middle argument of Counts().
    scene.cases->casesSaveData[1].skins[0].amountOwned = 6;
    scene.ad->playedGames = 1;
    scene.audio->musicOn = false;
    ASSERT_TRUE(scene.save->Save());
    SaveData file = scene.FileRecord();
    EXPECT_EQ(file.currencyManagerSaveData.normalCurrency, 12.25f);
    EXPECT_EQ(file.caseManagerSaveData.casesSaveData, Counts(0, 6, 0));
    EXPECT_EQ(file.adManagerSaveData.playedGames, 1);
    EXPECT_FALSE(file.audioManagerSaveData.musicOn);
    // Save() also refreshes the currency manager's own save record, not just the file.
    EXPECT_EQ(scene.currency->classSaveData.normalCurrency, 12.25f);
}

TEST_F(SaveLoadTest, FailedSaveKeepsTheOldFileAndTheStateInMemory) {
    scene.Start();
    // Taken after Start(), so this is the default file that the failed write must leave alone.
    std::optional<std::string> before = scene.FileBytes();
    // A folder where the temporary file must go makes every write fail, even for root.
    std::filesystem::create_directories(folder.path() / "data" / "save.dat.tmp");
    // Changed after the file was written, so memory and disk now differ and the checks below can
    // tell which of them was kept.
    scene.currency->normalCurrency = 3.0f;
    EXPECT_FALSE(scene.save->Save());
    EXPECT_TRUE(scene.HasError());
    EXPECT_EQ(scene.FileBytes(), before);
    EXPECT_EQ(scene.currency->normalCurrency, 3.0f);
}

TEST_F(SaveLoadTest, FailedCreateLetsTheGameRunUnsavedOnDefaults) {
    // Blocks the temporary file before Start(), so the very first write of the default record
    // fails.
    std::filesystem::create_directories(folder.path() / "data" / "save.dat.tmp");
    scene.Start();
    EXPECT_EQ(scene.InfoLines(), (Lines{"Checking for save.", "Creating save."}));
    EXPECT_TRUE(scene.HasError());
    // An empty optional means that there is no save file, not even a partial one.
    EXPECT_FALSE(scene.FileBytes());
    EXPECT_EQ(scene.currency->normalCurrency, 100.0f);
    EXPECT_EQ(scene.cases->casesSaveData, Counts(0, 0, 0));
}

TEST_F(SaveLoadTest, FailedMigrationWriteKeepsTheOldFileAndLoadsTheMigratedRecord) {
    std::string old = Encoded(Record(0.5f, 7.0f, {{"YWJj", {{"eA==", 3}}}}));
    // The old file is placed before the temporary path is blocked, so the first write to fail is
    // the one that stores the migrated record.
    scene.PutFile(old);
    std::filesystem::create_directories(folder.path() / "data" / "save.dat.tmp");
    scene.Start();
    EXPECT_TRUE(scene.HasError());
    EXPECT_EQ(scene.FileBytes(), old) << "never deleted before the new file is in place";
    // Memory holds the migrated counts although the disk still has the record of version 0.5.
    EXPECT_EQ(scene.cases->casesSaveData, Counts(0, 3, 0));
}

}  // namespace
}  // namespace sf::test
