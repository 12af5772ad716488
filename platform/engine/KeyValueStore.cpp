// Device key/value store on a JSON file (see KeyValueStore.h).
#include "platform/engine/KeyValueStore.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"

namespace sf {

namespace {
constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;
constexpr size_t kMaxKeyLength = 256;
constexpr size_t kMaxStringLength = 64 * 1024;
}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file, Log& log)
    : file_(std::move(file)), log_(log) {
    Load();
}

void KeyValueStore::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::string text;
    bool ok = std::filesystem::file_size(file_, ec) <= kMaxFileBytes && ReadWholeFile(file_, text);
    std::map<std::string, Entry> loaded;
    if (ok) {
        auto doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object() || !doc.contains("entries") ||
            !doc["entries"].is_object()) {
            ok = false;
        } else {
            for (auto& [key, item] : doc["entries"].items()) {
                if (key.size() > kMaxKeyLength || !item.is_object() || !item.contains("type") ||
                    !item.contains("value") || !item["type"].is_string()) {
                    ok = false;
                    break;
                }
                const std::string type = item["type"];
                const auto& v = item["value"];
                if (type == "int" && v.is_number_integer()) {
                    loaded[key] = v.get<int>();
                } else if (type == "float" && v.is_number()) {
                    loaded[key] = v.get<float>();
                } else if (type == "string" && v.is_string() &&
                           v.get_ref<const std::string&>().size() <= kMaxStringLength) {
                    loaded[key] = v.get<std::string>();
                } else {
                    ok = false;
                    break;
                }
            }
        }
    }
    if (!ok) {
        std::filesystem::path aside = file_;
        aside += ".corrupt";
        std::filesystem::rename(file_, aside, ec);
        log_.Warning("Settings file " + file_.string() + " is corrupt; moved to " + aside.string() +
                     " and starting from defaults");
        entries_.clear();
        return;
    }
    entries_ = std::move(loaded);
}

int KeyValueStore::GetInt(const std::string& key, int fallback) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return fallback;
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
    entries_[key] = value;
    dirty_ = true;
}

void KeyValueStore::SetFloat(const std::string& key, float value) {
    entries_[key] = value;
    dirty_ = true;
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    entries_[key] = value.size() > kMaxStringLength ? value.substr(0, kMaxStringLength) : value;
    dirty_ = true;
}

void KeyValueStore::DeleteKey(const std::string& key) {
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
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace sf
