// Every weapon the tables sell and every weapon the catalogue skins has a model, and the
// skins recolour the material the model is drawn with.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/src/ContentFiles.h"
#include "content/src/WeaponTable.h"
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

}  // namespace
}  // namespace sf::content
