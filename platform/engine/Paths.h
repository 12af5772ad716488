// Where the user's files live: the XDG config and data folders, with a sitefall folder each.
#pragma once

#include <filesystem>
#include <string>

namespace sf {

std::filesystem::path UserConfigFolder();
std::filesystem::path UserDataFolder();
// Writes `bytes` next to `path` and renames it over, so a crash never leaves half a file.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes,
                         std::string* error = nullptr);
bool ReadWholeFile(const std::filesystem::path& path, std::string& out);

}  // namespace sf
