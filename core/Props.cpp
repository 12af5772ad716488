// Typed property reads (see Props.h).
#include "core/Props.h"

namespace props {

namespace {
// The result points into the table's own entry, so it is good only while that entry stays; null
// stands for an absent key.
const sf::Value* Find(const sf::ValueTable& table, const std::string& key) {
    auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second;
}
}  // namespace

std::optional<int> Int(const sf::ValueTable& table, const std::string& key) {
    const sf::Value* v = Find(table, key);
    if (!v) return std::nullopt;
    // Nothing is converted here: a number stored as Float or Double gives nullopt, not a rounded
    // int.
    if (auto* i = v->Get<int32_t>()) return *i;
    return std::nullopt;
}

std::optional<double> Double(const sf::ValueTable& table, const std::string& key) {
    const sf::Value* v = Find(table, key);
    if (!v) return std::nullopt;
    // Looser than Int: each of the three number types is accepted, so a stored Int 3 reads as 3.0,
    // while text or a bool still gives nullopt.
    switch (v->type()) {
        case sf::ValueType::Float:
        case sf::ValueType::Double:
        case sf::ValueType::Int:
            return v->AsDouble();
        default:
            return std::nullopt;
    }
}

// Goes through Double and so takes the same three types. Narrowing can round a large whole number:
// 16777217 comes back as 16777216.
std::optional<float> Float(const sf::ValueTable& table, const std::string& key) {
    auto d = Double(table, key);
    if (!d) return std::nullopt;
    return static_cast<float>(*d);
}

std::optional<bool> Bool(const sf::ValueTable& table, const std::string& key) {
    const sf::Value* v = Find(table, key);
    if (!v) return std::nullopt;
    if (auto* b = v->Get<bool>()) return *b;
    return std::nullopt;
}

std::optional<std::string> String(const sf::ValueTable& table, const std::string& key) {
    const sf::Value* v = Find(table, key);
    if (!v) return std::nullopt;
    if (auto* s = v->Get<std::string>()) return *s;
    return std::nullopt;
}

std::optional<sf::PlayerRef> Player(const sf::ValueTable& table, const std::string& key) {
    const sf::Value* v = Find(table, key);
    if (!v) return std::nullopt;
    if (auto* p = v->Get<sf::PlayerRef>()) return *p;
    return std::nullopt;
}

}  // namespace props
