// Map file reader (see MapReader.h and content/README.md for the format).
#include "content/src/MapReader.h"

#include <map>
#include <nlohmann/json.hpp>

#include "content/src/JsonReading.h"
#include "platform/render/SurfaceTextures.h"

namespace sf::content {

namespace {

using nlohmann::json;
using L = MapLimits;

// Positions and bounds are limited with this float copy, while ReadMesh compares its raw vertex
// numbers as doubles against the constant itself.
constexpr float kMaxCoord = static_cast<float>(JsonReading::kMaxCoordinate);
// Versions must match exactly. The wider range of 1 to 1000 in Read only lets a wrong number get
// as far as the message that names both versions: a file with version 2 is told that this build
// reads 1.
constexpr int kFormatVersion = 1;

// Fills one MapData from the parsed root, section by section, and reports each problem through the
// shared r. Record loops test r.ok() before every entry and add a record only while it holds, so
// the first bad record ends its list. Sections that were already stored are not undone on failure;
// ReadMap drops the whole map instead. Materials have to be read before shapes and ladders, which
// refer to them by name.
class Reader {
public:
    // Keeps a reference, so the map must outlive the reader.
    explicit Reader(MapData& map) : map_(map) {}

    // Public because ReadMap asks it for the outcome once Read has returned, as Read itself gives
    // no result.
    JsonReading r;

    // Unknown top-level keys are looked for first, so a file that has one is refused for that
    // before its format or version is considered. Format and version come next, since the sections
    // can only be understood once both match.
    void Read(const json& root) {
        if (!root.is_object()) return r.Fail("map", "must be an object");
        if (!r.OnlyKeys(
                root, "",
                {"format", "version", "name", "title", "botRadius", "bounds", "environment",
                 "materials", "geometry", "lights", "triggers", "ladders", "water", "nodes"}))
            return;
        std::string format;
        int version = 0;
        if (!r.Text(root, "", "format", format, 32, true)) return;
        if (format != "sitefall-map") return r.Fail("format", "must be \"sitefall-map\"");
        if (!r.Integer(root, "", "version", version, 1, 1000, true)) return;
        if (version != kFormatVersion)
            return r.Fail("version", "version " + std::to_string(version) +
                                         " is not supported (this build reads " +
                                         std::to_string(kFormatVersion) + ")");
        if (!r.Text(root, "", "name", map_.name, L::kMaxNameLength, true)) return;
        if (map_.name.empty()) return r.Fail("name", "must not be empty");
        // Set before the optional title is read, so a map without one goes by its name.
        map_.title = map_.name;
        r.Text(root, "", "title", map_.title, L::kMaxNameLength);
        r.Number(root, "", "botRadius", map_.botRadius, 1, 1000);
        ReadBounds(root);
        ReadEnvironment(root);
        // Has to run before ReadShapes and ReadLadders: it fills materialIndex_, and without that
        // every material they name would be reported as unknown.
        ReadMaterials(root);
        ReadShapes(root);
        ReadLights(root);
        ReadTriggers(root);
        ReadLadders(root);
        ReadWater(root);
        // The root list counts as depth 1, and ReadNodes adds one for each level of children.
        if (const json* nodes = r.Array(root, "", "nodes", L::kMaxNodes))
            ReadNodes(*nodes, "nodes", map_.nodes, 1);
    }

private:
    // Reports the failure itself, so callers only have to return.
    bool IsObject(const json& j, const std::string& path) {
        if (j.is_object()) return true;
        r.Fail(path, "must be an object");
        return false;
    }

    // Unlike the environment, the bounds are required: a map without them fails.
    void ReadBounds(const json& root) {
        auto it = root.find("bounds");
        if (it == root.end()) return r.Fail("bounds", "missing");
        if (!IsObject(*it, "bounds") || !r.OnlyKeys(*it, "bounds", {"min", "max"})) return;
        r.Vector(*it, "bounds", "min", map_.bounds.min, -kMaxCoord, kMaxCoord, true);
        r.Vector(*it, "bounds", "max", map_.bounds.max, -kMaxCoord, kMaxCoord, true);
        // Without this stop, a corner that failed to read would be compared with whatever value it
        // held before.
        if (!r.ok()) return;
        // Equal values fail too, so the box has some extent on each axis. A min of (0, 0, 0) with
        // a max of (10, 0, 10) is refused because of y.
        for (int i = 0; i < 3; ++i)
            if (map_.bounds.min[i] >= map_.bounds.max[i])
                return r.Fail("bounds", "min must be below max on every axis");
    }

