// Content folder access (see ContentFiles.h).
#include "content/src/ContentFiles.h"

#include <cstdlib>
#include <system_error>

#include "content/src/MapReader.h"
#include "platform/engine/Log.h"

#ifndef SITEFALL_CONTENT_DIR
// Locates the content folder, reads files from it by name and loads maps. ContentFolder settles
// the place on its first call, and the reading functions here go through it. LoadMapFile hands a
// map over only after its name, text and contents have passed in turn. This macro is the last
// choice for the folder, used when the build defines no other.
#define SITEFALL_CONTENT_DIR "content"
#endif

namespace sf::content {

std::filesystem::path InstalledContentFolder() {
#ifdef __linux__
    // An installed game keeps its content in <prefix>/share/sitefall/content, next to
    // <prefix>/bin where the program is, wherever the prefix was moved to.
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    // Going up twice drops the program name and then bin: /opt/game/bin/play leads to
    // /opt/game/share/sitefall/content.
    std::filesystem::path folder = exe.parent_path().parent_path() / "share/sitefall/content";
    if (std::filesystem::is_directory(folder / "maps", ec)) return folder;
#endif
    return {};
}

const DataFolder& ContentFolder() {
    // Chosen once for the whole process, so changing SITEFALL_CONTENT after the first call has no
    // effect. A variable that is set but empty counts as unset.
    static const DataFolder folder([] {
        const char* env = std::getenv("SITEFALL_CONTENT");
        if (env && *env) return std::filesystem::path(env);
        std::filesystem::path installed = InstalledContentFolder();
        return installed.empty() ? std::filesystem::path(SITEFALL_CONTENT_DIR) : installed;
    }());
    return folder;
}

std::optional<std::string> ReadContentFile(const std::string& name) {
    return ContentFolder().Read(name);
}

bool IsValidMapName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-'))
            return false;
    return true;
}

bool LoadMapFile(const std::string& name, MapData& out, Log& log) {
    // The name becomes part of a path, so dots and slashes must be ruled out first. The refused
    // text itself is left out of the log.
    if (!IsValidMapName(name)) {
        log.Error("Map name refused: not a plain map name");
        return false;
    }
    const std::string file = "maps/" + name + ".json";
    auto text = ReadContentFile(file);
    if (!text) {
        log.Error("Map " + name + ": cannot read " + ContentFolder().PathOf(file));
        return false;
    }
    MapData map;
    MapReadResult result = ReadMap(*text, map);
    if (!result.ok) {
        log.Error("Map " + name + " rejected: " + result.error);
        return false;
    }
    // Catches a file that was copied or renamed without changing the name inside it.
    if (map.name != name) {
        log.Error("Map " + name + " rejected: the file names itself \"" + map.name + "\"");
        return false;
    }
    // The caller's map is replaced only here, so a failed load leaves it as it was.
    out = std::move(map);
    return true;
}

}  // namespace sf::content
