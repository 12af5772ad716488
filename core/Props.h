// Reading shared properties with the "missing" rule: an absent key is not 0. Each reader
// returns nullopt when the key is absent or holds another type, and the caller picks the
// fallback the rule needs (an absent "Kills" counts up from 1, an absent "PlayerHP" is dead
// for elimination and 100 for damage, an absent "KillLimit" is -1).
#pragma once

#include <climits>
#include <optional>
#include <string>

#include "platform/engine/Value.h"

namespace props {

std::optional<int> Int(const sf::ValueTable& table, const std::string& key);
std::optional<float> Float(const sf::ValueTable& table, const std::string& key);
std::optional<double> Double(const sf::ValueTable& table, const std::string& key);
std::optional<bool> Bool(const sf::ValueTable& table, const std::string& key);
std::optional<std::string> String(const sf::ValueTable& table, const std::string& key);
// A player reference; nullopt for absent or null.
std::optional<sf::PlayerRef> Player(const sf::ValueTable& table, const std::string& key);

inline int IntOr(const sf::ValueTable& t, const std::string& k, int fallback) {
    return Int(t, k).value_or(fallback);
}
inline float FloatOr(const sf::ValueTable& t, const std::string& k, float fallback) {
    return Float(t, k).value_or(fallback);
}
inline std::string StringOr(const sf::ValueTable& t, const std::string& k,
                            const std::string& fallback) {
    return String(t, k).value_or(fallback);
}
// The counter rule: old value + 1, or 1 when the key is missing. A peer may have written the
// largest int there: the count then stays put instead of overflowing.
inline int Incremented(const sf::ValueTable& t, const std::string& k) {
    auto v = Int(t, k);
    return v ? (*v < INT_MAX ? *v + 1 : *v) : 1;
}

}  // namespace props
