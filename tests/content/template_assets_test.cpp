// Every template the game registers, built the way a match builds it, and every asset its
// components name read through the game's own readers: sounds decode, pictures decode, effect
// names are templates, clips are in the clip players with a length; the builders log no
// missing file. The weapon tables' sounds and pictures likewise, hidden entries included, and
// the sounds and surface textures of every map and scene.
// (The controller's sound fields, the bomb's sounds, the catalogue's pictures and the view and
// soldier clip files have tests of their own.)
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "bots/BotAi.h"
#include "bots/BotTemplates.h"
#include "content/src/ContentFiles.h"
#include "content/src/ContentScenes.h"
#include "content/src/MapReader.h"
#include "content/src/WeaponTable.h"
#include "effects/EffectTemplates.h"
#include "match/RoomControllerTemplate.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Node.h"
#include "platform/engine/Templates.h"
#include "platform/render/ImageFile.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SurfaceTextures.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerTemplate.h"
#include "tests/render/RenderFixture.h"
#include "weapons/BombTemplates.h"
#include "weapons/C4.h"
#include "weapons/FlashBang.h"
#include "weapons/Grenade.h"
#include "weapons/GrenadeSpotTemplate.h"
#include "weapons/GrenadeTemplates.h"

namespace sf::test {
namespace {

// The names the game's content registration makes, in its order.
std::vector<std::string> GameTemplateNames() {
    std::vector<std::string> names = {
        kPlayerTemplateName, kRoomControllerTemplate, kBotTemplateA,
        kBotTemplateB,       kPlantedBombTemplate,    kDroppedBombTemplate,
        kGrenadeTemplate,    kFlashBangTemplate,      kGrenadeSpotTemplate};
    for (const std::string& effect : EffectTemplateNames())
        names.push_back(effect);
    return names;
}

void ExpectSound(const std::string& where, const std::string& path) {
    SCOPED_TRACE(where + ": " + path);
    ASSERT_FALSE(path.empty());
    auto bytes = content::ReadContentFile(path);
    ASSERT_TRUE(bytes) << "no such file";
    std::string error;
    auto clip = AudioClip::Decode(path, *bytes, &error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_GT(clip->length(), 0.01f);
}

void ExpectPicture(const std::string& where, const std::string& path) {
    SCOPED_TRACE(where + ": " + path);
    auto bytes = content::ReadContentFile(path);
    ASSERT_TRUE(bytes) << "no such file";
    std::string error;
    auto picture = DecodePng(path, *bytes, &error);
    ASSERT_NE(picture, nullptr) << error;
    EXPECT_GT(picture->width(), 0);
}

struct TemplateAssetsTest : RenderFixture, ::testing::Test {
    TemplateAssetsTest() {
        // The game's content registration, less the scenes.
        for (void (*registerTemplates)() :
             {RegisterPlayerTemplate, RegisterRoomControllerTemplate, RegisterBotTemplates,
              RegisterBombTemplates, RegisterGrenadeTemplates, RegisterGrenadeSpotTemplate,
              RegisterEffectTemplates})
            registerTemplates();
    }

    void ExpectEffect(const std::string& where, const std::string& effect) {
        EXPECT_TRUE(ctx->templates.Has(effect)) << where << ": no effect " << effect;
    }

    // Components checked, by kind: a walk that finds none of a kind checked nothing.
    std::map<std::string, int> seen;

    // What the components of one built copy name.
    void CheckComponents(const std::string& name, Node* root) {
        seen["C4"] += static_cast<int>(root->GetComponentsInChildren<C4>(true).size());
        seen["Grenade"] += static_cast<int>(root->GetComponentsInChildren<Grenade>(true).size());
        seen["FlashBang"] +=
            static_cast<int>(root->GetComponentsInChildren<FlashBang>(true).size());
        seen["BotAi"] += static_cast<int>(root->GetComponentsInChildren<BotAi>(true).size());
        seen["PlayerNetwork"] +=
            static_cast<int>(root->GetComponentsInChildren<PlayerNetwork>(true).size());
        for (auto* c4 : root->GetComponentsInChildren<C4>(true)) {
            ExpectEffect(name, c4->particleEffect);
            for (const std::string* clip :
                 {&c4->pip, &c4->explode, &c4->bombpl, &c4->c4armed, &c4->c4_plant})
                ExpectSound(name, *clip);
        }
        for (auto* grenade : root->GetComponentsInChildren<Grenade>(true))
            ExpectEffect(name, grenade->particleEffect);
        for (auto* flash : root->GetComponentsInChildren<FlashBang>(true))
            ExpectEffect(name, flash->particleEffect);
        for (auto* bot : root->GetComponentsInChildren<BotAi>(true)) {
            for (const std::string* clip : {&bot->walkingSounds, &bot->ShootSounds, &bot->DieAi})
                ExpectSound(name, *clip);
            ASSERT_NE(bot->animationController, nullptr) << name;
            std::vector<std::string> clips = {bot->idle, bot->Walk, bot->crounc};
            clips.insert(clips.end(), bot->die.begin(), bot->die.end());
            EXPECT_GE(bot->die.size(), 1u) << name;
            for (const std::string& clip : clips) {
                EXPECT_TRUE(bot->animationController->HasClip(clip)) << name << ": " << clip;
                EXPECT_GT(bot->animationController->ClipLength(clip), 0) << name << ": " << clip;
            }
        }
        for (auto* player : root->GetComponentsInChildren<PlayerNetwork>(true)) {
            EXPECT_NE(player->hitSound, nullptr) << name;
            EXPECT_FALSE(player->walkingSounds.empty()) << name;
            EXPECT_FALSE(player->ladderSounds.empty()) << name;
            for (const auto* list : {&player->walkingSounds, &player->ladderSounds})
                for (const auto& clip : *list)
                    EXPECT_NE(clip, nullptr) << name;
        }
        for (auto* source : root->GetComponentsInChildren<AudioSource>(true))
            if (source->clip) {
                EXPECT_GT(source->clip->length(), 0.01f) << name << ": " << source->node()->name;
            }
    }

    // The pictures of the content the copy draws with, by the names they were loaded under.
    void CollectPictures(Node* root, std::set<std::string>& pictures) {
        auto note = [&](const std::shared_ptr<Material>& m) {
            if (m && m->mainTexture && m->mainTexture->width() > 0)
                pictures.insert(m->mainTexture->name());
        };
        for (auto* r : root->GetComponentsInChildren<MeshRenderer>(true))
            note(r->material);
        for (auto* e : root->GetComponentsInChildren<ParticleEmitter>(true))
            note(e->material);
    }
};

TEST_F(TemplateAssetsTest, EveryTemplateBuildsWithEveryAssetItNames) {
    std::set<std::string> pictures;
    for (const std::string& name : GameTemplateNames()) {
        SCOPED_TRACE(name);
        ctx->log.Clear();
        ASSERT_TRUE(ctx->templates.Has(name));
        Node* root = ctx->templates.Instantiate(name);
        ASSERT_NE(root, nullptr);
        CheckComponents(name, root);
        CollectPictures(root, pictures);
        // A builder that cannot read a file it names says so in the log.
        for (const auto& line : ctx->log.lines())
            EXPECT_EQ(line.level, LogLevel::Info) << line.text;
    }
    const std::map<std::string, int> expected = {
        {"C4", 1}, {"Grenade", 1}, {"FlashBang", 1}, {"BotAi", 2}, {"PlayerNetwork", 1}};
    EXPECT_EQ(seen, expected);
    // The effects that are drawn with a picture of the content found it.
    for (const char* picture : {"pictures/bullet_hole", "pictures/muzzle_flash"})
        EXPECT_TRUE(pictures.count(picture)) << picture;
}

TEST(WeaponTableAssets, EveryEntryOfBothTablesNamesSoundsAndPicturesThatDecode) {
    int named = 0;
    for (int team : {1, 2}) {
        Log log;
        log.SetEcho(false);
        content::WeaponTable t;
        ASSERT_TRUE(content::LoadWeaponTable(team, t, log));
        for (const auto* list : {&t.primaryWeapons, &t.secondaryWeapons, &t.specialWeapons,
                                 &t.Grenade, &t.Flash, &t.C4})
            for (const content::WeaponSpec& w : *list) {
                const std::string where = "team " + std::to_string(team) + " " + w.name;
                for (const std::string* sound :
                     {&w.fireSound, &w.clipOut, &w.clipIn, &w.clipPull, &w.takeInSound})
                    if (!sound->empty()) ExpectSound(where, *sound), ++named;
                for (const std::string* picture : {&w.scopeTexture, &w.gunPreview})
                    if (!picture->empty()) ExpectPicture(where, *picture), ++named;
                // Every weapon a player can hold has its sound and its slot picture.
                if (w.name.rfind("NO", 0) != 0) {
                    EXPECT_FALSE(w.fireSound.empty()) << where;
                    EXPECT_FALSE(w.gunPreview.empty()) << where;
                }
            }
    }
    EXPECT_GT(named, 100);
}

TEST(MapAssets, EveryMapAndSceneNamesSoundsAndSurfacesThatExist) {
    std::vector<std::string> files;
    for (const std::string& map : content::MatchMapNames())
        files.push_back("maps/" + map + ".json");
    for (const char* scene : {"Menu", "Splash", "Loading", "CaseScreen"})
        files.push_back(std::string("scenes/") + scene + ".json");
    int sounds = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        auto text = content::ReadContentFile(file);
        ASSERT_TRUE(text);
        content::MapData map;
        content::MapReadResult read = content::ReadMap(*text, map);
        ASSERT_TRUE(read.ok) << read.error;
        std::vector<const content::MapNode*> nodes;
        for (const content::MapNode& node : map.nodes)
            nodes.push_back(&node);
        while (!nodes.empty()) {
            const content::MapNode* node = nodes.back();
            nodes.pop_back();
            for (const content::MapNode& child : node->children)
                nodes.push_back(&child);
            if (!node->sound.empty()) ExpectSound(file + " " + node->name, node->sound), ++sounds;
        }
        for (const content::MapMaterial& m : map.materials)
            if (!m.texture.empty()) {
                EXPECT_TRUE(SurfaceTextures::Exists(m.texture)) << m.name << ": " << m.texture;
            }
    }
    EXPECT_GE(sounds, 3);  // the menu's ambience at least
}

}  // namespace
}  // namespace sf::test
