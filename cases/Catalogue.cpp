// Catalogue data file (see Catalogue.h).
#include "cases/Catalogue.h"

#include <map>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// Compared with std::string::size(), so the limit counts bytes, not characters; a text of exactly
// 128 bytes still passes.
constexpr size_t kMaxName = 128;
// Applied to each list by itself: the rarities, the cases, and the skins of one case may each hold
// up to 256 entries.
constexpr size_t kMaxEntries = 256;

// Reads checked values and keeps the first problem with its place in the file.
struct Checked {
    // Refers to the caller's string. Fail tells a first problem from a later one by whether it is
    // empty, so it must be cleared before the first check.
    std::string& error;

    // Keeps only the first message, which is why callers can add a vaguer one afterwards without
    // losing the exact place. It returns false so that a check can fail and report in one return
    // statement.
    bool Fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = where + ": " + what;
        return false;
    }
    // The text is stored before its length is checked, so a rejected one can remain in `out`.
    // ParseCatalogue then drops its whole working copy.
    bool Text(const json& j, const std::string& where, const char* key, std::string& out) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_string()) return Fail(where + "." + key, "expected a text");
        out = it->get<std::string>();
        if (out.empty() || out.size() > kMaxName)
            return Fail(where + "." + key, "empty or longer than 128 bytes");
        return true;
    }
    // Both bounds are inclusive, and the test is made on the double before it is narrowed to
    // float.
    bool Number(const json& j, const std::string& where, const char* key, float& out, float min,
                float max) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_number()) return Fail(where + "." + key, "expected a number");
        double v = it->get<double>();
        // Written as a negated range so that a NaN, which fails both comparisons, would be
        // rejected too.
        if (!(v >= min && v <= max)) return Fail(where + "." + key, "out of range");
        out = static_cast<float>(v);
        return true;
    }
    bool Colour(const json& j, const std::string& where, sf::Color& out) {
        auto it = j.find("color");
        if (it == j.end() || !it->is_array() || (it->size() != 3 && it->size() != 4))
            return Fail(where + ".color", "expected [r, g, b] or [r, g, b, a]");
        // Alpha starts at 1, so a three-channel colour is opaque: [1, 0.5, 0] becomes (1, 0.5, 0,
        // 1).
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < it->size(); ++i) {
            const json& v = (*it)[i];
            if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1)
                return Fail(where + ".color", "channels are numbers from 0 to 1");
            c[i] = v.get<float>();
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    // An optional switch: absent is `fallback`, anything but true or false is an error.
    bool Flag(const json& j, const std::string& where, const char* key, bool fallback, bool& out) {
        auto it = j.find(key);
        // The comma expression stores the fallback first and then returns true, since a missing
        // switch is not an error.
        if (it == j.end()) return out = fallback, true;
        if (!it->is_boolean()) return Fail(where + "." + key, "expected true or false");
        out = it->get<bool>();
        return true;
    }
    // Returns a pointer into the parsed document, valid only while `root` in ParseCatalogue lives.
    // Unlike the other readers it joins `where` and `key` without a dot, so callers pass "" at the
    // top level or a prefix that ends in one. An empty list is refused, which lets later code rely
    // on at least one entry.
    const json* List(const json& j, const std::string& where, const char* key) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_array() || it->empty() || it->size() > kMaxEntries) {
            Fail(where + key, "expected a list of 1 to 256 entries");
            return nullptr;
        }
        return &*it;
    }
};

// The four texts that skins of one weapon share. Skins refer to a look by its key in the file and
// receive copies of its texts.
struct WeaponLook {
    std::string material, materialTR, texture, textureTR;
};

}  // namespace

