// The persistent data folder of one device: files addressed by relative names. Names that
// leave the folder (absolute, "..", empty parts) are refused.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace sf {

class DataFolder {
public:
    explicit DataFolder(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }
    bool Exists(const std::string& name) const;
    std::optional<std::string> Read(const std::string& name) const;
    // Replaces the file atomically; creates the folder if needed.
    bool Write(const std::string& name, const std::string& bytes, std::string* error = nullptr);
    bool Delete(const std::string& name);
    // The full path of a valid name ("" for an invalid one), for log lines.
    std::string PathOf(const std::string& name) const;
    static bool IsValidName(const std::string& name);

private:
    std::filesystem::path root_;
};

}  // namespace sf
