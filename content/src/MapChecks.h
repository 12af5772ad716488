// What the game needs of every match map, checked on parsed data: the reference points of the
// match hand-over ("_ReferencePoints" with "WelcomeCamera", "Hegrenades", "SpawnPoints",
// "SpawnPointsNormal"), the bomb-mode spawn points "TeamANormal1".."8" and "TeamBNormal1".."8",
// the team spawn points "TeamASpawn…"/"TeamBSpawn…", the bomb sites "A" and "B", a ladder, and
// the bots' waypoint root "AiBotWaY"; and, on the walkable area, that every spawn point, grenade
// spot and waypoint stands on open ground and both sites can be walked to from both spawns.
#pragma once

#include <string>
#include <vector>

#include "content/src/MapData.h"
#include "content/src/WalkGrid.h"

namespace sf::content {

// Names and counts only; one line per problem, empty when the map is complete.
std::vector<std::string> CheckMapNames(const MapData& map);
// Placement on the walkable area (bomb sites must be reachable without ladders, since the
// bots' navigation does not climb).
std::vector<std::string> CheckMapPlacement(const MapData& map, const WalkGrid& walk);

// The points the checks look at, in world space.
struct NamedPoint {
    std::string name;
    Vec3 position;
};
std::vector<NamedPoint> ChildPoints(const MapData& map, const std::string& parentName);

}  // namespace sf::content
