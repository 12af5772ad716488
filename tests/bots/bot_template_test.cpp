// The bot templates as the match creates them (networked creation on the master, a copy on
// every other client): names, tags, the one hit collider, the nodes the bot AI reads, clips
// that move the soldier's bones, and sound clips that exist in the content.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "bots/BotAi.h"
#include "bots/BotTemplates.h"
#include "content/src/ContentFiles.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Node.h"
#include "platform/nav/NavAgent.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "tests/harness/NetHarness.h"

namespace sf::test {
namespace {

struct TeamCase {
    int team;
    const char* templateName;
    const char* tag;
};
const TeamCase kTeams[] = {{1, "BotAi", "Ai"}, {2, "BotAiTr", "AiTr"}};

class BotTemplateTest : public ::testing::Test {
protected:
    BotTemplateTest() : net(2, NetMode::Loopback, [](Context&, int) { RegisterBotTemplates(); }) {}
    void SetUp() override {
        ASSERT_TRUE(net.ConnectAll());
        ASSERT_TRUE(net.JoinAll());
    }
    // The bot made on device 0 and its copy on device 1.
    std::pair<Node*, Node*> Create(const char* name) {
        Context::SetCurrent(&net[0]);
        Node* made = net.client(0).NetworkCreate(name, {3, 0, 4}, Quat::identity());
        std::string clone = std::string(name) + "(Clone)";
        Node* copy = nullptr;
        net.StepUntil([&] { return (copy = net[1].world.Find(clone)) != nullptr; }, 120);
        return {made, copy};
    }
    NetHarness net;
};

std::vector<Collider*> CollidersTagged(Node* root, const std::string& tag) {
    std::vector<Collider*> out;
    for (Collider* c : root->GetComponentsInChildren<Collider>(true))
        if (c->node()->tag == tag) out.push_back(c);
    return out;
}

TEST_F(BotTemplateTest, EveryClientGetsABotWithTheNodesTheAiReads) {
    for (const TeamCase& c : kTeams) {
        auto [made, copy] = Create(c.templateName);
        ASSERT_NE(made, nullptr) << c.templateName;
        ASSERT_NE(copy, nullptr) << c.templateName;
        EXPECT_EQ(made->GetComponent<NetworkIdentity>()->id(),
                  copy->GetComponent<NetworkIdentity>()->id());
        for (Node* bot : {made, copy}) {
            SCOPED_TRACE(bot->name);
            EXPECT_EQ(bot->tag, c.tag);
            auto* ai = bot->GetComponent<BotAi>();
            ASSERT_NE(ai, nullptr);
            EXPECT_EQ(ai->nma.Get(), bot->GetComponent<NavAgent>());
            ASSERT_TRUE(ai->CameraFollow);
            EXPECT_TRUE(ai->CameraFollow->IsChildOf(bot));
            EXPECT_GT(ai->CameraFollow->position().y, 2.0f);  // above the head, behind it
            ASSERT_TRUE(ai->walkingAudio && ai->ShootAudio);
            EXPECT_TRUE(ai->ShootAudio->node()->IsChildOf(bot));
            // The muzzle flash sits on the rifle and is off until a shot.
            ASSERT_TRUE(ai->muzzleFlash);
            EXPECT_FALSE(ai->muzzleFlash->visible);
            EXPECT_NE(ai->muzzleFlashTransform->parent()->name.find("Muzzle"), std::string::npos);
            // One solid collider carries the tag: shots hit it, and the bomb's overlap finds
            // the bot once (a second tagged collider would damage it twice).
            auto tagged = CollidersTagged(bot, c.tag);
            ASSERT_EQ(tagged.size(), 1u);
            EXPECT_EQ(tagged[0], bot->GetComponent<CapsuleCollider>());
            EXPECT_FALSE(tagged[0]->isTrigger);
        }
    }
}

TEST_F(BotTemplateTest, EveryClipMovesTheSoldiersBones) {
    auto [made, copy] = Create("BotAiTr");
    ASSERT_NE(made, nullptr);
    auto* ai = made->GetComponent<BotAi>();
    ClipPlayer* clips = ai->animationController.Get();
    ASSERT_NE(clips, nullptr);
    std::vector<std::string> names = {ai->idle, ai->Walk, ai->crounc};
    names.insert(names.end(), ai->die.begin(), ai->die.end());
    ASSERT_GE(ai->die.size(), 1u);

    std::map<std::string, Quat> rest;
    std::map<std::string, Vec3> restAt;
    net[0].world.ForEachNode([&](Node& n) {
        if (n.IsChildOf(clips->node())) {
            rest[n.name] = n.localRotation();
            restAt[n.name] = n.localPosition();
        }
    });
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(clips->Play(name));
        clips->Advance(0.3f);
        clips->Sample();
        int moved = 0;
        net[0].world.ForEachNode([&](Node& n) {
            if (!n.IsChildOf(clips->node())) return;
            if (Quat::Angle(n.localRotation(), rest[n.name]) > 3 ||
                Vec3::Distance(n.localPosition(), restAt[n.name]) > 0.01f)
                ++moved;
        });
        // Tracks that name no bone of the soldier would leave it standing still.
        EXPECT_GE(moved, 2);
        clips->Stop();
    }
}

TEST_F(BotTemplateTest, ItsSoundClipsExistInTheContent) {
    for (const TeamCase& c : kTeams) {
        auto [made, copy] = Create(c.templateName);
        ASSERT_NE(made, nullptr);
        auto* ai = made->GetComponent<BotAi>();
        for (const std::string& clip : {ai->walkingSounds, ai->ShootSounds, ai->DieAi})
            EXPECT_TRUE(content::ContentFolder().Exists(clip)) << c.templateName << ": " << clip;
    }
}

}  // namespace
}  // namespace sf::test
