// Every weapon the tables sell and every weapon the catalogue skins has a model, and the
// skins recolour the material the model is drawn with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "content/src/ContentFiles.h"
#include "content/src/WeaponTable.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Log.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Texture.h"
#include "platform/render/WeaponModels.h"

namespace sf::content {
namespace {

// The placeholders of the lists ("NOPRIMARY", "NOGRENADE", ...) stand for an empty slot.
bool IsPlaceholder(const WeaponSpec& w) {
    return w.name.rfind("NO", 0) == 0;
}

TEST(ContentAssets, EveryTableWeaponHasAModel) {
    for (int team : {1, 2}) {
        Log log;
        log.SetEcho(false);
        WeaponTable t;
        ASSERT_TRUE(LoadWeaponTable(team, t, log));
        for (const auto* list : {&t.primaryWeapons, &t.secondaryWeapons, &t.specialWeapons,
                                 &t.Grenade, &t.Flash, &t.C4})
            for (const WeaponSpec& w : *list) {
                if (IsPlaceholder(w)) continue;
                EXPECT_NE(WeaponModels::FindLook(w.name), nullptr) << team << " " << w.name;
            }
    }
}

TEST(ContentAssets, EveryCatalogueWeaponNamesTheMaterialsOfAModel) {
    auto text = ReadContentFile("catalogue/catalogue.json");
    ASSERT_TRUE(text);
    auto doc = nlohmann::json::parse(*text);
    ASSERT_TRUE(doc.contains("weapons"));
    for (const auto& [key, w] : doc["weapons"].items()) {
        SCOPED_TRACE(key);
        const WeaponModels::WeaponLook* look = nullptr;
        for (const auto& l : WeaponModels::AllLooks())
            if (l.skinKey == key) look = &l;
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(w.value("material", ""), WeaponModels::SkinMaterialName(*look, false));
        EXPECT_EQ(w.value("materialTR", ""), WeaponModels::SkinMaterialName(*look, true));
    }
}

std::shared_ptr<AudioClip> Sound(const std::string& name) {
    auto bytes = ReadContentFile("sounds/" + name + ".wav");
    if (!bytes) return nullptr;
    std::string error;
    return AudioClip::Decode(name, *bytes, &error);
}

// The menu playlist and the ambient loops: audible, never at full scale, long enough to
// loop without tiring and short enough to stay small, and seamless where they wrap.
TEST(ContentAssets, MusicAndAmbientLoopsHaveTheirLevelAndLength) {
    struct Case {
        const char* name;
        float minSeconds, maxSeconds;
    };
    const Case cases[] = {{"music_menu1", 15, 60},
                          {"music_menu2", 15, 60},
                          {"music_menu3", 15, 60},
                          {"ambient_wind", 3, 20},
                          {"ambient_car", 2, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = Sound(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_GE(clip->length(), c.minSeconds);
        EXPECT_LE(clip->length(), c.maxSeconds);
        const auto& s = clip->samples();
        double sum = 0;
        int peak = 0, fullScale = 0;
        for (int16_t v : s) {
            sum += static_cast<double>(v) * v;
            peak = std::max(peak, std::abs(static_cast<int>(v)));
            fullScale += std::abs(static_cast<int>(v)) >= 32767;
        }
        double rms = std::sqrt(sum / static_cast<double>(s.size())) / 32768;
        EXPECT_GT(rms, 0.05);  // not silent
        EXPECT_LT(rms, 0.5);   // not a wall of noise
        EXPECT_LT(peak, 32000);
        EXPECT_EQ(fullScale, 0);  // not clipped
        // The last sample runs into the first without a click.
        EXPECT_LT(std::abs(s.back() - s.front()), 3000);
    }
}

// The pictures the HUD, the menus and the effects show, at the sizes they are drawn.
TEST(ContentAssets, TheHudAndWindowPicturesExistAtTheirSizes) {
    struct Case {
        const char* name;
        int width, height;
    };
    const Case cases[] = {{"hud_white", 8, 8},
                          {"fade", 8, 8},
                          {"flash_white", 128, 128},
                          {"hud_hit_marker", 128, 32},
                          {"hud_round_banner", 520, 57},
                          {"hud_round_ffa", 520, 57},
                          {"hud_round_bomb", 520, 57},
                          {"hud_bar_fill", 256, 16},
                          {"hud_bar_frame", 256, 16},
                          {"hud_button_round", 128, 128},
                          {"hud_button_bomb_back", 128, 128},
                          {"hud_slot_1", 160, 64},
                          {"hud_slot_2", 160, 64},
                          {"hud_slot_3", 160, 64},
                          {"icon_look", 64, 64},
                          {"hud_time", 64, 64},
                          {"spinner", 128, 128},
                          {"bullet_hole", 64, 64},
                          {"muzzle_flash", 128, 128},
                          {"scope_sniper", 0, 0},
                          {"map_Dust2", 384, 177},
                          {"map_Sonic", 384, 177},
                          {"map_MorningStar", 384, 177},
                          {"map_Polo", 384, 177},
                          {"map_PoolDay", 384, 177},
                          {"map_SnowPool", 384, 177}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = ReadContentFile(std::string("pictures/") + c.name + ".png");
        ASSERT_TRUE(bytes);
        std::string error;
        auto picture = DecodePng(c.name, *bytes, &error);
        ASSERT_NE(picture, nullptr) << error;
        if (c.width > 0) {
            EXPECT_EQ(picture->width(), c.width);
            EXPECT_EQ(picture->height(), c.height);
        }
        int seen = 0;
        for (int y = 0; y < picture->height(); ++y)
            for (int x = 0; x < picture->width(); ++x)
                seen += picture->GetPixel(x, y).a > 0;
        EXPECT_GT(seen, 0) << "an empty picture";
    }
}

// The whole content folder stays small enough for a phone download, and no picture is larger
// than a phone needs.
TEST(ContentAssets, ContentStaysPhoneSized) {
    namespace fs = std::filesystem;
    uintmax_t total = 0;
    fs::path root = ContentFolder().PathOf("weapons/TeamA.json");
    root = root.parent_path().parent_path();
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        total += entry.file_size();
        if (entry.path().extension() != ".png") continue;
        auto rel = fs::relative(entry.path(), root).generic_string();
        auto bytes = ReadContentFile(rel);
        ASSERT_TRUE(bytes) << rel;
        auto picture = DecodePng(rel, *bytes);
        ASSERT_NE(picture, nullptr) << rel;
        EXPECT_LE(std::max(picture->width(), picture->height()), 1024) << rel;
    }
    EXPECT_LT(total, 30u * 1024 * 1024);
}

}  // namespace
}  // namespace sf::content
