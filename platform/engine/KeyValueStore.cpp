// Device key/value store on a JSON file (see KeyValueStore.h).
#include "platform/engine/KeyValueStore.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"

namespace sf {

namespace {
// Load() compares the size on disk with this before it reads anything into memory.
constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;
constexpr size_t kMaxKeyLength = 256;
constexpr size_t kMaxStringLength = 64 * 1024;
constexpr int kMaxCorruptCopies = 20;
}  // namespace

// Loading here means the getters see the saved entries from the start. The log is held by
// reference and must outlive the store.
KeyValueStore::KeyValueStore(std::filesystem::path file, Log& log)
    : file_(std::move(file)), log_(log) {
    Load();
}

namespace {

// Why an entry cannot be kept, or nullptr when it is good; `out` receives it.
const char* ReadEntry(const std::string& key, const nlohmann::json& item, KeyValueStoreEntry& out) {
    if (key.size() > kMaxKeyLength) return "key too long";
    // The order matters: the members are looked up only once the item is known to be an object,
    // and `get_ref` below would throw on a type that is not a string.
    if (!item.is_object() || !item.contains("type") || !item.contains("value") ||
        !item["type"].is_string())
        return "not a typed entry";
    const std::string& type = item["type"].get_ref<const std::string&>();
    const auto& v = item["value"];
    if (type == "int") {
        if (!v.is_number_integer()) return "not an int";
        // The parser keeps non-negative integers as unsigned and negative ones as signed. Each is
        // compared in its own type, so a huge unsigned value cannot wrap to a negative one and
        // pass; 3000000000 is refused.
        bool fits = v.is_number_unsigned()
                        ? v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)
                        : v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
        if (!fits) return "int out of range";
        out = v.get<int>();
        return nullptr;
    }
    if (type == "float") {
        // Whole numbers are accepted too, so a value written as 3 loads as 3.0f.
        if (!v.is_number()) return "not a float";
        float f = v.get<float>();
        // A number can be a good double and still too big for a float: 1e39 turns into infinity
        // and is refused here.
        if (!std::isfinite(f)) return "float out of range";
        out = f;
        return nullptr;
    }
    if (type == "string") {
        if (!v.is_string()) return "not a string";
        if (v.get_ref<const std::string&>().size() > kMaxStringLength) return "string too long";
        out = v.get<std::string>();
        return nullptr;
    }
    return "unknown type";
}

// `file`.corrupt.1, .2, ...: the first free number, so an earlier copy is never overwritten
// (past the last number the last copy is replaced, so a broken disk cannot fill itself).
std::filesystem::path CorruptCopyName(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path name;
    for (int n = 1; n <= kMaxCorruptCopies; ++n) {
        name = file;
        name += ".corrupt." + std::to_string(n);
        // A failed query sets `ec` and counts as "does not exist", so that name is taken. When
        // every number is in use the loop ends with `name` holding the last one.
        if (!std::filesystem::exists(name, ec)) break;
    }
    return name;
}

}  // namespace

void KeyValueStore::Load() {
    std::error_code ec;
    // With no file the store starts empty and not dirty, so Save() writes nothing until something
    // changes.
    if (!std::filesystem::exists(file_, ec)) return;
    std::string text;
    // On an error file_size returns the largest possible value, which fails the size test, so the
    // file counts as unreadable.
    bool readable =
        std::filesystem::file_size(file_, ec) <= kMaxFileBytes && ReadWholeFile(file_, text);
    nlohmann::json doc;
    // The `false` turns parse exceptions off; bad JSON comes back as a discarded value, which the
    // next test catches.
    if (readable) doc = nlohmann::json::parse(text, nullptr, false);
    if (!readable || doc.is_discarded() || !doc.is_object() || !doc.contains("entries") ||
        !doc["entries"].is_object()) {
        std::filesystem::path aside = CorruptCopyName(file_);
        std::filesystem::rename(file_, aside, ec);
        log_.Warning("Settings file " + file_.string() + " is corrupt; moved to " + aside.string() +
                     " and starting from defaults");
        entries_.clear();
        return;
    }
    // One bad entry costs only itself: the others are kept, and the file as it was is copied
    // aside before the next save rewrites it without the bad ones.
    std::map<std::string, Entry> loaded;
    size_t dropped = 0;
    for (auto& [key, item] : doc["entries"].items()) {
        Entry entry;
        if (const char* why = ReadEntry(key, item, entry)) {
            ++dropped;
            // Only the first 64 bytes of a long key are shown, since the key comes from the file
            // and may itself be what is too long.
            std::string shown = key.size() > 64 ? key.substr(0, 64) + "..." : key;
            log_.Warning("Settings file " + file_.string() + ": entry \"" + shown + "\" dropped (" +
                         why + ")");
            continue;
        }
        loaded[key] = std::move(entry);
    }
    entries_ = std::move(loaded);
    if (dropped) {
        std::filesystem::path aside = CorruptCopyName(file_);
        // A copy, not a move as above: the settings file stays in place until the next Save()
        // replaces it.
        std::filesystem::copy_file(file_, aside, std::filesystem::copy_options::overwrite_existing,
                                   ec);
        log_.Warning("Settings file " + file_.string() + ": " + std::to_string(dropped) +
                     " bad entries dropped, the others kept; the file as it was is in " +
                     aside.string());
        // Without this, Save() would see no change and leave the bad entries in the file, to be
        // dropped and copied aside again on each start.
        dirty_ = true;
    }
}

int KeyValueStore::GetInt(const std::string& key, int fallback) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return fallback;
    // Null when the entry holds another type. Nothing is converted: an entry stored as float 3
    // still gives the fallback here.
    auto* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

float KeyValueStore::GetFloat(const std::string& key, float fallback) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return fallback;
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& fallback) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return fallback;
    auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

void KeyValueStore::SetInt(const std::string& key, int value) {
    // Assigning replaces the stored type as well, so a key that held a string becomes an int.
    entries_[key] = value;
    dirty_ = true;
}

void KeyValueStore::SetFloat(const std::string& key, float value) {
    entries_[key] = value;
    dirty_ = true;
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    // Cut to the same byte limit that ReadEntry checks, or the entry would be dropped at the next
    // load.
    entries_[key] = value.size() > kMaxStringLength ? value.substr(0, kMaxStringLength) : value;
    dirty_ = true;
}

void KeyValueStore::DeleteKey(const std::string& key) {
    // Deleting a key that is not there changes nothing and so causes no write.
    if (entries_.erase(key)) dirty_ = true;
}

void KeyValueStore::DeleteAll() {
    entries_.clear();
    dirty_ = true;
}

bool KeyValueStore::Save() {
    if (!dirty_) return true;
    nlohmann::json entries = nlohmann::json::object();
    for (const auto& [key, value] : entries_) {
        // The type is written beside the value because ReadEntry chooses the variant's alternative
        // by that tag, not by how the number looks.
        if (auto* i = std::get_if<int>(&value))
            entries[key] = {{"type", "int"}, {"value", *i}};
        else if (auto* f = std::get_if<float>(&value))
            entries[key] = {{"type", "float"}, {"value", *f}};
        else
            entries[key] = {{"type", "string"}, {"value", std::get<std::string>(value)}};
    }
    nlohmann::json doc = {{"version", 1}, {"entries", entries}};
    std::string error;
    if (!WriteFileAtomically(file_, doc.dump(1), &error)) {
        log_.Error("Cannot save settings: " + error);
        // `dirty_` stays set after a failure, so the next Save() tries again.
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace sf
