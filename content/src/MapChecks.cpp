// Completeness and placement checks of a match map (see MapChecks.h).
#include "content/src/MapChecks.h"

#include <functional>

namespace sf::content {

namespace {

// Walks the tree depth first and appends to `out` in that order. `under` is true while `nodes` are
// the direct children of a match; the match itself is not added. Matches in several places all add
// to the same list. A node of that name directly under a match counts as a point, and its own
// children are not collected.
void Collect(const std::vector<MapNode>& nodes, const std::string& parentName, bool under, Vec3 pos,
             Quat rot, std::vector<NamedPoint>& out) {
    for (const auto& n : nodes) {
        // The parent's rotation turns the offset before it is added; the node's own rotation only
        // affects its children. Under an unturned parent at (10, 0, 0), a child at (0, 0, 5) lands
        // at (10, 0, 5).
        Vec3 p = pos + rot * n.position;
        Quat q = rot * Quat::Euler(n.rotation);
        if (under) out.push_back({n.name, p});
        // Only direct children of the parent count, as the hand-over reads them.
        Collect(n.children, parentName, n.name == parentName && !under, p, q, out);
    }
}

// A search from the end that may start no later than index 0 can only match at the front, so the
// rest of the string is not scanned.
bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

// The first zone with the tag wins. The pointer leads into `map.triggers`, so it holds only while
// that vector is unchanged.
const MapTrigger* FindTrigger(const MapData& map, const std::string& tag) {
    for (const auto& t : map.triggers)
        if (t.tag == tag) return &t;
    return nullptr;
}

}  // namespace

// An empty result means either that no node has this name or that those found have no children.
std::vector<NamedPoint> ChildPoints(const MapData& map, const std::string& parentName) {
    std::vector<NamedPoint> out;
    Collect(map.nodes, parentName, false, Vec3::zero(), Quat::identity(), out);
    return out;
}

// A failed check does not stop the later ones, so one call lists the problems of the whole map.
std::vector<std::string> CheckMapNames(const MapData& map) {
    std::vector<std::string> problems;
    const MapNode* refs = nullptr;
    for (const auto& n : map.nodes)
        if (n.name == "_ReferencePoints") refs = &n;
    if (!refs) {
        problems.push_back("no root node \"_ReferencePoints\"");
    } else {
        for (const char* child :
             {"WelcomeCamera", "Hegrenades", "SpawnPoints", "SpawnPointsNormal"}) {
            bool found = false;
            for (const auto& c : refs->children)
                found = found || c.name == child;
            if (!found)
                problems.push_back("\"_ReferencePoints\" has no child \"" + std::string(child) +
                                   "\"");
        }
    }
    if (ChildPoints(map, "Hegrenades").empty())
        problems.push_back("no grenade spot under \"Hegrenades\"");

    auto normal = ChildPoints(map, "SpawnPointsNormal");
    for (const char* team : {"TeamANormal", "TeamBNormal"}) {
        for (int i = 1; i <= 8; ++i) {
            std::string want = team + std::to_string(i);
            // Counted by exact name, so both a gap and a duplicate are reported: two nodes
            // "TeamANormal3" give "has 2".
            int count = 0;
            for (const auto& p : normal)
                count += p.name == want;
            if (count != 1)
                problems.push_back("\"SpawnPointsNormal\" needs exactly one \"" + want +
                                   "\", has " + std::to_string(count));
        }
    }
    auto spawns = ChildPoints(map, "SpawnPoints");
    for (const char* prefix : {"TeamASpawn", "TeamBSpawn"}) {
        // Here only the prefix matters, whatever follows it: "TeamASpawn1" and "TeamASpawn7" make
        // two.
        int count = 0;
        for (const auto& p : spawns)
            count += StartsWith(p.name, prefix);
        // Team deathmatch never picks a team's last point, so one point is not enough.
        if (count < 2) problems.push_back("fewer than two \"" + std::string(prefix) + "…\" points");
    }
    for (const char* site : {"A", "B"})
        if (!FindTrigger(map, site))
            problems.push_back("no bomb-site zone tagged \"" + std::string(site) + "\"");
    if (map.ladders.empty()) problems.push_back("no ladder");
    if (ChildPoints(map, "AiBotWaY").size() < 4)
        problems.push_back("fewer than four waypoints under \"AiBotWaY\"");

    // Everything named must lie inside the map's bounds.
    std::function<void(const std::vector<MapNode>&, Vec3, Quat)> inside =
        [&](const std::vector<MapNode>& nodes, Vec3 pos, Quat rot) {
            for (const auto& n : nodes) {
                // Places nodes the same way as Collect; the two must stay in step.
                Vec3 p = pos + rot * n.position;
                if (!map.bounds.Contains(p))
                    problems.push_back("node \"" + n.name + "\" lies outside the bounds");
                // Children are visited even when their parent lies outside, so each node is judged
                // by its own world position.
                inside(n.children, p, rot * Quat::Euler(n.rotation));
            }
        };
    inside(map.nodes, Vec3::zero(), Quat::identity());
    return problems;
}

std::vector<std::string> CheckMapPlacement(const MapData& map, const WalkGrid& walk) {
    std::vector<std::string> problems;
    // Reports a point that has no spot and still returns kNone, so callers must test the result
    // before using it as a spot.
    auto locate = [&](const NamedPoint& p, const std::string& what) {
        int spot = walk.Locate(p.position);
        if (spot == WalkGrid::kNone)
            problems.push_back(what + " \"" + p.name + "\" at " + ToString(p.position) +
                               " is not on open walkable ground");
        return spot;
    };
    // Only located spots enter these lists, so the reachability tests below never start from
    // kNone.
    std::vector<int> teamA, teamB;
    for (const auto& p : ChildPoints(map, "SpawnPointsNormal")) {
        int s = locate(p, "spawn point");
        if (s == WalkGrid::kNone) continue;
        (StartsWith(p.name, "TeamA") ? teamA : teamB).push_back(s);
    }
    for (const auto& p : ChildPoints(map, "SpawnPoints")) {
        int s = locate(p, "spawn point");
        if (s == WalkGrid::kNone) continue;
        (StartsWith(p.name, "TeamA") ? teamA : teamB).push_back(s);
    }
    for (const auto& p : ChildPoints(map, "Hegrenades"))
        locate(p, "grenade spot");

    for (const char* site : {"A", "B"}) {
        const MapTrigger* zone = FindTrigger(map, site);
        // CheckMapNames already reports a missing site.
        if (!zone) continue;
        // The zone is placed on the floor: its centre stands half its height above the ground.
        Vec3 floor = zone->position - Vec3(0, zone->size.y * 0.5f, 0);
        int target = walk.Locate(floor, 2.0f, 1.0f, 1.5f);
        if (target == WalkGrid::kNone) {
            problems.push_back("bomb site " + std::string(site) +
                               " has no walkable floor at its centre");
            continue;
        }
        // The break leaves only the inner loop: each team adds at most one line per site, naming
        // its first spawn that is cut off.
        for (auto* team : {&teamA, &teamB})
            for (int s : *team)
                if (!walk.Connected(s, target, false)) {
                    problems.push_back("bomb site " + std::string(site) +
                                       " cannot be walked to from " +
                                       ToString(walk.SpotPosition(s)));
                    break;
                }
    }
    // One team A spawn stands for the spawns here. If none was located, waypoints are only checked
    // for their ground.
    int anchor = teamA.empty() ? WalkGrid::kNone : teamA.front();
    for (const auto& p : ChildPoints(map, "AiBotWaY")) {
        int s = locate(p, "waypoint");
        // A waypoint without a spot was already reported by locate, so it gets no second line.
        if (s != WalkGrid::kNone && anchor != WalkGrid::kNone && !walk.Connected(s, anchor, false))
            problems.push_back("waypoint \"" + p.name + "\" cannot be walked to from the spawns");
    }
    return problems;
}

}  // namespace sf::content
