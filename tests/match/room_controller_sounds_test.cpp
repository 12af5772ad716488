// The "_RoomController" template comes with its sounds: every clip field names a sound of the
// content that decodes, and the announcer has its own source.
#include <gtest/gtest.h>

#include "match/AnnouncerSounds.h"
#include "match/RoomController.h"
#include "match/RoomControllerTemplate.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Node.h"
#include "platform/engine/Templates.h"
#include "tests/harness/TestDevice.h"

namespace {

// Joining the test device with the gtest fixture gives the test body ctx, the context that the
// template is instantiated in and the clips are looked up in.
struct RoomControllerSoundsTest : sf::test::TestDevice, ::testing::Test {};

// The checks run on a real instance of the template, so they cover the values it sets. The table
// is written by hand, so a new sound field is covered only once it gets a row here.
TEST_F(RoomControllerSoundsTest, EverySoundFieldNamesAClipThatLoads) {
    RegisterRoomControllerTemplate();
    sf::Node* root = ctx->templates.Instantiate(kRoomControllerTemplate);
    ASSERT_NE(root, nullptr);
    auto* rc = root->GetComponent<RoomController>();
    ASSERT_NE(rc, nullptr);
    // The pointers refer to fields of the live controller. The name beside each one serves only to
    // label a failure.
    const std::pair<const char*, const std::string*> fields[] = {
        {"buySound", &rc->buySound},
        {"cashRegisterSound", &rc->cashRegisterSound},
        {"ctWin", &rc->ctWin},
        {"tWin", &rc->tWin},
        {"headShot", &rc->headShot},
        {"killingSpree", &rc->killingSpree},
        {"DoubleKill", &rc->DoubleKill},
        {"Hattrick", &rc->Hattrick},
        {"Unstoppable", &rc->Unstoppable},
        {"MonsterKill", &rc->MonsterKill},
        {"MegaKill", &rc->MegaKill},
        {"UltraKill", &rc->UltraKill},
        {"GodLike", &rc->GodLike},
        {"KillNormalDie", &rc->KillNormalDie},
        {"bombDisarm", &rc->bombDisarm},
        {"Diffuse", &rc->Diffuse},
        {"DiffuseTake", &rc->DiffuseTake}};
    for (const auto& [field, clip] : fields) {
        SCOPED_TRACE(field);
        // The asserts end the test at the first bad field, so the rows after it go unchecked in
        // that run.
        ASSERT_FALSE(clip->empty());
        auto decoded = MatchClip(*ctx, *clip);
        ASSERT_NE(decoded, nullptr) << *clip;
        // A clip can decode and still hold next to nothing, hence the minimum length on top of the
        // null check.
        EXPECT_GT(decoded->length(), 0.05f);
    }
    // VexmoorX has to sit directly under the root, and each of the two nodes must carry a source
    // of its own.
    ASSERT_TRUE(rc->VexmoorX);
    EXPECT_EQ(rc->VexmoorX->parent(), root);
    EXPECT_NE(rc->VexmoorX->GetComponent<sf::AudioSource>(), nullptr);
    EXPECT_NE(root->GetComponent<sf::AudioSource>(), nullptr);
}

}  // namespace
