// The object graph an [MS-NRBF] stream carries: primitives, strings, class instances and
// single-dimension arrays. The reader produces it and the writer consumes it; what the classes
// mean is up to the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sf::nrbf {

// The primitive type codes of the format.
enum class PrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

struct Object;
struct Array;
using ObjectPtr = std::shared_ptr<Object>;
using ArrayPtr = std::shared_ptr<Array>;

struct Null {
    bool operator==(const Null&) const = default;
};

// Narrow integers (Byte, SByte, Int16, UInt16) read as int32_t; UInt32, Int64, UInt64, TimeSpan
// and DateTime as int64_t (UInt64 keeps its bits).
using Value =
    std::variant<Null, bool, int32_t, int64_t, float, double, std::string, ObjectPtr, ArrayPtr>;

struct Member {
    std::string name;
    Value value;
};

// What a class record says about a class. Every object of one class shares one of these, so
// a stream of many small objects does not repeat their names in memory.
struct ClassInfo {
    std::string name;
    // Empty for classes of the runtime's own library (written as "system" classes).
    std::string library;
    std::vector<std::string> memberNames;
};
using ClassInfoPtr = std::shared_ptr<const ClassInfo>;

struct Object {
    Object() = default;
    Object(std::string className, std::string libraryName, std::vector<Member> members,
           bool valueType = false);

    ClassInfoPtr info;
    // Written in place where it is used, as value types (structs) are; otherwise the member
    // holds a reference and the object follows later in the stream.
    bool valueType = false;
    // One per member name of `info`, in order.
    std::vector<Value> values;

    const std::string& className() const;
    const std::string& libraryName() const;
    size_t memberCount() const { return values.size(); }
    const std::string& memberName(size_t i) const;
    // The member's value, or nullptr when there is no member of that name.
    const Value* Find(std::string_view name) const;
    Value* Find(std::string_view name);
    // Copies of the members, and a new class record of this object's own from edited ones.
    std::vector<Member> Members() const;
    void SetMembers(std::vector<Member> members);
    void SetClass(std::string className, std::string libraryName);
};

// What an array holds; decides the array record and the member type written for it.
struct ElementType {
    enum class Kind : uint8_t { Primitive, String, Object, Class, SystemClass };
    Kind kind = Kind::Object;
    PrimitiveType primitive = PrimitiveType::Int32;
    std::string className;    // Class and SystemClass
    std::string libraryName;  // Class

    static ElementType OfClass(std::string name, std::string library) {
        return {Kind::Class, PrimitiveType::Int32, std::move(name), std::move(library)};
    }
    static ElementType OfPrimitive(PrimitiveType p) { return {Kind::Primitive, p, {}, {}}; }
};

struct Array {
    ElementType element;
    std::vector<Value> items;
};

// Typed views for callers that check the shape of what they read.
template <typename T>
const T* As(const Value& v) {
    return std::get_if<T>(&v);
}
inline const Object* AsObject(const Value& v) {
    auto* p = std::get_if<ObjectPtr>(&v);
    return p ? p->get() : nullptr;
}
inline const Array* AsArray(const Value& v) {
    auto* p = std::get_if<ArrayPtr>(&v);
    return p ? p->get() : nullptr;
}

}  // namespace sf::nrbf
