// [MS-NRBF] writer (see NrbfWriter.h).
#include "platform/nrbf/NrbfWriter.h"

#include <cstring>
#include <deque>
#include <map>
#include <stdexcept>
#include <unordered_map>

#include "platform/nrbf/RecordTypes.h"

namespace sf::nrbf {

namespace {

// Value types nest in place; deeper than this is taken as a graph that never ends.
constexpr int kMaxInlineDepth = 64;

// `Write` catches this and hands its text to the caller as the error message.
struct WriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The member type of one member: its code and the extra info the code carries.
struct MemberType {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Int32;
    std::string className;
    std::string libraryName;
};

// Appends one stream to `out_` in a single forward pass, with nothing patched afterwards. The root
// comes first. Value-type objects are nested where they are met, while other objects and arrays
// are only named by id and queued until the record in progress is complete. One counter hands out
// ids for objects, strings and libraries alike, so no two records share one. An instance serves
// one stream, since its tables and counter are never reset.
class StreamWriter {
public:
    explicit StreamWriter(std::string& out) : out_(out) {}

    void WriteStream(const Object& root) {
        Byte(RecordType::SerializedStreamHeader);
        Int32(1);   // root id
        Int32(-1);  // header id
        Int32(1);   // major version
        Int32(0);   // minor version
        // This first id is 1 and has to match the root id just put into the header, so nothing may
        // draw an id earlier.
        int32_t rootId = nextId_++;
        ClassRecord(root, rootId, 0);
        // Writing a record can queue more targets, so the entry is copied and popped first and the
        // loop runs until none are left. Depth starts again at 0 because a chain of references is
        // not nesting.
        while (!pending_.empty()) {
            Pending next = pending_.front();
            pending_.pop_front();
            if (next.object)
                ClassRecord(*next.object, next.id, 0);
            else
                ArrayRecord(*next.array, next.id);
        }
        Byte(RecordType::MessageEnd);
    }

private:
    // A target that is referenced but not yet written; exactly one of the two pointers is set.
    // They borrow from the caller's graph, which must stay alive and unchanged until the stream is
    // done.
    struct Pending {
        int32_t id;
        const Object* object;
        const Array* array;
    };

    // --- bytes ---
    void Byte(uint8_t b) { out_.push_back(static_cast<char>(b)); }
    template <typename E>
    void Byte(E e) {
        Byte(static_cast<uint8_t>(e));
    }
    template <typename T>
    void Raw(T v) {
        char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));  // the format is little-endian, as our targets are
        out_.append(bytes, sizeof(T));
    }
    void Int32(int32_t v) { Raw(v); }
    void String(const std::string& s) {
        if (s.size() > 0x7FFFFFFFu) throw WriteError("string too long");
        uint32_t n = static_cast<uint32_t>(s.size());
        // The length goes out 7 bits at a time, low bits first, with the high bit set while more
        // follow: 300 becomes AC 02. The body runs at least once so that an empty string still
        // gets its 0 byte.
        do {
            uint8_t b = n & 0x7F;
            n >>= 7;
            Byte(static_cast<uint8_t>(n ? b | 0x80 : b));
        } while (n);
        out_ += s;
    }

    // --- member types ---
    static MemberType TypeOf(const Value& v) {
        // The type comes from the value held now, so one member can be typed differently in two
        // instances. Null and empty object or array pointers match no branch and stay Object.
        MemberType t;
        if (std::holds_alternative<bool>(v)) {
            t = {BinaryType::Primitive, PrimitiveType::Boolean};
        } else if (std::holds_alternative<int32_t>(v)) {
            t = {BinaryType::Primitive, PrimitiveType::Int32};
        } else if (std::holds_alternative<int64_t>(v)) {
            t = {BinaryType::Primitive, PrimitiveType::Int64};
        } else if (std::holds_alternative<float>(v)) {
            t = {BinaryType::Primitive, PrimitiveType::Single};
        } else if (std::holds_alternative<double>(v)) {
            t = {BinaryType::Primitive, PrimitiveType::Double};
        } else if (std::holds_alternative<std::string>(v)) {
            t.binary = BinaryType::String;
        } else if (const Object* o = AsObject(v)) {
            t.binary = o->libraryName().empty() ? BinaryType::SystemClass : BinaryType::Class;
            t.className = o->className();
            t.libraryName = o->libraryName();
        } else if (const Array* a = AsArray(v)) {
            switch (a->element.kind) {
                case ElementType::Kind::Primitive:
                    t.binary = BinaryType::PrimitiveArray;
                    t.primitive = a->element.primitive;
                    break;
                case ElementType::Kind::String:
                    t.binary = BinaryType::StringArray;
                    break;
                case ElementType::Kind::Object:
                    t.binary = BinaryType::ObjectArray;
                    break;
                case ElementType::Kind::Class:
                    t.binary = BinaryType::Class;
                    t.className = a->element.className + "[]";
                    t.libraryName = a->element.libraryName;
                    break;
                case ElementType::Kind::SystemClass:
                    t.binary = BinaryType::SystemClass;
                    t.className = a->element.className + "[]";
                    break;
            }
        }
        return t;
    }

