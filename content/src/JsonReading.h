// Checked reading of untrusted JSON data files: every value is tested for presence, type,
// range and length, and the first problem is kept with the path where it was found
// ("geometry[3].size"), so a bad file is rejected with a message a content author can act on.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace sf::content {

class JsonReading {
public:
    // Bigger numbers are taken for a typo or a hostile file.
    static constexpr double kMaxCoordinate = 10000.0;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Keeps the first problem only: later ones are usually its consequences.
    void Fail(const std::string& path, const std::string& what);

    // Each getter leaves `out` unchanged when the key is absent and `required` is false.
    bool Number(const nlohmann::json& obj, const std::string& path, const char* key, float& out,
                float min, float max, bool required = false);
    bool Integer(const nlohmann::json& obj, const std::string& path, const char* key, int& out,
                 int min, int max, bool required = false);
    bool Boolean(const nlohmann::json& obj, const std::string& path, const char* key, bool& out);
    bool Text(const nlohmann::json& obj, const std::string& path, const char* key, std::string& out,
              size_t maxLength, bool required = false);
    bool Vector(const nlohmann::json& obj, const std::string& path, const char* key, Vec3& out,
                float min = -kMaxCoordinate, float max = kMaxCoordinate, bool required = false);
    // [r, g, b] or [r, g, b, a], channels 0..1.
    bool Colour(const nlohmann::json& obj, const std::string& path, const char* key, Color& out);
    // An array member (absent: empty and true), with at most `maxCount` entries.
    const nlohmann::json* Array(const nlohmann::json& obj, const std::string& path, const char* key,
                                size_t maxCount);
    // Every key of `obj` must be one of `known`: a misspelt key would otherwise be ignored.
    bool OnlyKeys(const nlohmann::json& obj, const std::string& path,
                  const std::vector<const char*>& known);

    static std::string Join(const std::string& path, const char* key);
    static std::string Index(const std::string& path, size_t i);

private:
    std::string error_;
};

}  // namespace sf::content
