// The device key/value store: typed int, float and string entries kept in one file. The file
// is replaced atomically on Save(). An entry that is wrongly typed, out of range or too long
// is dropped with a log line and the others are kept; a file that cannot be read at all is
// moved aside and the store starts empty. Either way the old file is kept as a numbered
// `.corrupt.N` copy. Reading a key with the wrong type returns the default.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace sf {

class Log;

using KeyValueStoreEntry = std::variant<int, float, std::string>;

class KeyValueStore {
public:
    KeyValueStore(std::filesystem::path file, Log& log);

    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const { return entries_.count(key) > 0; }
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes the file if anything changed since the last save.
    bool Save();
    const std::filesystem::path& file() const { return file_; }

private:
    void Load();
    using Entry = KeyValueStoreEntry;
    std::filesystem::path file_;
    Log& log_;
    std::map<std::string, Entry> entries_;
    bool dirty_ = false;
};

}  // namespace sf