    // Returns a library's id, writing its record on first use. That record lands at the current
    // end of the stream, so call this before the first byte of the record that needs the id.
    int32_t LibraryId(const std::string& name) {
        auto it = libraries_.find(name);
        if (it != libraries_.end()) return it->second;
        int32_t id = nextId_++;
        Byte(RecordType::BinaryLibrary);
        Int32(id);
        String(name);
        libraries_.emplace(name, id);
        return id;
    }

    // --- class records ---
    void ClassRecord(const Object& object, int32_t id, int depth) {
        // Only in-place nesting adds depth, so a value type that contains itself stops here
        // instead of recursing without end. Depth 64 is still written; 65 throws.
        if (depth > kMaxInlineDepth) throw WriteError("value types nested too deeply");
        std::vector<MemberType> types;
        const std::string& library = object.libraryName();
        std::string key = object.className() + '\n' + library;
        // Must come before `memberName` is used, which reads through `info`: values without an
        // `info` are compared with 0 names and refused.
        if (object.values.size() != (object.info ? object.info->memberNames.size() : 0))
            throw WriteError("an object of '" + object.className() +
                             "' has values that do not match its member names");
        for (size_t i = 0; i < object.values.size(); ++i) {
            types.push_back(TypeOf(object.values[i]));
            const MemberType& t = types.back();
            // The key covers member types as well as names, because a ClassWithId record repeats
            // neither. If a member is null in one instance and a string in another, the keys
            // differ (Object against String) and each layout gets a full record.
            key += '\n' + object.memberName(i) + '\t' + std::to_string(static_cast<int>(t.binary)) +
                   '\t' + std::to_string(static_cast<int>(t.primitive)) + '\t' + t.className +
                   '\t' + t.libraryName;
        }
        auto known = metadata_.find(key);
        if (known != metadata_.end()) {
            Byte(RecordType::ClassWithId);
            Int32(id);
            Int32(known->second);
        } else {
            // Libraries come first: the record names them by id.
            int32_t libraryId = library.empty() ? 0 : LibraryId(library);
            // Fills `libraries_` for the `at` lookup further down. Doing it there would put a
            // library record in the middle of this class record.
            for (const MemberType& t : types)
                if (t.binary == BinaryType::Class) LibraryId(t.libraryName);
            Byte(library.empty() ? RecordType::SystemClassWithMembersAndTypes
                                 : RecordType::ClassWithMembersAndTypes);
            Int32(id);
            String(object.className());
            Int32(static_cast<int32_t>(object.values.size()));
            for (size_t i = 0; i < object.values.size(); ++i)
                String(object.memberName(i));
            for (const MemberType& t : types)
                Byte(t.binary);
            for (const MemberType& t : types) {
                if (t.binary == BinaryType::Primitive || t.binary == BinaryType::PrimitiveArray)
                    Byte(t.primitive);
                else if (t.binary == BinaryType::SystemClass)
                    String(t.className);
                else if (t.binary == BinaryType::Class) {
                    String(t.className);
                    Int32(libraries_.at(t.libraryName));
                }
            }
            if (!library.empty()) Int32(libraryId);
            // Stored before the member values are written, so a value type of the same layout
            // nested in this object can already refer to it. `key` is moved from here and must not
            // be read again.
            metadata_.emplace(std::move(key), id);
        }
        for (size_t i = 0; i < object.values.size(); ++i) {
            if (types[i].binary == BinaryType::Primitive)
                PrimitiveValue(object.values[i], types[i].primitive);
            else
                ValueRecord(object.values[i], depth);
        }
    }

    // --- values ---
    void PrimitiveValue(const Value& v, PrimitiveType type) {
        // The held type must match exactly; nothing is converted. Types other than these five
        // throw, so an array of Byte elements is refused at its first item.
        switch (type) {
            case PrimitiveType::Boolean:
                if (auto* b = As<bool>(v)) return Byte(static_cast<uint8_t>(*b ? 1 : 0));
                break;
            case PrimitiveType::Int32:
                if (auto* i = As<int32_t>(v)) return Raw(*i);
                break;
            case PrimitiveType::Int64:
                if (auto* i = As<int64_t>(v)) return Raw(*i);
                break;
            case PrimitiveType::Single:
                if (auto* f = As<float>(v)) return Raw(*f);
                break;
            case PrimitiveType::Double:
                if (auto* d = As<double>(v)) return Raw(*d);
                break;
            default:
                break;
        }
        throw WriteError("value does not match primitive type " +
                         std::to_string(static_cast<int>(type)));
    }

