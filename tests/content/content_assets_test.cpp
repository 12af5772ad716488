// Every weapon the tables sell and every weapon the catalogue skins has a model, and the
// skins recolour the material the model is drawn with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "content/src/ContentFiles.h"
#include "content/src/WeaponTable.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Log.h"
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

}  // namespace
}  // namespace sf::content
