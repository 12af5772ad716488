// Checked reading of untrusted JSON data files (see JsonReading.h).
#include "content/src/JsonReading.h"

#include <cmath>
#include <limits>

namespace sf::content {

// Reads checked values out of parsed JSON. The field readers look up a key, test its type and
// limits, and write to the caller's variable only when everything passes; an optional key that is
// absent counts as success and leaves the caller's default in place. Failures go through Fail,
// which keeps just the first message, so a caller may carry on reading and still report the
// earliest cause. Join and Index build the path that message starts with, such as "props[2].size".
void JsonReading::Fail(const std::string& path, const std::string& what) {
    if (error_.empty()) error_ = path + ": " + what;
}

// The top-level object has an empty path, and its keys then get no leading dot.
std::string JsonReading::Join(const std::string& path, const char* key) {
    return path.empty() ? std::string(key) : path + "." + key;
}

std::string JsonReading::Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

bool JsonReading::Number(const nlohmann::json& obj, const std::string& path, const char* key,
                         float& out, float min, float max, bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) Fail(Join(path, key), "missing");
        return !required;
    }
    if (!it->is_number()) {
        Fail(Join(path, key), "must be a number");
        return false;
    }
    double v = it->get<double>();
    // Both limits are allowed values. The test is made on the double, before narrowing, so 1e300
    // is refused here and never reaches the float conversion.
    if (!std::isfinite(v) || v < min || v > max) {
        Fail(Join(path, key),
             "must be between " + std::to_string(min) + " and " + std::to_string(max));
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

bool JsonReading::Integer(const nlohmann::json& obj, const std::string& path, const char* key,
                          int& out, int min, int max, bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) Fail(Join(path, key), "missing");
        return !required;
    }
    // The parser stores 5.0 as a floating-point number, so it is refused here although its value
    // is whole.
    if (!it->is_number_integer()) {
        Fail(Join(path, key), "must be a whole number");
        return false;
    }
    // Read wide first so that a huge value is reported instead of wrapping.
    auto v =
        it->is_number_unsigned() &&
                it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
            ? std::numeric_limits<int64_t>::max()
            : it->get<int64_t>();
    // An unsigned value too big for int64_t was replaced by the largest int64_t, which lies above
    // any int max. So 9223372036854775808 is refused here instead of turning negative, and
    // whatever passes fits the int cast below.
    if (v < min || v > max) {
        Fail(Join(path, key),
             "must be between " + std::to_string(min) + " and " + std::to_string(max));
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

bool JsonReading::Boolean(const nlohmann::json& obj, const std::string& path, const char* key,
                          bool& out) {
    auto it = obj.find(key);
    // There is no required flag: an absent key is always accepted and keeps the caller's value.
    if (it == obj.end()) return true;
    if (!it->is_boolean()) {
        Fail(Join(path, key), "must be true or false");
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool JsonReading::Text(const nlohmann::json& obj, const std::string& path, const char* key,
                       std::string& out, size_t maxLength, bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) Fail(Join(path, key), "missing");
        return !required;
    }
    if (!it->is_string()) {
        Fail(Join(path, key), "must be a text");
        return false;
    }
    const auto& s = it->get_ref<const std::string&>();
    // The size is in bytes, so in UTF-8 an accented letter such as "é" uses up two of the allowed
    // characters.
    if (s.size() > maxLength) {
        Fail(Join(path, key), "longer than " + std::to_string(maxLength) + " characters");
        return false;
    }
    // Taken as unsigned because a signed char would make the bytes of non-ASCII letters negative,
    // and they would fail the test below. Tabs and line breaks are refused too.
    for (unsigned char c : s)
        if (c < 0x20) {
            Fail(Join(path, key), "holds a control character");
            return false;
        }
    out = s;
    return true;
}

bool JsonReading::Vector(const nlohmann::json& obj, const std::string& path, const char* key,
                         Vec3& out, float min, float max, bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) Fail(Join(path, key), "missing");
        return !required;
    }
    if (!it->is_array() || it->size() != 3) {
        Fail(Join(path, key), "must be a list of three numbers");
        return false;
    }
    // Collected apart from the caller's vector, so [1, 2, "x"] fails on the third entry without
    // leaving the first two behind.
    Vec3 v;
    for (int i = 0; i < 3; ++i) {
        const auto& e = (*it)[static_cast<size_t>(i)];
        // A non-number becomes NaN, so the finite test below catches a wrong type and a bad number
        // alike.
        double d = e.is_number() ? e.get<double>() : NAN;
        if (!std::isfinite(d) || d < min || d > max) {
            Fail(Join(path, key), "needs three numbers between " + std::to_string(min) + " and " +
                                      std::to_string(max));
            return false;
        }
        v[i] = static_cast<float>(d);
    }
    out = v;
    return true;
}

bool JsonReading::Colour(const nlohmann::json& obj, const std::string& path, const char* key,
                         Color& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_array() || (it->size() != 3 && it->size() != 4)) {
        Fail(Join(path, key), "must be [r, g, b] or [r, g, b, a]");
        return false;
    }
    // Alpha starts at 1, so a list of three channels gives an opaque colour.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < it->size(); ++i) {
        const auto& e = (*it)[i];
        double d = e.is_number() ? e.get<double>() : NAN;
        if (!std::isfinite(d) || d < 0 || d > 1) {
            Fail(Join(path, key), "channels must be between 0 and 1");
            return false;
        }
        c[i] = static_cast<float>(d);
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

const nlohmann::json* JsonReading::Array(const nlohmann::json& obj, const std::string& path,
                                         const char* key, size_t maxCount) {
    // An absent key yields this shared empty list, so callers can loop over the result without a
    // special case, and nullptr is left to mean an error. Being static, it stays valid after the
    // return.
    static const nlohmann::json empty = nlohmann::json::array();
    auto it = obj.find(key);
    if (it == obj.end()) return &empty;
    if (!it->is_array()) {
        Fail(Join(path, key), "must be a list");
        return nullptr;
    }
    if (it->size() > maxCount) {
        Fail(Join(path, key), "more than " + std::to_string(maxCount) + " entries");
        return nullptr;
    }
    // Points into obj, so the document must outlive the caller's use of the list.
    return &*it;
}

// The readers treat an absent optional key as normal, so a misspelt one would pass unnoticed.
// Checking the keys against the known names turns it into an error.
bool JsonReading::OnlyKeys(const nlohmann::json& obj, const std::string& path,
                           const std::vector<const char*>& known) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool found = false;
        for (const char* k : known)
            if (it.key() == k) found = true;
        if (!found) {
            // The key comes from the file and may be of any length, so only its first 64 bytes go
            // into the message.
            Fail(Join(path, it.key().substr(0, 64).c_str()), "unknown key");
            return false;
        }
    }
    return true;
}

}  // namespace sf::content