    // A map without this section keeps the defaults of MapData.
    void ReadEnvironment(const json& root) {
        auto it = root.find("environment");
        if (it == root.end()) return;
        const std::string p = "environment";
        if (!IsObject(*it, p) ||
            !r.OnlyKeys(*it, p, {"sky", "skyTop", "ambient", "fogColor", "fogDensity"}))
            return;
        auto& e = map_.environment;
        r.Colour(*it, p, "sky", e.sky);
        // Must stay between the two reads: after sky, to copy the file's colour, and before
        // skyTop, so that a given value replaces the copy. A file with only sky gets that colour
        // for both.
        e.skyTop = e.sky;
        r.Colour(*it, p, "skyTop", e.skyTop);
        r.Colour(*it, p, "ambient", e.ambient);
        r.Colour(*it, p, "fogColor", e.fogColor);
        r.Number(*it, p, "fogDensity", e.fogDensity, 0, 1);
    }

    // Stores the materials in file order and records the position of each name. Any failure
    // returns instead of skipping an entry, so the position in the file is also the position in
    // map_.materials.
    void ReadMaterials(const json& root) {
        const json* list = r.Array(root, "", "materials", L::kMaxMaterials);
        if (!list) return;
        for (size_t i = 0; i < list->size() && r.ok(); ++i) {
            const std::string p = JsonReading::Index("materials", i);
            const json& j = (*list)[i];
            if (!IsObject(j, p) || !r.OnlyKeys(j, p,
                                               {"name", "color", "shininess", "emissive", "surface",
                                                "texture", "textureScale"}))
                return;
            MapMaterial m;
            r.Text(j, p, "name", m.name, L::kMaxNameLength, true);
            r.Colour(j, p, "color", m.color);
            r.Number(j, p, "shininess", m.shininess, 0, 1);
            r.Boolean(j, p, "emissive", m.emissive);
            r.Text(j, p, "surface", m.surface, L::kMaxTagLength);
            r.Text(j, p, "texture", m.texture, L::kMaxNameLength);
            r.Number(j, p, "textureScale", m.textureScale, 0.1f, 100);
            // The checks below need the name and texture as the file gave them, so they are not
            // reached after a failed read.
            if (!r.ok()) return;
            // An empty texture means none was chosen; only a name that is set has to exist.
            if (!m.texture.empty() && !SurfaceTextures::Exists(m.texture))
                return r.Fail(p + ".texture", "no surface texture named \"" + m.texture + "\"");
            // emplace leaves an existing entry alone and returns false in second, which is how a
            // repeated name shows up. The third material is stored under index 2.
            if (!materialIndex_.emplace(m.name, static_cast<int>(i)).second)
                return r.Fail(p + ".name", "\"" + m.name + "\" is used twice");
            map_.materials.push_back(std::move(m));
        }
    }

    // Turns a required material name into its index in map_.materials. On failure out keeps its
    // value and the error is in r, so callers may ignore the result as long as they test r.ok()
    // before keeping the record.
    bool MaterialRef(const json& j, const std::string& p, int& out) {
        std::string name;
        if (!r.Text(j, p, "material", name, L::kMaxNameLength, true)) return false;
        auto it = materialIndex_.find(name);
        if (it == materialIndex_.end()) {
            r.Fail(p + ".material", "no material named \"" + name + "\"");
            return false;
        }
        out = it->second;
        return true;
    }

