// A child process saving in a loop is killed at random moments; whatever it leaves must be a
// save file that loads.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <random>

#include "tests/services/SaveScene.h"

namespace sf::test {
namespace {

TEST(SaveCrashSafetyTest, KillDuringSaveNeverLeavesAFileThatFailsToLoad) {
    TempFolder folder;
    // Many cases make each write long enough to be caught in the middle.
    CaseList catalogue;
    for (int i = 0; i < 200; ++i) {
        CaseObject c;
        c.caseName = "case " + std::to_string(i);
        c.skins.resize(10);
        for (int j = 0; j < 10; ++j)
            c.skins[j].skinName = "skin " + std::to_string(j);
        catalogue.push_back(c);
    }
    SaveScene scene(folder.path(), catalogue);
    scene.Start();
    std::mt19937 rng(1234);
    int loaded = 0;
    for (int trial = 0; trial < 200; ++trial) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = 0;; ++n) {
                scene.currency->normalCurrency = static_cast<float>(n);
                scene.cases->casesSaveData[static_cast<size_t>(n) % 200].skins[0].amountOwned = n;
                scene.save->Save();
            }
        }
        ::usleep(std::uniform_int_distribution<unsigned>(0, 4000)(rng));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        auto bytes = scene.FileBytes();
        ASSERT_TRUE(bytes) << "trial " << trial << ": the file is gone";
        SaveData record;
        std::string error;
        ASSERT_TRUE(DecodeSaveData(*bytes, record, error)) << "trial " << trial << ": " << error;
        EXPECT_EQ(record.caseManagerSaveData.casesSaveData.size(), 200u);
        ++loaded;
    }
    EXPECT_EQ(loaded, 200);
}

}  // namespace
}  // namespace sf::test
