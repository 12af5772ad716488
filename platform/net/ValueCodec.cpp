// Value codec (see ValueCodec.h).
#include "platform/net/ValueCodec.h"

namespace sf {

namespace {

// Turns values into tagged bytes and back, with the writers and readers sharing one set of tag
// numbers, so both ends of a connection must agree on them. Tables recurse: a table is a count
// followed by keys and values, and a value may be a table again. The readers stop at the first
// short or refused input and return false; a table or list being filled may then hold part of the
// data. The writers check no limits, so FitsLimits has to be asked beforehand.
enum Tag : uint8_t {
    kNull = 0,
    kFalse = 1,
    kTrue = 2,
    kInt = 3,
    kFloat = 4,
    kDouble = 5,
    kString = 6,
    kIntArray = 7,
    kPlayer = 8,
    kTable = 9,
};

}  // namespace

void WriteValue(ByteWriter& w, const Value& value) {
    switch (value.type()) {
        case ValueType::Null:
            w.U8(kNull);
            break;
        case ValueType::Bool:
            // A boolean has no payload: the tag alone carries it, so true is the single byte 2.
            w.U8(*value.Get<bool>() ? kTrue : kFalse);
            break;
        case ValueType::Int:
            w.U8(kInt);
            w.VarI32(*value.Get<int32_t>());
            break;
        case ValueType::Float:
            w.U8(kFloat);
            w.F32(*value.Get<float>());
            break;
        case ValueType::Double:
            w.U8(kDouble);
            w.F64(*value.Get<double>());
            break;
        case ValueType::String:
            w.U8(kString);
            w.Str(*value.Get<std::string>());
            break;
        case ValueType::IntArray: {
            const auto& a = *value.Get<std::vector<int32_t>>();
            w.U8(kIntArray);
            w.VarU32(static_cast<uint32_t>(a.size()));
            for (int32_t v : a)
                w.VarI32(v);
            break;
        }
        case ValueType::Player:
            w.U8(kPlayer);
            w.VarI32(value.Get<PlayerRef>()->number);
            break;
        case ValueType::Table:
            w.U8(kTable);
            WriteTable(w, *value.GetTable());
            break;
    }
}

void WriteTable(ByteWriter& w, const ValueTable& table) {
    w.VarU32(static_cast<uint32_t>(table.size()));
    for (const auto& [k, v] : table) {
        w.Str(k);
        WriteValue(w, v);
    }
}

void WriteValues(ByteWriter& w, const std::vector<Value>& values) {
    w.VarU32(static_cast<uint32_t>(values.size()));
    for (const auto& v : values)
        WriteValue(w, v);
}

// Assigns `out` only once the whole payload has been read, so a failure leaves it as it was.
// `depth` is the number of table values already around this one.
bool ReadValue(ByteReader& r, Value& out, const NetLimits& limits, int depth) {
    uint8_t tag;
    if (!r.U8(tag)) return false;
    switch (tag) {
        case kNull:
            out = Value();
            return true;
        case kFalse:
        case kTrue:
            out = Value(tag == kTrue);
            return true;
        case kInt: {
            int32_t v;
            if (!r.VarI32(v)) return false;
            out = Value(v);
            return true;
        }
        case kFloat: {
            float v;
            if (!r.F32(v)) return false;
            out = Value(v);
            return true;
        }
        case kDouble: {
            double v;
            if (!r.F64(v)) return false;
            out = Value(v);
            return true;
        }
        case kString: {
            std::string s;
            if (!r.Str(s, limits.maxStringBytes)) return false;
            out = Value(std::move(s));
            return true;
        }
        case kIntArray: {
            uint32_t n;
            if (!r.VarU32(n)) return false;
            // Each element takes at least one byte, so a count beyond the bytes left is a lie.
            if (n > limits.maxArrayLength || n > r.remaining()) return r.Fail("array too long");
            // Allocated only after the count was checked against the bytes left: with 100 bytes
            // remaining, at most 100 elements, or 400 bytes, are set aside.
            std::vector<int32_t> a(n);
            for (auto& v : a)
                if (!r.VarI32(v)) return false;
            out = Value(std::move(a));
            return true;
        }
        case kPlayer: {
            int32_t n;
            if (!r.VarI32(n)) return false;
            out = Value(PlayerRef{n});
            return true;
        }
        case kTable: {
            // Bounds the recursion between ReadValue and ReadTable, and with it the stack. With
            // maxDepth 2, a table value at depth 0 and one inside it pass (1 and 2), and a third
            // level gives 3 and is refused.
            if (depth + 1 > limits.maxDepth) return r.Fail("tables nested too deep");
            ValueTable t;
            if (!ReadTable(r, t, limits, depth + 1)) return false;
            out = Value(std::move(t));
            return true;
        }
        default:
            return r.Fail("unknown value tag");
    }
}

bool ReadTable(ByteReader& r, ValueTable& out, const NetLimits& limits, int depth) {
    uint32_t n;
    if (!r.VarU32(n)) return false;
    if (n > limits.maxTableKeys) return r.Fail("too many keys");
    out.clear();
    for (uint32_t i = 0; i < n; ++i) {
        std::string key;
        if (!r.Str(key, limits.maxStringBytes)) return false;
        Value v;
        if (!ReadValue(r, v, limits, depth)) return false;
        // A repeated key refuses the whole table; emplace alone would silently keep the first
        // value.
        if (!out.emplace(std::move(key), std::move(v)).second) return r.Fail("duplicate key");
    }
    return true;
}

bool ReadValues(ByteReader& r, std::vector<Value>& out, const NetLimits& limits) {
    uint32_t n;
    if (!r.VarU32(n)) return false;
    // Even a null takes its tag byte, so more values than bytes left cannot be real; this also
    // bounds the reserve below.
    if (n > limits.maxArrayLength || n > r.remaining()) return r.Fail("too many values");
    out.clear();
    out.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        Value v;
        if (!ReadValue(r, v, limits)) return false;
        out.push_back(std::move(v));
    }
    return true;
}

// Must agree with ReadValue on limits and depth counting, or a value accepted here would be
// refused at the other end. The remaining types have no length to check.
bool FitsLimits(const Value& value, const NetLimits& limits, int depth) {
    switch (value.type()) {
        case ValueType::String:
            return value.Get<std::string>()->size() <= limits.maxStringBytes;
        case ValueType::IntArray:
            return value.Get<std::vector<int32_t>>()->size() <= limits.maxArrayLength;
        case ValueType::Table:
            return depth + 1 <= limits.maxDepth && FitsLimits(*value.GetTable(), limits, depth + 1);
        default:
            return true;
    }
}

// A bare table is not charged a level of its own, as in ReadTable. With maxDepth 1 it may hold a
// table, while the same table wrapped in a Value already uses that level and may not.
bool FitsLimits(const ValueTable& table, const NetLimits& limits, int depth) {
    if (table.size() > limits.maxTableKeys) return false;
    for (const auto& [k, v] : table)
        if (k.size() > limits.maxStringBytes || !FitsLimits(v, limits, depth)) return false;
    return true;
}

}  // namespace sf