    // Reads the fields common to all shapes, then those of the type. The key list covers every
    // type at once, so a box that carries a radius is accepted and the radius is not read.
    void ReadShapes(const json& root) {
        const json* list = r.Array(root, "", "geometry", L::kMaxShapes);
        if (!list) return;
        // Built on the first call and kept. The lookup is case-sensitive, so "Box" is an unknown
        // shape.
        static const std::map<std::string, ShapeType> kTypes = {{"box", ShapeType::Box},
                                                                {"ramp", ShapeType::Ramp},
                                                                {"stairs", ShapeType::Stairs},
                                                                {"cylinder", ShapeType::Cylinder},
                                                                {"mesh", ShapeType::Mesh}};
        for (size_t i = 0; i < list->size() && r.ok(); ++i) {
            const std::string p = JsonReading::Index("geometry", i);
            const json& j = (*list)[i];
            if (!IsObject(j, p) ||
                !r.OnlyKeys(j, p,
                            {"type", "name", "position", "rotation", "size", "steps", "radius",
                             "height", "segments", "vertices", "indices", "material", "tag",
                             "collide", "walkable", "castShadows"}))
                return;
            MapShape s;
            std::string type;
            if (!r.Text(j, p, "type", type, 16, true)) return;
            auto t = kTypes.find(type);
            if (t == kTypes.end()) return r.Fail(p + ".type", "unknown shape \"" + type + "\"");
            s.type = t->second;
            r.Text(j, p, "name", s.name, L::kMaxNameLength);
            r.Vector(j, p, "position", s.position, -kMaxCoord, kMaxCoord, true);
            r.Vector(j, p, "rotation", s.rotation, -360, 360);
            MaterialRef(j, p, s.material);
            r.Text(j, p, "tag", s.tag, L::kMaxTagLength);
            r.Boolean(j, p, "collide", s.collide);
            r.Boolean(j, p, "walkable", s.walkable);
            r.Boolean(j, p, "castShadows", s.castShadows);
            switch (s.type) {
                case ShapeType::Box:
                case ShapeType::Ramp:
                    r.Vector(j, p, "size", s.size, 0.01f, L::kMaxSize, true);
                    break;
                case ShapeType::Stairs:
                    r.Vector(j, p, "size", s.size, 0.01f, L::kMaxSize, true);
                    r.Integer(j, p, "steps", s.steps, 1, L::kMaxStairSteps, true);
                    break;
                // A cylinder may give its size directly or have it worked out from radius and
                // height. Radius 2 and height 5 without a size become (4, 5, 4), the diameter
                // going on x and z.
                case ShapeType::Cylinder: {
                    r.Number(j, p, "radius", s.radius, 0.01f, L::kMaxSize, true);
                    // A local, since the height only serves to work out the size. When the file
                    // also gives a size, the height is still checked but has no effect.
                    float height = 1;
                    r.Number(j, p, "height", height, 0.01f, L::kMaxSize);
                    if (j.contains("size"))
                        r.Vector(j, p, "size", s.size, 0.01f, L::kMaxSize);
                    else
                        s.size = {s.radius * 2, height, s.radius * 2};
                    r.Integer(j, p, "segments", s.segments, 3, L::kMaxCylinderSegments);
                    break;
                }
                case ShapeType::Mesh:
                    ReadMesh(j, p, s);
                    break;
            }
            if (r.ok()) map_.shapes.push_back(std::move(s));
        }
    }

    // Reads a flat list of coordinates and a flat list of indices, three per triangle. Both lists
    // may hold 65536 * 3 = 196608 numbers, which allows 65536 vertices and 65536 triangles.
    void ReadMesh(const json& j, const std::string& p, MapShape& s) {
        const json* v = r.Array(j, p, "vertices", L::kMaxMeshVertices * 3);
        const json* idx = r.Array(j, p, "indices", L::kMaxMeshVertices * 3);
        if (!v || !idx) return;
        // Besides rejecting incomplete vertices, this keeps k + c inside the list in the loop
        // below and guarantees the first vertex that the bounding box starts from.
        if (v->empty() || v->size() % 3 != 0)
            return r.Fail(p + ".vertices", "needs x, y, z for each vertex");
        if (idx->empty() || idx->size() % 3 != 0)
            return r.Fail(p + ".indices", "needs three indices for each triangle");
        for (size_t k = 0; k < v->size(); k += 3) {
            Vec3 vert;
            for (size_t c = 0; c < 3; ++c) {
                const json& e = (*v)[k + c];
                // The type is tested first because get throws on a value that is not a number. The
                // range is tested on the double, before it is narrowed to float.
                if (!e.is_number() || std::abs(e.get<double>()) > JsonReading::kMaxCoordinate)
                    return r.Fail(p + ".vertices", "coordinates must be numbers within range");
                vert[static_cast<int>(c)] = e.get<float>();
            }
            s.vertices.push_back(vert);
        }
        // Runs after the vertices, whose count is the limit: with 3 vertices the indices 0 to 2
        // pass and 3 fails. A value written as 1.0 is a floating-point number to the parser and is
        // refused.
        for (const json& e : *idx) {
            if (!e.is_number_integer() || e.get<int64_t>() < 0 ||
                e.get<int64_t>() >= static_cast<int64_t>(s.vertices.size()))
                return r.Fail(p + ".indices", "an index points past the vertex list");
            s.indices.push_back(static_cast<int>(e.get<int64_t>()));
        }
        // The bounding box stands for the size of a mesh.
        Vec3 lo = s.vertices[0], hi = s.vertices[0];
        // Only the extent is kept, not where the box lies: x values from -1 to 3 give a size of 4.
        // A flat mesh gets 0 on one axis, which the size limits of the other shapes would not
        // allow.
        for (Vec3 q : s.vertices) {
            lo = Vec3::Min(lo, q);
            hi = Vec3::Max(hi, q);
        }
        s.size = hi - lo;
    }

