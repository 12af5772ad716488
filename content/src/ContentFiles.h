// Where the game's authored data lives (maps, weapon tables, scenes, sounds, pictures) and how
// it is read: through the engine's data-folder API, rooted at the content folder, so a name can
// never leave it. The folder is the one SITEFALL_CONTENT names, else the installed one
// (share/sitefall/content beside the program's bin folder), else the source tree's content/.
#pragma once

#include <optional>
#include <string>

#include "content/src/MapData.h"
#include "platform/engine/DataFolder.h"

namespace sf {
class Log;
}

namespace sf::content {

const DataFolder& ContentFolder();
// share/sitefall/content beside the running program's bin folder when it holds maps; else empty.
std::filesystem::path InstalledContentFolder();
std::optional<std::string> ReadContentFile(const std::string& name);

// A map name as rooms carry it: letters, digits, '_' and '-', at most 64 characters.
bool IsValidMapName(const std::string& name);
// Reads and parses content/maps/<name>.json; logs the reason and returns false on any problem.
bool LoadMapFile(const std::string& name, MapData& out, Log& log);

}  // namespace sf::content
