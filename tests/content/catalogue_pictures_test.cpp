// Every picture the skin catalogue names (case and skin cards under icons/, skin textures
// under textures/) is a PNG in the content folder, and no two skins share a card.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "content/src/ContentFiles.h"
#include "platform/render/ImageFile.h"

namespace sf::test {
namespace {

struct Named {
    std::string picture;
    std::string where;  // for the failure message
};

std::vector<Named> CataloguePictures(const nlohmann::json& catalogue) {
    std::vector<Named> out;
    for (const auto& [weapon, entry] : catalogue.at("weapons").items())
        for (const char* key : {"texture", "textureTR"})
            out.push_back({entry.at(key).get<std::string>(), "weapons." + weapon + "." + key});
    for (const auto& box : catalogue.at("cases")) {
        std::string name = box.at("name").get<std::string>();
        out.push_back({box.at("icon").get<std::string>(), name});
        for (const auto& skin : box.at("skins")) {
            std::string skinName = skin.at("name").get<std::string>();
            out.push_back({skin.at("icon").get<std::string>(), skinName + " icon"});
            out.push_back({skin.at("texture").get<std::string>(), skinName + " texture"});
        }
    }
    return out;
}

TEST(CataloguePicturesTest, EveryNamedPictureIsADistinctPng) {
    auto text = content::ReadContentFile("catalogue/catalogue.json");
    ASSERT_TRUE(text.has_value());
    nlohmann::json catalogue = nlohmann::json::parse(*text);
    std::vector<Named> pictures = CataloguePictures(catalogue);
    ASSERT_GT(pictures.size(), 100u);

    std::map<std::string, std::string> cardOwner;  // file bytes -> the skin card holding them
    for (const Named& n : pictures) {
        std::string file = n.picture + ".png";
        auto bytes = content::ReadContentFile(file);
        ASSERT_TRUE(bytes.has_value()) << n.where << ": no " << file;
        std::string error;
        auto decoded = DecodePng(file, *bytes, &error);
        ASSERT_NE(decoded, nullptr) << n.where << ": " << file << ": " << error;
        EXPECT_GT(decoded->width(), 0);
        if (n.picture.rfind("icons/", 0) == 0) {
            // The same card under two names means the drawing ignored what tells them apart.
            auto [it, fresh] = cardOwner.emplace(*bytes, n.picture);
            EXPECT_TRUE(fresh || it->second == n.picture)
                << n.picture << " looks exactly like " << it->second;
        }
    }
}

}  // namespace
}  // namespace sf::test