    void ReadLights(const json& root) {
        const json* list = r.Array(root, "", "lights", L::kMaxLights);
        if (!list) return;
        static const std::map<std::string, LightType> kTypes = {
            {"directional", LightType::Directional},
            {"point", LightType::Point},
            {"spot", LightType::Spot}};
        for (size_t i = 0; i < list->size() && r.ok(); ++i) {
            const std::string p = JsonReading::Index("lights", i);
            const json& j = (*list)[i];
            if (!IsObject(j, p) || !r.OnlyKeys(j, p,
                                               {"type", "name", "position", "rotation", "color",
                                                "intensity", "range", "spotAngle", "shadows"}))
                return;
            MapLight l;
            std::string type;
            if (!r.Text(j, p, "type", type, 16, true)) return;
            auto t = kTypes.find(type);
            if (t == kTypes.end()) return r.Fail(p + ".type", "unknown light \"" + type + "\"");
            l.type = t->second;
            r.Text(j, p, "name", l.name, L::kMaxNameLength);
            // Only a directional light may leave out its position; point and spot lights need one.
            r.Vector(j, p, "position", l.position, -kMaxCoord, kMaxCoord,
                     l.type != LightType::Directional);
            r.Vector(j, p, "rotation", l.rotation, -360, 360);
            r.Colour(j, p, "color", l.color);
            r.Number(j, p, "intensity", l.intensity, 0, 100);
            r.Number(j, p, "range", l.range, 0.01f, L::kMaxSize);
            r.Number(j, p, "spotAngle", l.spotAngle, 1, 179);
            r.Boolean(j, p, "shadows", l.shadows);
            if (r.ok()) map_.lights.push_back(std::move(l));
        }
    }

    void ReadTriggers(const json& root) {
        const json* list = r.Array(root, "", "triggers", L::kMaxTriggers);
        if (!list) return;
        for (size_t i = 0; i < list->size() && r.ok(); ++i) {
            const std::string p = JsonReading::Index("triggers", i);
            const json& j = (*list)[i];
            if (!IsObject(j, p) ||
                !r.OnlyKeys(j, p, {"name", "tag", "position", "rotation", "size"}))
                return;
            MapTrigger t;
            r.Text(j, p, "name", t.name, L::kMaxNameLength);
            r.Text(j, p, "tag", t.tag, L::kMaxTagLength, true);
            r.Vector(j, p, "position", t.position, -kMaxCoord, kMaxCoord, true);
            r.Vector(j, p, "rotation", t.rotation, -360, 360);
            r.Vector(j, p, "size", t.size, 0.01f, L::kMaxSize, true);
            // The required flag covers a missing tag, this test one that is present but empty. It
            // waits for r.ok() so that a failed read is not reported as an empty tag.
            if (r.ok() && t.tag.empty()) return r.Fail(p + ".tag", "must not be empty");
            if (r.ok()) map_.triggers.push_back(std::move(t));
        }
    }

    // A ladder has a single yaw in place of the rotation vector that shapes and triggers take; a
    // "rotation" key is refused as unknown. Its material is required and must be defined in the
    // same map.
    void ReadLadders(const json& root) {
        const json* list = r.Array(root, "", "ladders", L::kMaxLadders);
        if (!list) return;
        for (size_t i = 0; i < list->size() && r.ok(); ++i) {
            const std::string p = JsonReading::Index("ladders", i);
            const json& j = (*list)[i];
            if (!IsObject(j, p) ||
                !r.OnlyKeys(j, p, {"name", "position", "yaw", "height", "width", "material"}))
                return;
            MapLadder l;
            r.Text(j, p, "name", l.name, L::kMaxNameLength);
            r.Vector(j, p, "position", l.position, -kMaxCoord, kMaxCoord, true);
            r.Number(j, p, "yaw", l.yaw, -360, 360);
            r.Number(j, p, "height", l.height, 0.5f, 100, true);
            r.Number(j, p, "width", l.width, 0.2f, 10);
            MaterialRef(j, p, l.material);
            if (r.ok()) map_.ladders.push_back(std::move(l));
        }
    }

