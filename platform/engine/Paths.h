// Where the user's files live: the XDG config and data folders, with a sitefall folder each.
#pragma once

#include <filesystem>
#include <string>

namespace sf {

std::filesystem::path UserConfigFolder();
std::filesystem::path UserDataFolder();
// Writes `bytes` to `path`.tmp and renames it over, so a crash never leaves half a file.
// Writers of one path take turns through a lock on `path`.lock, so two processes saving at
// once leave one whole version, never an empty or mixed file.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes,
                         std::string* error = nullptr);
bool ReadWholeFile(const std::filesystem::path& path, std::string& out);

}  // namespace sf
