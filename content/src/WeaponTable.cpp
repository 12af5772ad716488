// Weapon table reader (see WeaponTable.h).
#include "content/src/WeaponTable.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "content/src/ContentFiles.h"
#include "content/src/JsonReading.h"
#include "platform/engine/Log.h"

namespace sf::content {

namespace {

using nlohmann::json;

// Checked before parsing, so an oversized text is turned away without building a JSON tree.
constexpr size_t kMaxFileBytes = 1u << 20;
constexpr size_t kMaxListLength = 64;
constexpr size_t kMaxName = 32;
constexpr size_t kMaxAssetPath = 128;

// The buy menu sells fixed positions, so each list needs at least this many entries.
struct ListRule {
    // Both the JSON key and the name by which ListOf picks the vector to fill.
    const char* key;
    size_t minimum;
};
// Drives the accepted root keys as well as the reading loop, so a list added here is at once
// allowed and required. ListOf needs a matching branch.
constexpr ListRule kLists[] = {{"primaryWeapons", 16}, {"secondaryWeapons", 5},
                               {"specialWeapons", 1},  {"Grenade", 2},
                               {"Flash", 3},           {"C4", 1}};

bool AssetPath(JsonReading& r, const json& j, const std::string& p, const char* key,
               std::string& out) {
    if (!r.Text(j, p, key, out, kMaxAssetPath)) return false;
    // An empty path is accepted as it is and means no asset is named; only a path with text must
    // pass the folder's name check.
    if (!out.empty() && !DataFolder::IsValidName(out)) {
        r.Fail(JsonReading::Join(p, key), "must be a relative path inside the content folder");
        return false;
    }
    return true;
}

// Reads a text value and looks it up in `names`. `out` changes only when a known name is found, so
// the caller's starting value survives empty text and failures.
bool Enum(JsonReading& r, const json& j, const std::string& p, const char* key,
          const std::map<std::string, int>& names, int& out) {
    std::string s;
    if (!r.Text(j, p, key, s, 32)) return false;
    if (s.empty()) return true;
    auto it = names.find(s);
    if (it == names.end()) {
        r.Fail(JsonReading::Join(p, key), "unknown value \"" + s + "\"");
        return false;
    }
    out = it->second;
    return true;
}

void ReadEntry(JsonReading& r, const json& j, const std::string& p, WeaponSpec& w) {
    // The numbers must match the FireType enumerators, because the result is cast straight to that
    // enum. The lookup is case-sensitive, so "pistol" is an unknown value.
    static const std::map<std::string, int> kFire = {{"MachineGun", 0},    {"Pistol", 1},
                                                     {"Shotgun", 2},       {"SniperRifle", 3},
                                                     {"Knife", 4},         {"GRENADE_LAUNCHER", 5},
                                                     {"MachinePistol", 6}, {"SniperRifleAuto", 7},
                                                     {"Dual", 8},          {"m246", 9},
                                                     {"C4", 10},           {"FlashBang", 11}};
    static const std::map<std::string, int> kAim = {
        {"None", 0}, {"CameraOnly", 1}, {"CameraAndIronsights", 2}};
    if (!j.is_object()) return r.Fail(p, "must be an object");
    // Unknown keys end the entry here, so a misspelt key is reported rather than silently leaving
    // a default in place.
    if (!r.OnlyKeys(j, p,
                    {"name",
                     "weaponCost",
                     "fireType",
                     "timeToDeploy",
                     "reloadTime",
                     "fireRate",
                     "clipOutTime",
                     "clipInTime",
                     "clipPullTime",
                     "bulletsPerClip",
                     "reserveBullets",
                     "headDamage",
                     "torsoDamage",
                     "limbsDamage",
                     "fireSound",
                     "clipOut",
                     "clipIn",
                     "clipPull",
                     "takeInSound",
                     "aimType",
                     "aimFOV",
                     "scopeTexture",
                     "gunPreview",
                     "showThis",
                     "highestBulletSpread",
                     "timeToSpreadCooldown"}))
        return;
    r.Text(j, p, "name", w.name, kMaxName, true);
    // Looked at only while no error is recorded, so a name that already failed to read is not
    // reported again as empty.
    if (r.ok() && w.name.empty()) return r.Fail(p + ".name", "must not be empty");
    r.Integer(j, p, "weaponCost", w.weaponCost, 0, 100000);
    // Start from the spec's own defaults, so a lookup that sets nothing casts back to the same
    // enumerator.
    int fire = static_cast<int>(w.fireType), aim = static_cast<int>(w.aimType);
    // Enum accepts empty text without complaint, so the presence of this key is checked
    // separately.
    if (!j.contains("fireType")) r.Fail(p + ".fireType", "missing");
    Enum(r, j, p, "fireType", kFire, fire);
    Enum(r, j, p, "aimType", kAim, aim);
    w.fireType = static_cast<WeaponFireType>(fire);
    w.aimType = static_cast<WeaponAimType>(aim);
    r.Number(j, p, "timeToDeploy", w.timeToDeploy, 0, 30);
    r.Number(j, p, "reloadTime", w.reloadTime, 0, 30);
    r.Number(j, p, "fireRate", w.fireRate, 0, 30);
    r.Number(j, p, "clipOutTime", w.clipOutTime, 0, 30);
    r.Number(j, p, "clipInTime", w.clipInTime, 0, 30);
    r.Number(j, p, "clipPullTime", w.clipPullTime, 0, 30);
    r.Integer(j, p, "bulletsPerClip", w.bulletsPerClip, 0, 1000);
    r.Integer(j, p, "reserveBullets", w.reserveBullets, 0, 10000);
    r.Integer(j, p, "headDamage", w.headDamage, 0, 1000);
    r.Integer(j, p, "torsoDamage", w.torsoDamage, 0, 1000);
    r.Integer(j, p, "limbsDamage", w.limbsDamage, 0, 1000);
    // The -1 that a fresh WeaponSpec holds lies outside these bounds, so a table cannot write that
    // value itself.
    r.Number(j, p, "aimFOV", w.aimFOV, 1, 179);
    r.Boolean(j, p, "showThis", w.showThis);
    r.Number(j, p, "highestBulletSpread", w.highestBulletSpread, 0, 45);
    // The lower bound is above zero, unlike the other times, so a cooldown of 0 is refused.
    r.Number(j, p, "timeToSpreadCooldown", w.timeToSpreadCooldown, 0.01f, 30);
    // The results of these calls can be ignored because failures are kept in `r`, which
    // ReadWeaponTable checks after each entry.
    AssetPath(r, j, p, "fireSound", w.fireSound);
    AssetPath(r, j, p, "clipOut", w.clipOut);
    AssetPath(r, j, p, "clipIn", w.clipIn);
    AssetPath(r, j, p, "clipPull", w.clipPull);
    AssetPath(r, j, p, "takeInSound", w.takeInSound);
    AssetPath(r, j, p, "scopeTexture", w.scopeTexture);
    AssetPath(r, j, p, "gunPreview", w.gunPreview);
}

// Returns a reference into `t`, so the caller fills the table in place. A key without a branch of
// its own falls through to C4, and its entries would end up there.
std::vector<WeaponSpec>& ListOf(WeaponTable& t, const std::string& key) {
    if (key == "primaryWeapons") return t.primaryWeapons;
    if (key == "secondaryWeapons") return t.secondaryWeapons;
    if (key == "specialWeapons") return t.specialWeapons;
    if (key == "Grenade") return t.Grenade;
    if (key == "Flash") return t.Flash;
    return t.C4;
}

}  // namespace

WeaponTableResult ReadWeaponTable(const std::string& text, WeaponTable& out) {
    WeaponTableResult result;
    if (text.size() > kMaxFileBytes) {
        result.error = "weapon table is larger than 1 MiB";
        return result;
    }
    // With exceptions turned off, bad JSON comes back as a discarded value, so malformed text
    // becomes an ordinary error result.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        result.error = "weapon table is not a JSON object";
        return result;
    }
    JsonReading r;
    // Filled apart from `out` and moved over only at the end, which is how a failure halfway
    // through leaves the caller's table as it was.
    WeaponTable table;
    std::vector<const char*> keys = {"format", "version", "team"};
    for (const auto& l : kLists)
        keys.push_back(l.key);
    r.OnlyKeys(root, "", keys);
    std::string format;
    int version = 0;
    r.Text(root, "", "format", format, 32, true);
    if (r.ok() && format != "sitefall-weapons") r.Fail("format", "must be \"sitefall-weapons\"");
    // The lower and upper bound are both 1, so that is the only version accepted.
    r.Integer(root, "", "version", version, 1, 1, true);
    r.Integer(root, "", "team", table.team, 1, 2, true);
    for (const auto& rule : kLists) {
        if (!r.ok()) break;
        if (!root.contains(rule.key)) {
            r.Fail(rule.key, "missing");
            break;
        }
        // The pointer refers to data inside `root`, which must stay alive and unchanged while the
        // list is read.
        const json* list = r.Array(root, "", rule.key, kMaxListLength);
        if (!list) break;
        // For example, a primaryWeapons list of 15 entries fails, since its minimum is 16. Extra
        // entries are fine up to kMaxListLength.
        if (list->size() < rule.minimum) {
            r.Fail(rule.key, "needs at least " + std::to_string(rule.minimum) + " entries");
            break;
        }
        auto& target = ListOf(table, rule.key);
        // A new set for each list, so the same name may appear in two different lists.
        std::set<std::string> names;
        for (size_t i = 0; i < list->size() && r.ok(); ++i) {
            // A fresh spec for each entry, so values left out fall back to the defaults and never
            // carry over from the entry before.
            WeaponSpec w;
            ReadEntry(r, (*list)[i], JsonReading::Index(rule.key, i), w);
            // The buy menu maps a choice back to the loadout by name: names must be unique.
            if (r.ok() && !names.insert(w.name).second)
                r.Fail(JsonReading::Index(rule.key, i) + ".name",
                       "\"" + w.name + "\" is used twice");
            // Keeps the file's order, on which the fixed menu positions rest. An entry that failed
            // may be added too, but the whole table is then thrown away.
            target.push_back(std::move(w));
        }
    }
    if (!r.ok()) {
        result.error = r.error();
        return result;
    }
    out = std::move(table);
    result.ok = true;
    return result;
}

// Picks the file by team, reads it and has ReadWeaponTable check it. Each failure logs one error
// and returns false with `out` untouched.
bool LoadWeaponTable(int team, WeaponTable& out, Log& log) {
    if (team != 1 && team != 2) {
        log.Error("Weapon table: no table for team " + std::to_string(team));
        return false;
    }
    const std::string file = team == 1 ? "weapons/TeamA.json" : "weapons/TeamB.json";
    auto text = ReadContentFile(file);
    if (!text) {
        log.Error("Weapon table: cannot read " + ContentFolder().PathOf(file));
        return false;
    }
    // A second local table is needed because ReadWeaponTable fills its target on success, and the
    // team check below can still reject the result.
    WeaponTable table;
    auto result = ReadWeaponTable(*text, table);
    if (!result.ok) {
        log.Error("Weapon table " + file + " rejected: " + result.error);
        return false;
    }
    // Catches swapped or copied files: TeamA.json with "team": 2 is valid by itself but is refused
    // when team 1 is asked for.
    if (table.team != team) {
        log.Error("Weapon table " + file + " rejected: it is the table of team " +
                  std::to_string(table.team));
        return false;
    }
    out = std::move(table);
    return true;
}

}  // namespace sf::content