    // Water has no rotation key, so a file that tries to turn a sheet is rejected.
    void ReadWater(const json& root) {
        const json* list = r.Array(root, "", "water", L::kMaxWater);
        if (!list) return;
        for (size_t i = 0; i < list->size() && r.ok(); ++i) {
            const std::string p = JsonReading::Index("water", i);
            const json& j = (*list)[i];
            if (!IsObject(j, p) || !r.OnlyKeys(j, p, {"name", "position", "size", "color"})) return;
            MapWater w;
            r.Text(j, p, "name", w.name, L::kMaxNameLength);
            r.Vector(j, p, "position", w.position, -kMaxCoord, kMaxCoord, true);
            r.Vector(j, p, "size", w.size, 0.01f, L::kMaxSize, true);
            r.Colour(j, p, "color", w.color);
            if (r.ok()) map_.water.push_back(std::move(w));
        }
    }

    // Reads a list of nodes and, through itself, their children. Each node is built in the local n
    // and moved into out once its subtree is complete, so a growing out never moves the list that
    // a deeper call is filling. The depth test bounds the recursion: lists at depth 16 are read,
    // one at depth 17 fails.
    void ReadNodes(const json& list, const std::string& path, std::vector<MapNode>& out,
                   int depth) {
        if (depth > L::kMaxNodeDepth)
            return r.Fail(path, "nested deeper than " + std::to_string(L::kMaxNodeDepth));
        for (size_t i = 0; i < list.size() && r.ok(); ++i) {
            const std::string p = JsonReading::Index(path, i);
            const json& j = list[i];
            if (!IsObject(j, p) || !r.OnlyKeys(j, p,
                                               {"name", "tag", "position", "rotation", "children",
                                                "sound", "soundVolume", "soundLoop"}))
                return;
            // Counts over the whole tree, because the limit given to r.Array holds for one list
            // only and many lists could each stay below it. The 4096th node passes, the next one
            // fails.
            if (++nodeCount_ > L::kMaxNodes)
                return r.Fail(p, "more than " + std::to_string(L::kMaxNodes) + " nodes");
            MapNode n;
            r.Text(j, p, "name", n.name, L::kMaxNameLength, true);
            r.Text(j, p, "tag", n.tag, L::kMaxTagLength);
            r.Vector(j, p, "position", n.position);
            r.Vector(j, p, "rotation", n.rotation, -360, 360);
            ReadNodeSound(j, p, n);
            if (const json* children = r.Array(j, p, "children", L::kMaxNodes))
                ReadNodes(*children, p + ".children", n.children, depth + 1);
            if (r.ok()) out.push_back(std::move(n));
        }
    }

    // A sound names a WAV file of the content's sounds folder; the loader reads it.
    void ReadNodeSound(const json& j, const std::string& p, MapNode& n) {
        if (!r.Text(j, p, "sound", n.sound, L::kMaxSoundPathLength)) return;
        // The path must start with "sounds/", as rfind from position 0 looks only there, and end
        // in lower-case ".wav". Those parts take 7 + 4 = 11 characters, so a length of 12 leaves
        // at least one for the name: "sounds/a.wav" just passes. Two dots in a row are refused
        // anywhere, even in "sounds/a..b.wav".
        if (!n.sound.empty() && (n.sound.rfind("sounds/", 0) != 0 || n.sound.size() < 12 ||
                                 n.sound.compare(n.sound.size() - 4, 4, ".wav") != 0 ||
                                 n.sound.find("..") != std::string::npos))
            return r.Fail(p + ".sound", "not a sounds/....wav file: " + n.sound);
        r.Number(j, p, "soundVolume", n.soundVolume, 0, 1);
        r.Boolean(j, p, "soundLoop", n.soundLoop);
    }

    MapData& map_;
    // Maps a material's name to its index in map_.materials; filled by ReadMaterials, read by
    // MaterialRef.
    std::map<std::string, int> materialIndex_;
    // Nodes met so far at all depths; never reset, so a Reader serves for one map.
    size_t nodeCount_ = 0;
};

}  // namespace

// Checks the size before parsing, so an oversized text costs no parsing work, then reads into a
// local map and hands it over only when no problem was found.
MapReadResult ReadMap(const std::string& text, MapData& out) {
    MapReadResult result;
    // A text of exactly 8 MiB still passes. The shift by 20 turns bytes into MiB for the message.
    if (text.size() > MapLimits::kMaxFileBytes) {
        result.error =
            "map file is larger than " + std::to_string(MapLimits::kMaxFileBytes >> 20) + " MiB";
        return result;
    }
    // No exceptions: a syntax error gives a discarded value.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        result.error = "map file is not valid JSON";
        return result;
    }
    MapData map;
    Reader reader(map);
    reader.Read(root);
    if (!reader.r.ok()) {
        result.error = reader.r.error();
        return result;
    }
    // The only write to the caller's map, reached after every check has passed.
    out = std::move(map);
    result.ok = true;
    return result;
}

}  // namespace sf::content
