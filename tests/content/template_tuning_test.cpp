// The template tuning file: the shipped one holds the built-in numbers with every key reaching
// its own field, and bad files are refused with the key named while the defaults stay.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/src/ContentFiles.h"
#include "content/src/TemplateTuning.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/Log.h"
#include "tests/harness/Harness.h"

namespace sf::content {
namespace {

using nlohmann::json;

json ShippedJson() {
    auto text = ReadContentFile(kTemplateTuningFile);
    EXPECT_TRUE(text.has_value());
    return json::parse(text.value_or("{}"));
}

TEST(ShippedTemplateTuning, ReadsAsTheBuiltInNumbersWithoutAnError) {
    auto text = ReadContentFile(kTemplateTuningFile);
    ASSERT_TRUE(text);
    TemplateTuning read;
    read.player.capsuleHeight = 3;  // so that an untouched record cannot pass
    auto result = ReadTemplateTuning(*text, read);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(read, TemplateTuning{});

    Log log;
    log.SetEcho(false);
    EXPECT_EQ(LoadTemplateTuning(ContentFolder(), log), TemplateTuning{});
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

// Nudges every number of the shipped file, one key at a time, staying inside the ranges: each
// key must change the record, and no two keys may change it the same way (two keys on one
// field, or a section read into another's record, would).
TEST(ShippedTemplateTuning, EveryKeyReachesAFieldOfItsOwn) {
    const json shipped = ShippedJson();
    auto nudge = [](double v) { return v * 0.95 + 0.001; };
    std::vector<std::pair<std::string, TemplateTuning>> seen;
    for (const auto& [section, keys] : shipped.items()) {
        if (!keys.is_object()) continue;
        for (const auto& [key, value] : keys.items()) {
            json edited = shipped;
            json& v = edited[section][key];
            if (v.is_array())
                for (auto& c : v)
                    c = nudge(c.get<double>());
            else
                v = nudge(v.get<double>());
            const std::string name = section + "." + key;
            TemplateTuning t;
            auto result = ReadTemplateTuning(edited.dump(), t);
            ASSERT_TRUE(result.ok) << name << ": " << result.error;
            EXPECT_NE(t, TemplateTuning{}) << name << " changes nothing";
            for (const auto& [other, tuning] : seen)
                EXPECT_NE(t, tuning) << name << " and " << other << " set the same field";
            seen.emplace_back(name, t);
        }
    }
    EXPECT_GE(seen.size(), 40u);  // every section was walked
}

struct BadFile {
    const char* what;
    std::function<void(json&)> edit;
    const char* expected;  // the start of the error: the key it names
    // Applied to the written text, for what JSON values cannot hold.
    const char* replace = nullptr;
    const char* with = nullptr;
};

const BadFile kBadFiles[] = {
    {"not JSON", nullptr, "template tuning is not a JSON object", "{", "["},
    {"a list", [](json& j) { j = json::array(); }, "template tuning is not a JSON object"},
    {"too large", [](json& j) { j["format"] = std::string(70000, 'x'); },
     "template tuning is larger"},
    {"another format", [](json& j) { j["format"] = "sitefall-weapons"; }, "format:"},
    {"no version", [](json& j) { j.erase("version"); }, "version: missing"},
    {"a later version", [](json& j) { j["version"] = 2; }, "version:"},
    {"unknown section", [](json& j) { j["playr"] = json::object(); }, "playr: unknown key"},
    {"missing section", [](json& j) { j.erase("bot"); }, "bot: missing"},
    {"section not an object", [](json& j) { j["grenade"] = 3; }, "grenade: must be an object"},
    {"misspelt key",
     [](json& j) {
         j["player"].erase("capsuleHeight");
         j["player"]["capsuleHieght"] = 2;
     },
     "player.capsuleHieght: unknown key"},
    {"missing key", [](json& j) { j["flashBang"].erase("fuse"); }, "flashBang.fuse: missing"},
    {"number as text", [](json& j) { j["player"]["eyeHeight"] = "1.05"; },
     "player.eyeHeight: must be a number"},
    {"null number", [](json& j) { j["bot"]["walkSpeed"] = nullptr; },
     "bot.walkSpeed: must be a number"},
    {"true as number", [](json& j) { j["grenadeSpot"]["timeLeftShow"] = true; },
     "grenadeSpot.timeLeftShow: must be a number"},
    {"negative fuse", [](json& j) { j["grenade"]["fuse"] = -1; }, "grenade.fuse: must be between"},
    {"huge mass", [](json& j) { j["droppedBomb"]["mass"] = 1e9; },
     "droppedBomb.mass: must be between"},
    // Beyond a double: the parser refuses it, so no infinity reaches a template.
    {"beyond a double", [](json& j) { j["plantedBomb"]["defuseZoneRadius"] = 12345; },
     "template tuning is not a JSON object", "12345", "1e999"},
    {"vector of two",
     [](json& j) {
         j["player"]["throwPoint"] = {0, 1};
     },
     "player.throwPoint: must be a list of three numbers"},
    {"vector with text",
     [](json& j) {
         j["player"]["torsoSize"] = {0.5, "0.7", 0.3};
     },
     "player.torsoSize: needs three numbers"},
    {"flat hit box",
     [](json& j) {
         j["player"]["legsSize"] = {0.45, 0, 0.3};
     },
     "player.legsSize: needs three numbers"},
    {"capsule wider than tall", [](json& j) { j["bot"]["capsuleRadius"] = 1.5; },
     "bot.capsuleRadius: the capsule is wider"},
    {"sound range reversed", [](json& j) { j["player"]["soundMinDistance"] = 80; },
     "player.soundMinDistance: must not exceed"},
};

class BadTemplateTuning : public ::testing::TestWithParam<BadFile> {
protected:
    std::string Text() const {
        json j = ShippedJson();
        if (GetParam().edit) GetParam().edit(j);
        std::string text = j.dump(2);
        if (GetParam().replace) {
            auto at = text.find(GetParam().replace);
            EXPECT_NE(at, std::string::npos);
            if (at != std::string::npos)
                text.replace(at, std::string(GetParam().replace).size(), GetParam().with);
        }
        return text;
    }
};

TEST_P(BadTemplateTuning, IsRefusedNamingTheKeyAndChangesNothing) {
    const std::string text = Text();
    TemplateTuning kept;
    kept.grenade.fuse = 9;  // not the defaults, so a partial read would show
    const TemplateTuning before = kept;
    auto result = ReadTemplateTuning(text, kept);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.rfind(GetParam().expected, 0), 0u) << result.error;
    EXPECT_EQ(kept, before);

    // Through the file, the game logs one error naming the key and builds with the defaults.
    test::TempFolder temp;
    DataFolder folder(temp.path());
    ASSERT_TRUE(folder.Write(kTemplateTuningFile, text));
    Log log;
    log.SetEcho(false);
    EXPECT_EQ(LoadTemplateTuning(folder, log), TemplateTuning{});
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find(GetParam().expected), std::string::npos)
        << log.lines()[0].text;
}

INSTANTIATE_TEST_SUITE_P(Cases, BadTemplateTuning, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) {
                             std::string name;
                             for (char c : std::string(info.param.what))
                                 if (isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

TEST(MissingTemplateTuning, IsOneErrorAndTheDefaults) {
    test::TempFolder temp;
    Log log;
    log.SetEcho(false);
    EXPECT_EQ(LoadTemplateTuning(DataFolder(temp.path()), log), TemplateTuning{});
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("cannot read"), std::string::npos);
    EXPECT_NE(log.lines()[0].text.find(kTemplateTuningFile), std::string::npos);
}

}  // namespace
}  // namespace sf::content