// Fills a local catalogue and moves it into `out` at the very end, so any failure leaves `out` as
// it was. Rarities and weapon looks have to be read before the cases, because each skin is checked
// against the number of tiers and looked up among the looks.
bool ParseCatalogue(std::string_view text, Catalogue& out, std::string& error) {
    error.clear();
    // With exceptions turned off, malformed text gives a discarded value, which the check below
    // reports, instead of a throw.
    json root = json::parse(text, nullptr, false);
    Checked c{error};
    if (root.is_discarded() || !root.is_object()) return c.Fail("catalogue", "not a JSON object");
    Catalogue cat;
    float limit = 0;
    if (!c.Number(root, "catalogue", "inventoryMaxSize", limit, 1, 100000)) return false;
    // The cast drops a fraction: 100.5 in the file gives 100.
    cat.inventoryMaxSize = static_cast<int>(limit);

    const json* rarities = c.List(root, "", "rarities");
    if (!rarities) return false;
    for (size_t i = 0; i < rarities->size(); ++i) {
        const json& r = (*rarities)[i];
        std::string where = "rarities[" + std::to_string(i) + "]";
        // The entry is added before it is checked. The reference holds until the next
        // emplace_back, so it must not be kept beyond this pass of the loop.
        Rarity& rarity = cat.raritys.emplace_back();
        // The object test comes first and the chain stops at the first failure. A failed reader
        // has already recorded its field, so "bad rarity" is seen only when the entry is not an
        // object.
        if (!r.is_object() || !c.Text(r, where, "name", rarity.rarityName) ||
            !c.Colour(r, where, rarity.mainColor) ||
            !c.Number(r, where, "weight", rarity.weight, 0, 1e6f) ||
            !c.Text(r, where, "sound", rarity.soundName))
            return c.Fail(where, "bad rarity");
    }

    std::map<std::string, WeaponLook> weapons;
    auto weaponTable = root.find("weapons");
    if (weaponTable == root.end() || !weaponTable->is_object())
        return c.Fail("weapons", "expected an object of weapon looks");
    for (auto& [name, w] : weaponTable->items()) {
        std::string where = "weapons." + name;
        WeaponLook look;
        if (!w.is_object() || !c.Text(w, where, "material", look.material) ||
            !c.Text(w, where, "materialTR", look.materialTR) ||
            !c.Text(w, where, "texture", look.texture) ||
            !c.Text(w, where, "textureTR", look.textureTR))
            return c.Fail(where, "bad weapon look");
        weapons[name] = look;
    }

    const json* cases = c.List(root, "", "cases");
    if (!cases) return false;
    for (size_t i = 0; i < cases->size(); ++i) {
        const json& k = (*cases)[i];
        std::string where = "cases[" + std::to_string(i) + "]";
        CaseObject& box = cat.cases.emplace_back();
        if (!k.is_object() || !c.Text(k, where, "name", box.caseName) ||
            !c.Text(k, where, "icon", box.iconSprite) || !c.Colour(k, where, box.mainColor) ||
            !c.Number(k, where, "cost", box.normalCurrencyOpenCost, 0, 1e6f) ||
            !c.Flag(k, where, "free", false, box.free))
            return c.Fail(where, "bad case");
        // The dot is added here because List does not add one; an error then reads
        // "cases[2].skins".
        const json* skins = c.List(k, where + ".", "skins");
        if (!skins) return false;
        for (size_t j = 0; j < skins->size(); ++j) {
            const json& s = (*skins)[j];
            std::string at = where + ".skins[" + std::to_string(j) + "]";
            Skin& skin = box.skins.emplace_back();
            // Read as a float because Number deals in floats, then turned into an index once it is
            // known to be whole. With 5 tiers the accepted range is 0 to 4; the list of rarities
            // cannot be empty, so size() - 1 does not wrap.
            float rarity = 0;
            std::string weapon;
            if (!s.is_object() || !c.Text(s, at, "name", skin.skinName) ||
                !c.Number(s, at, "worth", skin.normalCurrencyWorth, 0, 1e6f) ||
                !c.Number(s, at, "rarity", rarity, 0, static_cast<float>(cat.raritys.size() - 1)) ||
                !c.Text(s, at, "icon", skin.iconSprite) || !c.Text(s, at, "weapon", weapon) ||
                !c.Text(s, at, "texture", skin.weaponDeisen))
                return c.Fail(at, "bad skin");
            // A value of 1.5 is cut to 1, no longer matches and is rejected; 2.0 passes as 2.
            if (rarity != static_cast<float>(static_cast<int>(rarity)))
                return c.Fail(at + ".rarity", "expected a whole number");
            auto look = weapons.find(weapon);
            if (look == weapons.end()) return c.Fail(at + ".weapon", "no such weapon look");
            skin.rarityIndex = static_cast<int>(rarity);
            // The material pair and two of the textures come from the shared look; weaponDeisen is
            // the skin's own "texture", read above.
            skin.weaponSabit = look->second.material;
            skin.weaponSabitTR = look->second.materialTR;
            skin.weaponOrjin = look->second.texture;
            skin.weaponDeisenTR = look->second.textureTR;
        }
    }
    out = std::move(cat);
    return true;
}
