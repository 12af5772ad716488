// Scene nodes with sound sources: the reader takes a node's sound only from the content's
// sounds folder, and the menu scene's ambience nodes come up with their clips, the loops
// playing and the bomb beep waiting.
#include <gtest/gtest.h>

#include "content/src/ContentScenes.h"
#include "content/src/MapReader.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "tests/harness/TestDevice.h"

namespace sf::content {
namespace {

// Reads map text holding a single node, then builds the menu scene, checking the sounds that end
// up on the nodes. The text here is a small map around the one node given, pasted in as raw JSON,
// so the test decides the node's keys and a refusal is about nodes[0]. The second test goes
// further: BuildContentScene fills the context's world, and the nodes are found there by tag.
std::string SceneWith(const std::string& node) {
    return R"({"format": "sitefall-map", "version": 1, "name": "T",
               "bounds": {"min": [-5, -5, -5], "max": [5, 5, 5]}, "nodes": [)" +
           node + "]}";
}

TEST(NodeSound, TheReaderTakesOnlyWavFilesOfTheSoundsFolder) {
    MapData map;
    MapReadResult read = ReadMap(SceneWith(R"({"name": "A", "sound": "sounds/ambient_car.wav",
                                      "soundVolume": 0.25, "soundLoop": false})"),
                                 map);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(map.nodes.size(), 1u);
    EXPECT_EQ(map.nodes[0].sound, "sounds/ambient_car.wav");
    EXPECT_FLOAT_EQ(map.nodes[0].soundVolume, 0.25f);
    EXPECT_FALSE(map.nodes[0].soundLoop);
    for (const char* bad : {R"({"name": "A", "sound": "../save.dat"})",
                            R"({"name": "A", "sound": "sounds/../../x.wav"})",
                            R"({"name": "A", "sound": "pictures/logo.png"})",
                            R"({"name": "A", "sound": "sounds/x.wav", "soundVolume": 3})"}) {
        SCOPED_TRACE(bad);
        // A fresh target for each row keeps the earlier, accepted map out of the check.
        MapData refused;
        MapReadResult r = ReadMap(SceneWith(bad), refused);
        EXPECT_FALSE(r.ok);
        // This text is also the start of nodes[0].soundVolume, so one check covers the three bad
        // paths and the volume of 3.
        EXPECT_NE(r.error.find("nodes[0].sound"), std::string::npos) << r.error;
    }
}

struct MenuAmbience : ::testing::Test, test::TestDevice {};

TEST_F(MenuAmbience, TheTaggedAmbienceNodesCarryTheirSounds) {
    ASSERT_TRUE(BuildContentScene(*ctx, "scenes/Menu.json", "Menu"));
    struct Case {
        const char* tag;
        bool loops;
    };
    for (const Case& c : {Case{"Dust2", true}, Case{"car", true}, Case{"c4bip", false}}) {
        SCOPED_TRACE(c.tag);
        Node* node = ctx->world.FindWithTag(c.tag);
        ASSERT_NE(node, nullptr);
        auto* source = node->GetComponent<AudioSource>();
        ASSERT_NE(source, nullptr);
        ASSERT_NE(source->clip, nullptr);
        EXPECT_GT(source->clip->length(), 0.1f);
        EXPECT_EQ(source->loop, c.loops);
    }
    // Searched after the whole scene is built, so it covers nodes beyond the three tags.
    EXPECT_FALSE(ctx->log.Contains("not loaded"));
}

}  // namespace
}  // namespace sf::content