    int32_t ReferenceId(const void* target, const Object* object, const Array* array) {
        // Keyed by address: a target referenced again gets its earlier id and is not queued twice.
        // This keeps shared objects shared and lets loops of references end.
        auto it = referenced_.find(target);
        if (it != referenced_.end()) return it->second;
        int32_t id = nextId_++;
        referenced_.emplace(target, id);
        pending_.push_back({id, object, array});
        return id;
    }

    // A value written as a record of its own (members without a primitive type, array items).
    void ValueRecord(const Value& v, int depth) {
        if (std::holds_alternative<Null>(v)) {
            Byte(RecordType::ObjectNull);
        } else if (auto* s = As<std::string>(v)) {
            Byte(RecordType::BinaryObjectString);
            Int32(nextId_++);
            String(*s);
        } else if (const Object* o = AsObject(v)) {
            // A value type is written out at each place that holds it, with a new id each time,
            // even if two places share the pointer.
            if (o->valueType) {
                ClassRecord(*o, nextId_++, depth + 1);
            } else {
                Byte(RecordType::MemberReference);
                Int32(ReferenceId(o, o, nullptr));
            }
        } else if (const Array* a = AsArray(v)) {
            Byte(RecordType::MemberReference);
            Int32(ReferenceId(a, nullptr, a));
        } else {
            // Reached for a primitive in an array of another kind, where no type was declared: an
            // int32_t 7 becomes 08 08 07 00 00 00 (record code, type code, value). An empty object
            // or array pointer also ends here, and `PrimitiveValue` throws because it holds no
            // int32_t.
            MemberType t = TypeOf(v);
            Byte(RecordType::MemberPrimitiveTyped);
            Byte(t.primitive);
            PrimitiveValue(v, t.primitive);
        }
    }

    void ArrayRecord(const Array& array, int32_t id) {
        int32_t length = static_cast<int32_t>(array.items.size());
        const ElementType& e = array.element;
        switch (e.kind) {
            case ElementType::Kind::Primitive:
                Byte(RecordType::ArraySinglePrimitive);
                Int32(id);
                Int32(length);
                Byte(e.primitive);
                // Items are bare bytes without record codes, so a null cannot be expressed and
                // throws.
                for (const Value& v : array.items)
                    PrimitiveValue(v, e.primitive);
                return;
            case ElementType::Kind::String:
            case ElementType::Kind::Object:
                Byte(e.kind == ElementType::Kind::String ? RecordType::ArraySingleString
                                                         : RecordType::ArraySingleObject);
                Int32(id);
                Int32(length);
                break;
            case ElementType::Kind::Class:
            case ElementType::Kind::SystemClass: {
                // Comes before the BinaryArray code because it may write a library record of its
                // own.
                int32_t library = e.kind == ElementType::Kind::Class ? LibraryId(e.libraryName) : 0;
                Byte(RecordType::BinaryArray);
                Int32(id);
                Byte(BinaryArrayType::Single);
                Int32(1);  // rank
                Int32(length);
                if (e.kind == ElementType::Kind::Class) {
                    Byte(BinaryType::Class);
                    String(e.className);
                    Int32(library);
                } else {
                    Byte(BinaryType::SystemClass);
                    String(e.className);
                }
                break;
            }
        }
        // Each run of nulls gets the shortest record that can hold it: one byte for 1, two bytes
        // for 2 to 255, five bytes from 256 on. A value, 300 nulls and a value make three records,
        // while the length written above is 302.
        for (size_t i = 0; i < array.items.size();) {
            size_t run = 0;
            while (i + run < array.items.size() &&
                   std::holds_alternative<Null>(array.items[i + run]))
                ++run;
            if (run == 0) {
                ValueRecord(array.items[i++], 0);
            } else if (run == 1) {
                Byte(RecordType::ObjectNull);
            } else if (run < 256) {
                Byte(RecordType::ObjectNullMultiple256);
                Byte(static_cast<uint8_t>(run));
            } else {
                Byte(RecordType::ObjectNullMultiple);
                Int32(static_cast<int32_t>(run));
            }
            i += run;
        }
    }

    std::string& out_;
    int32_t nextId_ = 1;
    std::map<std::string, int32_t> libraries_;
    std::map<std::string, int32_t> metadata_;
    // Ids by target address; a target listed here may still be waiting in `pending_`.
    std::unordered_map<const void*, int32_t> referenced_;
    std::deque<Pending> pending_;
};

}  // namespace

bool Write(const Object& root, std::string& out, std::string* error) {
    // Built apart from `out`, so a failure halfway leaves the caller's string as it was.
    std::string bytes;
    try {
        StreamWriter(bytes).WriteStream(root);
    } catch (const std::exception& e) {
        // Other standard exceptions, such as running out of memory, are reported the same way. On
        // success `error` is not touched.
        if (error) *error = e.what();
        return false;
    }
    out = std::move(bytes);
    return true;
}

}  // namespace sf::nrbf
