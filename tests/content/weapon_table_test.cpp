// The shipped weapon tables fit the buy menu's fixed positions, name their weapons by the
// kill-feed tags and point only at assets that exist; bad tables are refused.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "content/src/ContentFiles.h"
#include "content/src/WeaponTable.h"
#include "platform/engine/Log.h"

namespace sf::content {
namespace {

using F = WeaponFireType;

// The icons of the kill feed are chosen by these names.
const std::set<std::string> kKillFeedTags = {
    "USP",   "P228",  "FIVESEVEN", "DEAGLE", "TEC9",    "AK47", "M4A1",   "SG552",
    "M249",  "MAC10", "P90",       "MP5",    "AUG",     "M3",   "XM1014", "M4A4",
    "SG550", "AWP",   "FAMAS",     "KNIFE",  "GRENADE", "C4"};

// The parameter is the team number handed to LoadWeaponTable, so the whole test body runs once per
// team's table.
class ShippedTable : public ::testing::TestWithParam<int> {};

TEST_P(ShippedTable, MatchesTheBuyMenuAndTheKillFeed) {
    Log log;
    log.SetEcho(false);
    WeaponTable t;
    // The load must be fatal on failure because the checks below index into the lists. The log
    // text is read only when the assertion fails, so a failing load has to leave at least one line
    // in the log.
    ASSERT_TRUE(LoadWeaponTable(GetParam(), t, log)) << log.lines().back().text;
    // The exact sizes are asserted before the fixed positions are read: index 14 or 15 of
    // primaryWeapons, Grenade[1] and Flash[2] would be out of range in a shorter list.
    ASSERT_EQ(t.primaryWeapons.size(), 16u);
    ASSERT_EQ(t.secondaryWeapons.size(), 5u);
    ASSERT_EQ(t.Grenade.size(), 2u);
    ASSERT_EQ(t.Flash.size(), 3u);
    ASSERT_EQ(t.C4.size(), 1u);

    // Positions 0 and 1 stand for owning no primary weapon: free and never shown.
    for (int i : {0, 1}) {
        EXPECT_EQ(t.primaryWeapons[i].weaponCost, 0);
        EXPECT_FALSE(t.primaryWeapons[i].showThis);
    }
    // Unlike positions 0 and 1, this one is just required to be hidden; its cost is left open.
    EXPECT_FALSE(t.primaryWeapons[14].showThis);
    // What each buy-menu section sells.
    auto typeAt = [&](int i) { return t.primaryWeapons[static_cast<size_t>(i)].fireType; };
    for (int i : {5, 6, 7, 8})
        EXPECT_EQ(typeAt(i), F::MachineGun) << "rifle position " << i;
    for (int i : {9, 10})
        EXPECT_EQ(typeAt(i), F::Shotgun) << "shotgun position " << i;
    for (int i : {12, 13})
        EXPECT_TRUE(typeAt(i) == F::SniperRifle || typeAt(i) == F::SniperRifleAuto) << i;
    // These positions have no single fire type, so the test rules out two types instead of naming
    // one.
    for (int i : {2, 3, 4, 11, 15}) {
        EXPECT_NE(typeAt(i), F::SniperRifle) << i;
        EXPECT_NE(typeAt(i), F::Shotgun) << i;
    }
    for (const auto& w : t.secondaryWeapons)
        EXPECT_EQ(w.fireType, F::Pistol) << w.name;
    EXPECT_EQ(t.secondaryWeapons[0].weaponCost, 0);  // the pistol every player starts with
    EXPECT_EQ(t.specialWeapons[0].fireType, F::Knife);
    EXPECT_EQ(t.Grenade[1].fireType, F::GRENADE_LAUNCHER);
    EXPECT_EQ(t.Flash[2].fireType, F::FlashBang);
    EXPECT_EQ(t.C4[0].fireType, F::C4);

    // Sold and usable weapons carry kill-feed names; every asset they name exists.
    for (const auto* list :
         {&t.primaryWeapons, &t.secondaryWeapons, &t.specialWeapons, &t.Grenade, &t.C4}) {
        for (const auto& w : *list) {
            // rfind with start 0 can match only at the beginning, so this is a prefix test: a name
            // such as "NOxyz" is skipped, one with "NO" further in is not. Hidden entries are
            // skipped too, so they need neither a tag nor existing files.
            if (!w.showThis || w.name.rfind("NO", 0) == 0) continue;
            EXPECT_TRUE(kKillFeedTags.count(w.name)) << w.name;
            // An empty path means the weapon names no such asset and passes; a path that is filled
            // in must exist in the content folder.
            for (const std::string* asset : {&w.fireSound, &w.clipOut, &w.clipIn, &w.clipPull,
                                             &w.takeInSound, &w.scopeTexture, &w.gunPreview})
                if (!asset->empty()) {
                    EXPECT_TRUE(ContentFolder().Exists(*asset)) << w.name << ": " << *asset;
                }
            // The loop above accepts an empty scopeTexture, so weapons with this aim type need
            // their own check that one is named.
            if (w.aimType == WeaponAimType::CameraOnly) {
                EXPECT_FALSE(w.scopeTexture.empty()) << w.name;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothTeams, ShippedTable, ::testing::Values(1, 2));

TEST(WeaponTable, BotWeaponTagsAreInEachTeamsTable) {
    Log log;
    log.SetEcho(false);
    for (auto [team, name] : {std::pair{1, "M4A1"}, std::pair{2, "AK47"}}) {
        WeaponTable t;
        ASSERT_TRUE(LoadWeaponTable(team, t, log));
        bool found = false;
        // The name and showThis must hold for the same entry; a hidden entry with the right name
        // does not count.
        for (const auto& w : t.primaryWeapons)
            found = found || (w.name == name && w.showThis);
        EXPECT_TRUE(found) << name << " for team " << team;
    }
}

TEST(WeaponTable, RefusesBrokenTablesAndKeepsTheOldOne) {
    auto shipped = ReadContentFile("weapons/TeamA.json");
    ASSERT_TRUE(shipped);
    const auto good = nlohmann::json::parse(*shipped);
    struct Case {
        const char* pointer;
        nlohmann::json value;
        const char* expected;
    };
    // Each case changes one value of a table known to load, so the refusal can be put down to that
    // value. The third field is a part of the error text, which shows that the intended rule
    // refused it and not some other one.
    const Case cases[] = {
        {"/primaryWeapons/3/name", "MAC10", "used twice"},
        {"/secondaryWeapons/0/fireType", "Laser", "unknown value"},
        {"/primaryWeapons/5/fireSound", "../../etc/passwd", "inside the content folder"},
        {"/primaryWeapons/5/fireSound", "/etc/passwd", "inside the content folder"},
        {"/primaryWeapons/5/bulletsPerClip", -1, "between"},
        {"/team", 3, "between"},
        {"/Flash", nlohmann::json::array(), "at least 3"},
    };
    for (const auto& c : cases) {
        // A fresh copy per case keeps one case's damage out of the next.
        auto doc = good;
        doc[nlohmann::json::json_pointer(c.pointer)] = c.value;
        WeaponTable t;
        // 7 is a marker that neither shipped team number can produce, so finding it afterwards
        // shows that a refused read did not write the team into the target.
        t.team = 7;
        auto result = ReadWeaponTable(doc.dump(), t);
        EXPECT_FALSE(result.ok) << c.pointer;
        EXPECT_NE(result.error.find(c.expected), std::string::npos)
            << c.pointer << ": " << result.error;
        EXPECT_EQ(t.team, 7);
    }
}

}  // namespace
}  // namespace sf::content
