// The dynamic value that travels in shared properties, remote-call arguments and state streams:
// null, bool, int32, float32, float64, string, int array, player reference, or a table of them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sf {

// A player of the room, carried as its number.
struct PlayerRef {
    int32_t number = 0;
    bool operator==(const PlayerRef&) const = default;
};

class Value;
using ValueTable = std::map<std::string, Value>;

enum class ValueType : uint8_t { Null, Bool, Int, Float, Double, String, IntArray, Player, Table };

const char* ValueTypeName(ValueType type);

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : data_(v) {}
    Value(int32_t v) : data_(v) {}
    Value(float v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(std::vector<int32_t> v) : data_(std::move(v)) {}
    Value(PlayerRef v) : data_(v) {}
    Value(ValueTable v);
    Value(const Value& o);
    Value(Value&&) noexcept = default;
    Value& operator=(const Value& o);
    Value& operator=(Value&&) noexcept = default;
    ~Value() = default;

    ValueType type() const;
    bool IsNull() const { return type() == ValueType::Null; }

    // Typed access: nullptr when the value holds another type.
    template <typename T>
    const T* Get() const {
        return std::get_if<T>(&data_);
    }
    const ValueTable* GetTable() const;

    // Reads with a fallback for a value of another type. AsInt accepts only ints; AsFloat
    // accepts floats and doubles (and ints, as a peer may send 100 for 100.0).
    int32_t AsInt(int32_t fallback = 0) const;
    float AsFloat(float fallback = 0) const;
    double AsDouble(double fallback = 0) const;
    bool AsBool(bool fallback = false) const;
    std::string AsString(const std::string& fallback = "") const;

    bool operator==(const Value& o) const;
    // A short readable form for logs and test failures.
    std::string ToString() const;

private:
    struct TableBox {
        std::unique_ptr<ValueTable> table;
    };
    std::variant<std::monostate, bool, int32_t, float, double, std::string, std::vector<int32_t>,
                 PlayerRef, TableBox>
        data_;
};

// Looks a key up in a table; nullopt when absent ("missing" is not the same as 0).
std::optional<Value> Lookup(const ValueTable& table, const std::string& key);
// Copies every key of `changes` into `table`, replacing values; a null value deletes the key.
void MergeInto(ValueTable& table, const ValueTable& changes);

}  // namespace sf
