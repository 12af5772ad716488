// Changed numbers in a content folder's template tuning reach the objects the templates build.
// Its own program: the content folder (SITEFALL_CONTENT) and the tuning are chosen once per
// process, so this one points it at a folder with an edited tuning file before anything reads it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "bots/BotTemplates.h"
#include "content/src/TemplateTuning.h"
#include "platform/engine/DataFolder.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerTemplate.h"
#include "tests/harness/TestDevice.h"
#include "weapons/BombTemplates.h"
#include "weapons/FlashBang.h"
#include "weapons/Grenade.h"
#include "weapons/GrenadeOpen.h"
#include "weapons/GrenadeSpot.h"
#include "weapons/GrenadeSpotTemplate.h"
#include "weapons/GrenadeTemplates.h"

namespace sf::test {
namespace {

using nlohmann::json;

// The shipped file with a few numbers changed, as a content author would.
class EditedTuningFolder : public ::testing::Environment {
public:
    // GoogleTest runs this once before the first test. The edits go onto a copy of the whole
    // shipped file, because the reader refuses a file with a missing section or key; the result is
    // written to a temporary folder that SITEFALL_CONTENT then names.
    void SetUp() override {
        auto shipped = DataFolder(SITEFALL_SHIPPED_CONTENT).Read(content::kTemplateTuningFile);
        ASSERT_TRUE(shipped);
        json j = json::parse(*shipped);
        j["player"]["capsuleHeight"] = 2.4;
        j["player"]["eyeHeight"] = 1.3;
        j["player"]["headRadius"] = 0.2;
        j["player"]["forwardThrowForce"] = 7;
        j["bot"]["walkSpeed"] = 3.25;
        j["grenade"]["fuse"] = 4.5;
        j["grenade"]["mass"] = 0.6;
        j["flashBang"]["fuse"] = 1.5;
        j["droppedBomb"]["mass"] = 3.5;
        j["droppedBomb"]["pickUpZoneSize"] = {2, 1, 2};
        j["plantedBomb"]["defuseZoneRadius"] = 4;
        j["grenadeSpot"]["distanceToBuyLimit"] = 3;
        j["grenadeSpot"]["timeLeftShow"] = 60;
        ASSERT_TRUE(DataFolder(folder_.path()).Write(content::kTemplateTuningFile, j.dump()));
        // Comes last, when the file is in place; the final 1 replaces a value already set in the
        // environment.
        setenv("SITEFALL_CONTENT", folder_.path().c_str(), 1);
    }

private:
    // A member, so that the folder lasts as long as the environment object, which GoogleTest keeps
    // until the tests are over.
    TempFolder folder_;
};

// The variable exists so that the call runs during static initialisation, before the tests are
// started. GoogleTest takes ownership of the object, so nothing here deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new EditedTuningFolder);

struct BuiltCase {
    // Used both to instantiate the template and as the test's name, so it must be unique and hold
    // only letters, digits and underscores.
    const char* templateName;
    std::function<void(Node*)> check;
};

const BuiltCase kCases[] = {
    {"Player",
     [](Node* n) {
         auto* capsule = n->GetComponent<CharacterController>();
         ASSERT_NE(capsule, nullptr);
         EXPECT_FLOAT_EQ(capsule->height, 2.4f);
         // Half of the 2.4 height, so the capsule runs from 0 to 2.4 above the node.
         EXPECT_FLOAT_EQ(capsule->center.y, 1.2f);  // feet stay at the node
         auto* pn = n->GetComponent<PlayerNetwork>();
         ASSERT_NE(pn, nullptr);
         EXPECT_FLOAT_EQ(pn->WeaponC->localPosition().y, 1.3f);
         EXPECT_FLOAT_EQ(pn->WeaponT->localPosition().y, 1.3f);
         EXPECT_FLOAT_EQ(pn->ForwardThrowForce, 7);
         ASSERT_EQ(pn->headHitBoxes.size(), 1u);
         // The cast gives null when the head's hit box is not a sphere, and there is then no
         // radius to read.
         auto* head = dynamic_cast<SphereCollider*>(pn->headHitBoxes[0].Get());
         ASSERT_NE(head, nullptr);
         EXPECT_FLOAT_EQ(head->radius, 0.2f);
     }},
    {"BotAiTr",
     [](Node* n) {
         auto* agent = n->GetComponent<NavAgent>();
         ASSERT_NE(agent, nullptr);
         EXPECT_FLOAT_EQ(agent->speed, 3.25f);
     }},
    {"Grenade2",
     [](Node* n) {
         auto* grenade = n->GetComponent<Grenade>();
         ASSERT_NE(grenade, nullptr);
         EXPECT_FLOAT_EQ(grenade->timeLeft, 4.5f);
         EXPECT_FLOAT_EQ(n->GetComponent<Rigidbody>()->mass, 0.6f);
     }},
    // Its own section: the grenade's numbers must not leak into it.
    {"FlashBang",
     [](Node* n) {
         auto* flash = n->GetComponent<FlashBang>();
         ASSERT_NE(flash, nullptr);
         EXPECT_FLOAT_EQ(flash->timeLeft, 1.5f);
         // SetUp leaves the flash bang's mass alone, so this is the shipped 0.4; the grenade's 0.6
         // here would mean the sections were mixed up.
         EXPECT_FLOAT_EQ(n->GetComponent<Rigidbody>()->mass, 0.4f);
     }},
    {"C4Box",
     [](Node* n) {
         EXPECT_FLOAT_EQ(n->GetComponent<Rigidbody>()->mass, 3.5f);
         Node* pickUp = n->FindChild("PickUp");
         ASSERT_NE(pickUp, nullptr);
         auto* zone = pickUp->GetComponent<BoxCollider>();
         EXPECT_EQ(zone->size, Vec3(2, 1, 2));
         // Half of the zone's height of 1, so it spans 0 to 1.
         EXPECT_FLOAT_EQ(zone->center.y, 0.5f);  // still standing on the floor
     }},
    {"C4n",
     [](Node* n) {
         auto* zone = n->GetComponent<SphereCollider>();
         ASSERT_NE(zone, nullptr);
         EXPECT_FLOAT_EQ(zone->radius, 4);
     }},
    {"GrenadeSpot",
     [](Node* n) {
         EXPECT_FLOAT_EQ(n->GetComponent<GrenadeSpot>()->distanceToBuyLimit, 3);
         EXPECT_FLOAT_EQ(n->GetComponent<GrenadeOpen>()->timeLeftShow, 60);
         Node* ring = n->FindChild("Ring");
         ASSERT_NE(ring, nullptr);
         // The scale is the ring's full width, twice the limit of 3.
         EXPECT_FLOAT_EQ(ring->localScale().x, 6);  // the drawn ring follows the distance
     }},
};

class EditedTuningTemplate : public ::testing::TestWithParam<BuiltCase>, public TestDevice {
protected:
    // Registration has to come before the test body, which instantiates by name. All five calls
    // run for each case, so the table can name a template from any of them.
    void SetUp() override {
        RegisterPlayerTemplate();
        RegisterBotTemplates();
        RegisterGrenadeTemplates();
        RegisterBombTemplates();
        RegisterGrenadeSpotTemplate();
    }
};

TEST_P(EditedTuningTemplate, BuildsWithTheFilesNumbers) {
    Node* made = ctx->templates.Instantiate(GetParam().templateName);
    ASSERT_NE(made, nullptr);
    GetParam().check(made);
    // A refused file would leave the default numbers and an error in the log, so the log is
    // searched as well as the object.
    for (const auto& line : ctx->log.lines())
        EXPECT_EQ(line.text.find("Template tuning"), std::string::npos) << line.text;
}

INSTANTIATE_TEST_SUITE_P(Templates, EditedTuningTemplate, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.templateName); });

}  // namespace
}  // namespace sf::test
