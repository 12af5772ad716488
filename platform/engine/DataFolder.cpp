// Persistent data folder (see DataFolder.h).
#include "platform/engine/DataFolder.h"

#include <system_error>

#include "platform/engine/Paths.h"

namespace sf {

// Maps relative names to files under the root folder. Each operation that takes a name passes it
// through IsValidName before the disk is touched, and a refused name gives false, an empty string
// or no value. Write can also report the reason through its optional error string.
bool DataFolder::IsValidName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name.front() == '/' ||
        name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    std::filesystem::path p(name);
    // Checking part by part refuses "a/../b" but accepts "a..b". A trailing slash, as in "a/",
    // yields an empty last part and is refused too.
    for (const auto& part : p) {
        std::string s = part.string();
        if (s.empty() || s == "." || s == "..") return false;
    }
    return true;
}

std::string DataFolder::PathOf(const std::string& name) const {
    return IsValidName(name) ? (root_ / name).string() : std::string();
}

bool DataFolder::Exists(const std::string& name) const {
    if (!IsValidName(name)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(root_ / name, ec);
}

std::optional<std::string> DataFolder::Read(const std::string& name) const {
    if (!IsValidName(name)) return std::nullopt;
    std::string bytes;
    if (!ReadWholeFile(root_ / name, bytes)) return std::nullopt;
    return bytes;
}

bool DataFolder::Write(const std::string& name, const std::string& bytes, std::string* error) {
    if (!IsValidName(name)) {
        if (error) *error = "invalid file name '" + name + "'";
        return false;
    }
    return WriteFileAtomically(root_ / name, bytes, error);
}

bool DataFolder::Delete(const std::string& name) {
    if (!IsValidName(name)) return false;
    std::error_code ec;
    // With an error code nothing is thrown; a missing file also gives false.
    return std::filesystem::remove(root_ / name, ec);
}

}  // namespace sf
