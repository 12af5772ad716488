// Reading map files: a good file gives its data; every kind of bad file is refused with a
// message naming the place, and the target is left untouched.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/src/MapReader.h"

namespace sf::content {
namespace {

using nlohmann::json;

// Feeds JSON text to ReadMap and checks what comes back: the result's ok flag and error, and the
// MapData passed in. The sample built here is the shared base: one test reads it as it is, while
// others change one part, dump it back to text and expect a refusal. The table of bad cases points
// into this sample by index, such as /geometry/3 for the mesh, so reordering its lists changes
// what those rows test.
json MinimalMap() {
    return json::parse(R"({
      "format": "sitefall-map", "version": 1, "name": "Test",
      "bounds": {"min": [-10, -5, -10], "max": [10, 10, 10]},
      "environment": {"sky": [0.9, 0.8, 0.7], "fogColor": [0.9, 0.8, 0.7], "fogDensity": 0.01},
      "materials": [{"name": "floor", "color": [0.5, 0.5, 0.5], "surface": "Metal",
                     "texture": "concrete", "textureScale": 4}],
      "geometry": [
        {"type": "box", "position": [0, -0.5, 0], "size": [20, 1, 20], "material": "floor",
         "castShadows": false},
        {"type": "stairs", "position": [2, 0.5, 2], "size": [2, 1, 2], "steps": 4,
         "material": "floor", "tag": "Walo"},
        {"type": "cylinder", "position": [0, 1, 5], "radius": 0.5, "height": 2, "material": "floor"},
        {"type": "mesh", "position": [0, 0, 0], "vertices": [0,0,0, 1,0,0, 0,0,1],
         "indices": [0, 2, 1], "material": "floor"}
      ],
      "ladders": [{"position": [1, 0, 1], "yaw": 90, "height": 3, "material": "floor"}],
      "triggers": [{"tag": "A", "position": [0, 1.5, 0], "size": [4, 3, 4]}],
      "nodes": [{"name": "_ReferencePoints", "children": [
        {"name": "WelcomeCamera", "position": [0, 5, -8], "rotation": [30, 0, 0]}]}]
    })");
}

TEST(MapReader, ReadsEveryPartOfAGoodFile) {
    MapData map;
    auto result = ReadMap(MinimalMap().dump(), map);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(map.name, "Test");
    ASSERT_EQ(map.shapes.size(), 4u);
    EXPECT_EQ(map.shapes[1].type, ShapeType::Stairs);
    EXPECT_EQ(map.shapes[1].steps, 4);
    EXPECT_EQ(map.shapes[1].tag, "Walo");
    // Radius 0.5 gives a diameter of 1 across x and z, and height 2 goes into y.
    EXPECT_EQ(map.shapes[2].size, Vec3(1, 2, 1));  // a cylinder's size comes from radius and height
    EXPECT_EQ(map.shapes[3].indices, (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(map.materials[0].surface, "Metal");
    EXPECT_EQ(map.materials[0].texture, "concrete");
    EXPECT_FLOAT_EQ(map.materials[0].textureScale, 4);
    EXPECT_FALSE(map.shapes[0].castShadows);
    EXPECT_TRUE(map.shapes[1].castShadows);
    // Without a colour overhead the sky is one colour: the horizon's.
    EXPECT_EQ(map.environment.skyTop, map.environment.sky);
    EXPECT_FLOAT_EQ(map.environment.fogDensity, 0.01f);
    ASSERT_EQ(map.ladders.size(), 1u);
    EXPECT_FLOAT_EQ(map.ladders[0].yaw, 90);
    Vec3 camera;
    // The camera is a child node, so the lookup has to go below the top level. Its parent gives no
    // position, which leaves the world position equal to the child's own.
    ASSERT_TRUE(map.NodeWorldPosition("WelcomeCamera", camera));
    EXPECT_EQ(camera, Vec3(0, 5, -8));
}

struct BadCase {
    // Also becomes the test's name, so it must stay unique once spaces are turned into
    // underscores.
    const char* what;
    const char* pointer;  // JSON pointer of the value to replace
    json value;
    const char* expected;  // part of the message
};

class MapReaderRejects : public ::testing::TestWithParam<BadCase> {};

TEST_P(MapReaderRejects, NamesTheProblemAndKeepsTheTarget) {
    const BadCase& c = GetParam();
    json doc = MinimalMap();
    // Removal takes only the pointer's last part and erases that key from the top of the document,
    // so kRemove suits pointers of one part, such as /bounds. Replacement follows the whole path
    // and creates what is absent: /geometry/0/postion adds a key beside the right one, and
    // /materials/1 appends to the list of one.
    if (c.value.is_discarded())
        doc.erase(json::json_pointer(c.pointer).back());
    else
        doc[json::json_pointer(c.pointer)] = c.value;
    MapData map;
    // The name set beforehand and the still empty shape list are there to reveal a reader that
    // fills the target before it finds the fault.
    map.name = "previous";
    auto result = ReadMap(doc.dump(), map);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(c.expected), std::string::npos) << result.error;
    EXPECT_EQ(map.name, "previous");
    EXPECT_TRUE(map.shapes.empty());
}

// A discarded value marks a key to remove. Null would not do, since a file can hold null as a real
// value.
const json kRemove = json(json::value_t::discarded);

// Each row pairs one change with words the refusal must contain. Index 3 is past a mesh whose
// three vertices are numbered 0 to 2; four numbers do not divide into x, y, z triples; a max x of
// -20 lies below the min of -10.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, MapReaderRejects,
    ::testing::Values(
        BadCase{"wrong format", "/format", "other", "format"},
        BadCase{"future version", "/version", 2, "not supported"},
        BadCase{"no bounds", "/bounds", kRemove, "bounds: missing"},
        BadCase{"inverted bounds", "/bounds/max", {-20, 10, 10}, "min must be below max"},
        BadCase{"unknown material", "/geometry/0/material", "gold", "geometry[0].material"},
        BadCase{"unknown shape", "/geometry/0/type", "sphere", "unknown shape"},
        BadCase{"negative size", "/geometry/0/size", {20, -1, 20}, "geometry[0].size"},
        BadCase{"huge coordinate", "/geometry/0/position", {1e9, 0, 0}, "geometry[0].position"},
        BadCase{"text as number", "/geometry/1/steps", "4", "whole number"},
        BadCase{"too many steps", "/geometry/1/steps", 100000, "geometry[1].steps"},
        BadCase{"mesh index past vertices", "/geometry/3/indices", {0, 1, 3}, "past the vertex"},
        BadCase{"ragged vertex list", "/geometry/3/vertices", {0, 0, 0, 1}, "x, y, z"},
        BadCase{"misspelt key", "/geometry/0/postion", {0, 0, 0}, "unknown key"},
        BadCase{"colour out of range", "/materials/0/color", {2, 0, 0}, "between 0 and 1"},
        BadCase{"unknown texture", "/materials/0/texture", "marble", "materials[0].texture"},
        BadCase{"texture scale zero", "/materials/0/textureScale", 0, "materials[0].textureScale"},
        BadCase{"shadow flag not a flag", "/geometry/0/castShadows", 1, "geometry[0].castShadows"},
        BadCase{"duplicate material", "/materials/1", {{"name", "floor"}}, "used twice"},
        BadCase{"control character in a name", "/nodes/0/name", "a\nb", "control character"},
        BadCase{"overlong name", "/name", std::string(65, 'x'), "longer than"},
        BadCase{"trigger without tag", "/triggers/0/tag", "", "must not be empty"},
        BadCase{"node list not a list", "/nodes", {{"name", "x"}}, "must be a list"}),
    [](const auto& info) {
        std::string name = info.param.what;
        // GoogleTest wants letters, digits and underscores here. The cast is needed because
        // isalnum is undefined for negative char values.
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(MapReader, RefusesBrokenAndOversizedInput) {
    MapData map;
    EXPECT_NE(ReadMap("{\"format\": ", map).error.find("not valid JSON"), std::string::npos);
    EXPECT_NE(ReadMap("[1, 2]", map).error.find("must be an object"), std::string::npos);
    // Spaces alone are not valid JSON either, so getting the size message shows that the size is
    // checked before parsing.
    EXPECT_NE(ReadMap(std::string(MapLimits::kMaxFileBytes + 1, ' '), map).error.find("larger"),
              std::string::npos);
}

TEST(MapReader, CapsNodeNesting) {
    json doc = MinimalMap();
    json node = {{"name", "leaf"}};
    // Builds from the inside out: each pass wraps the node so far in a new parent, giving
    // kMaxNodeDepth + 2 levels with the leaf. A limit of 2 would give n2, n1, n0 and leaf.
    for (int i = 0; i < MapLimits::kMaxNodeDepth + 1; ++i)
        node = {{"name", "n" + std::to_string(i)}, {"children", json::array({node})}};
    doc["nodes"] = json::array({node});
    MapData map;
    auto result = ReadMap(doc.dump(), map);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("nested deeper"), std::string::npos) << result.error;
}

}  // namespace
}  // namespace sf::content
