// Dynamic values (see Value.h).
#include "platform/engine/Value.h"

#include "platform/engine/Format.h"

namespace sf {

// Implements a tagged value over a variant: copying, typed reads, comparison, text output and two
// table helpers. The variant's index doubles as the ValueType, and the switches here depend on
// that. A table sits behind a unique_ptr, so it needs copy code of its own, and copying, comparing
// and printing recurse through nested tables.
const char* ValueTypeName(ValueType type) {
    switch (type) {
        case ValueType::Null:
            return "null";
        case ValueType::Bool:
            return "bool";
        case ValueType::Int:
            return "int";
        case ValueType::Float:
            return "float";
        case ValueType::Double:
            return "double";
        case ValueType::String:
            return "string";
        case ValueType::IntArray:
            return "int[]";
        case ValueType::Player:
            return "player";
        case ValueType::Table:
            return "table";
    }
    return "?";
}

Value::Value(ValueTable v) : data_(TableBox{std::make_unique<ValueTable>(std::move(v))}) {}

Value::Value(const Value& o) {
    *this = o;
}

Value& Value::operator=(const Value& o) {
    if (this == &o) return *this;
    if (auto* box = std::get_if<TableBox>(&o.data_)) {
        // Deep copy: nested tables are copied in turn through the copy constructor. A box whose
        // pointer was moved away copies as an empty table.
        data_ = TableBox{std::make_unique<ValueTable>(box->table ? *box->table : ValueTable{})};
    } else {
        std::visit(
            [this](const auto& v) {
                // The lambda is compiled for each alternative, and a TableBox cannot be copied, so
                // that case has to vanish at compile time.
                if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, TableBox>) data_ = v;
            },
            o.data_);
    }
    return *this;
}

ValueType Value::type() const {
    // Needs the enum and the variant's alternatives in the same order: int32_t sits at index 2,
    // which is ValueType::Int. A type added to one must go in the same place in the other.
    return static_cast<ValueType>(data_.index());
}

const ValueTable* Value::GetTable() const {
    auto* box = std::get_if<TableBox>(&data_);
    return box ? box->table.get() : nullptr;
}

int32_t Value::AsInt(int32_t fallback) const {
    auto* v = Get<int32_t>();
    return v ? *v : fallback;
}

float Value::AsFloat(float fallback) const {
    if (auto* f = Get<float>()) return *f;
    if (auto* d = Get<double>()) return static_cast<float>(*d);
    if (auto* i = Get<int32_t>()) return static_cast<float>(*i);
    return fallback;
}

double Value::AsDouble(double fallback) const {
    if (auto* d = Get<double>()) return *d;
    if (auto* f = Get<float>()) return *f;
    if (auto* i = Get<int32_t>()) return *i;
    return fallback;
}

bool Value::AsBool(bool fallback) const {
    auto* v = Get<bool>();
    return v ? *v : fallback;
}

std::string Value::AsString(const std::string& fallback) const {
    auto* v = Get<std::string>();
    return v ? *v : fallback;
}

bool Value::operator==(const Value& o) const {
    // No conversion between number types: int 1 and float 1 are unequal, although AsFloat reads
    // both as 1. The unchecked get_if below relies on the types matching.
    if (type() != o.type()) return false;
    if (type() == ValueType::Table) return *GetTable() == *o.GetTable();
    return std::visit(
        [&o](const auto& a) {
            using T = std::decay_t<decltype(a)>;
            // Two nulls are equal. Tables were settled above; their branch is here because
            // TableBox has no operator==.
            if constexpr (std::is_same_v<T, TableBox> || std::is_same_v<T, std::monostate>) {
                return true;
            } else {
                return a == *std::get_if<T>(&o.data_);
            }
        },
        data_);
}

std::string Value::ToString() const {
    switch (type()) {
        case ValueType::Null:
            return "null";
        case ValueType::Bool:
            return *Get<bool>() ? "true" : "false";
        case ValueType::Int:
            return std::to_string(*Get<int32_t>());
        case ValueType::Float:
            return FormatFloat(*Get<float>());
        case ValueType::Double:
            return FormatDouble(*Get<double>());
        case ValueType::String:
            return "\"" + *Get<std::string>() + "\"";
        case ValueType::IntArray: {
            std::string s = "[";
            for (size_t i = 0; i < Get<std::vector<int32_t>>()->size(); ++i) {
                if (i) s += ", ";
                s += std::to_string((*Get<std::vector<int32_t>>())[i]);
            }
            return s + "]";
        }
        case ValueType::Player:
            return "player#" + std::to_string(Get<PlayerRef>()->number);
        case ValueType::Table: {
            std::string s = "{";
            bool first = true;
            // The map iterates by key, so the text does not depend on insertion order: b = 2 added
            // before a = 1 still prints {a: 1, b: 2}.
            for (const auto& [k, v] : *GetTable()) {
                if (!first) s += ", ";
                first = false;
                s += k + ": " + v.ToString();
            }
            return s + "}";
        }
    }
    return "?";
}

std::optional<Value> Lookup(const ValueTable& table, const std::string& key) {
    auto it = table.find(key);
    if (it == table.end()) return std::nullopt;
    // A copy, so changing the result does not touch the table. A key stored with a null value
    // gives a null Value, not nullopt.
    return it->second;
}

void MergeInto(ValueTable& table, const ValueTable& changes) {
    for (const auto& [k, v] : changes) {
        // Merging {a: null, b: 2} into {a: 1, c: 3} leaves {b: 2, c: 3}. A nested table is
        // replaced whole, so a null inside it stays as a value.
        if (v.IsNull())
            table.erase(k);
        else
            table[k] = v;
    }
}

}  // namespace sf
