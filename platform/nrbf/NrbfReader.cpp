// [MS-NRBF] reader (see NrbfReader.h).
#include "platform/nrbf/NrbfReader.h"

#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "platform/nrbf/RecordTypes.h"

namespace sf::nrbf {

namespace {

// Turns an MS-NRBF byte stream into a graph of objects, arrays and plain values, within the
// caller's limits. Read hands the bytes to a fresh StreamReader, whose ReadStream checks the
// header and then takes records up to the end record. ReadInto, ClassRecord and ArrayRecord call
// each other for nested records, and enter what has an id in one shared table. References are only
// noted on the way and filled in by Resolve, which needs the whole table and then refuses cycles.
// A broken rule or limit throws ReadError, which Read turns into the result's error text.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How one member of a typed class is stored. `primitive` is read from the stream only for
// Primitive and PrimitiveArray; for the other kinds it keeps its default and means nothing.
struct MemberSpec {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Int32;
};

// What a class record says about its class; ClassWithId records point back to it, and every
// object of the class shares its names.
struct ClassMeta {
    std::shared_ptr<ClassInfo> info;
    // False for the record types that give member names alone; each member then arrives as a full
    // record.
    bool typed = false;
    // Empty unless `typed`; otherwise one entry per member name, in the same order, so one index
    // serves both lists.
    std::vector<MemberSpec> types;
};

// Rough costs of the containers' own nodes, charged besides what they hold.
constexpr size_t kNodeBytes = 48;
// Stands for the bookkeeping of one shared pointer, so it is charged once for each make_shared.
constexpr size_t kSharedBytes = 32;

// Good for one ReadStream call, since the position, tables and totals are not reset. It keeps a
// pointer into `bytes` and a reference to `limits`, so both must outlive it.
class StreamReader {
public:
    StreamReader(std::string_view bytes, const ReaderLimits& limits)
        : begin_(reinterpret_cast<const uint8_t*>(bytes.data())),
          p_(begin_),
          end_(begin_ + bytes.size()),
          limits_(limits) {}

    ~StreamReader() {
        // A failed read may leave objects that point at each other; cut every link so the
        // shared pointers free them.
        if (succeeded_) return;
        for (auto& o : objects_)
            o->values.clear();
        for (auto& a : arrays_)
            a->items.clear();
    }

    // Only ever grows, and includes a charge that was refused, so after a failure it can be above
    // the limit.
    size_t charged() const { return charged_; }

    Value ReadStream() {
        if (static_cast<RecordType>(U8()) != RecordType::SerializedStreamHeader)
            Fail("the stream does not start with a header record");
        // The header's four numbers have no markers of their own, so they must be read in this
        // order, the unused one included.
        int32_t rootId = I32();
        I32();  // header id: only used by remoting messages
        int32_t major = I32();
        int32_t minor = I32();
        if (major != 1 || minor != 0) Fail("unsupported format version");
        for (;;) {
            if (p_ == end_) Fail("the stream ends before its end record");
            // Only peeks: ReadInto takes the type byte itself through NextRecord, so each branch
            // here must leave it or consume it exactly once.
            auto type = static_cast<RecordType>(Peek());
            if (type == RecordType::MessageEnd) {
                NextRecord();
                break;
            }
            switch (type) {
                case RecordType::BinaryLibrary:
                    NextRecord();
                    Library();
                    break;
                case RecordType::ClassWithId:
                case RecordType::SystemClassWithMembers:
                case RecordType::ClassWithMembers:
                case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::ClassWithMembersAndTypes:
                case RecordType::BinaryObjectString:
                case RecordType::BinaryArray:
                case RecordType::ArraySinglePrimitive:
                case RecordType::ArraySingleObject:
                case RecordType::ArraySingleString:
                    Charge(sizeof(Value));
                    // The stored value is not looked at again; objects are found by id through
                    // `defined_`. Depth starts at 0, and a run of nulls is refused since there is
                    // no array for it to fill.
                    ReadInto(topLevel_.emplace_back(), 0, false);
                    break;
                default:
                    Fail("record type " + std::to_string(static_cast<int>(type)) +
                         " is not allowed between objects");
            }
        }
        // Bytes after the end record are not ours to judge.
        Resolve();
        // The root can be any record with an id, nested ones too. It is looked up after Resolve,
        // so the graph handed out has its links in place.
        auto root = defined_.find(rootId);
        if (root == defined_.end())
            Fail("the root object " + std::to_string(rootId) + " is missing");
        // Set only once the graph is known to have no cycle; from here the destructor must leave
        // the objects alone, because the caller shares them.
        succeeded_ = true;
        return root->second;
    }

private:
    // A slot waiting for the object with this id. The pointer goes straight into an object's
    // values or an array's items, so those vectors must not be resized between reading and
    // Resolve.
    struct Fixup {
        Value* slot;
        int32_t id;
    };

    // --- bytes ---
    [[noreturn]] void Fail(const std::string& what) const {
        throw ReadError("offset " + std::to_string(p_ - begin_) + ": " + what);
    }
    // Compares with the bytes left rather than moving `p_` forward first, so a huge `n` cannot
    // push the pointer past the end.
    void Need(size_t n) const {
        if (static_cast<size_t>(end_ - p_) < n) Fail("unexpected end of data");
    }
    uint8_t Peek() const {
        Need(1);
        return *p_;
    }
    uint8_t U8() {
        Need(1);
        return *p_++;
    }
    template <typename T>
    T Raw() {
        Need(sizeof(T));
        T v;
        // Copied because the stream has no alignment. The bytes are taken in the machine's own
        // order, and the format is little-endian, so this relies on a little-endian machine.
        std::memcpy(&v, p_, sizeof(T));
        p_ += sizeof(T);
        return v;
    }
    int32_t I32() { return Raw<int32_t>(); }
    // Call it before the allocation it pays for, so that an oversized claim fails before any
    // memory is taken. Nothing is ever given back, so the limit is on the sum of all charges, not
    // on what is alive at one moment.
    void Charge(size_t bytes) {
        charged_ += bytes;
        if (charged_ > limits_.maxMemoryBytes)
            Fail("the stream needs more than " + std::to_string(limits_.maxMemoryBytes) +
                 " bytes of memory");
    }
    void ChargeString(size_t length) { Charge(sizeof(std::string) + length); }
    // Reads a signed count from 0 to `max`, both included. Refusing negatives here is what lets
    // callers cast the result to size_t.
    int32_t Count(const char* what, int32_t max) {
        int32_t n = I32();
        if (n < 0 || n > max) Fail(std::string("bad ") + what + " " + std::to_string(n));
        return n;
    }
    std::string String() {
        uint32_t length = 0;
        // The length comes in groups of seven bits, lowest first, and the top bit says that
        // another byte follows. Bytes 0xAC 0x02 give 44 + (2 << 7) = 300.
        for (int i = 0;; ++i) {
            uint8_t b = U8();
            // The fifth byte has room for only three more bits of a 31-bit length. The mask also
            // covers the continue bit, so the loop ends here at the latest.
            if (i == 4 && (b & 0xF8)) Fail("bad string length");
            length |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        if (length > limits_.maxStringBytes) Fail("string of " + std::to_string(length) + " bytes");
        // Checked before the string is built, so a length can never allocate more than the input
        // still holds.
        Need(length);
        ChargeString(length);
        std::string s(reinterpret_cast<const char*>(p_), length);
        p_ += length;
        return s;
    }
    RecordType NextRecord() {
        // Counts each record after the header, libraries and nulls included, which bounds the work
        // even for records that cost hardly any memory.
        if (++records_ > limits_.maxRecords) Fail("too many records");
        return static_cast<RecordType>(U8());
    }

    // --- primitives ---
    PrimitiveType PrimitiveCode() {
        uint8_t code = U8();
        // The gate for PrimitiveSize and Primitive: both send what they do not list to an 8-byte
        // default, which is right only for the kinds let through here. A new kind needs a look at
        // all three.
        switch (static_cast<PrimitiveType>(code)) {
            case PrimitiveType::Boolean:
            case PrimitiveType::Byte:
            case PrimitiveType::Double:
            case PrimitiveType::Int16:
            case PrimitiveType::Int32:
            case PrimitiveType::Int64:
            case PrimitiveType::SByte:
            case PrimitiveType::Single:
            case PrimitiveType::TimeSpan:
            case PrimitiveType::DateTime:
            case PrimitiveType::UInt16:
            case PrimitiveType::UInt32:
            case PrimitiveType::UInt64:
                return static_cast<PrimitiveType>(code);
            default:
                Fail("unsupported primitive type " + std::to_string(code));
        }
    }
    // Bytes one value takes in the stream, not in memory. It must agree with what Primitive
    // consumes, as ArrayRecord uses it to check a whole array at once.
    static size_t PrimitiveSize(PrimitiveType t) {
        switch (t) {
            case PrimitiveType::Boolean:
            case PrimitiveType::Byte:
            case PrimitiveType::SByte:
                return 1;
            case PrimitiveType::Int16:
            case PrimitiveType::UInt16:
                return 2;
            case PrimitiveType::Int32:
            case PrimitiveType::UInt32:
            case PrimitiveType::Single:
                return 4;
            default:
                return 8;
        }
    }
    // Narrows the kinds to what Value holds: integers up to 16 bits widen to int32_t, so a reader
    // of the graph cannot tell a Byte from an Int16 by the value alone.
    Value Primitive(PrimitiveType t) {
        switch (t) {
            case PrimitiveType::Boolean: {
                uint8_t b = U8();
                if (b > 1) Fail("bad boolean " + std::to_string(b));
                return b == 1;
            }
            case PrimitiveType::Byte:
                return static_cast<int32_t>(Raw<uint8_t>());
            case PrimitiveType::SByte:
                return static_cast<int32_t>(Raw<int8_t>());
            case PrimitiveType::Int16:
                return static_cast<int32_t>(Raw<int16_t>());
            case PrimitiveType::UInt16:
                return static_cast<int32_t>(Raw<uint16_t>());
            case PrimitiveType::Int32:
                return Raw<int32_t>();
            case PrimitiveType::UInt32:
                // Widened to 64 bits because the upper half of the range, such as 4294967295, does
                // not fit an int32_t.
                return static_cast<int64_t>(Raw<uint32_t>());
            case PrimitiveType::Single:
                return Raw<float>();
            case PrimitiveType::Double:
                return Raw<double>();
            default:
                // The 64 bits are passed on as they are: a UInt64 with all bits set comes out as
                // -1, and TimeSpan and DateTime are not interpreted.
                return Raw<int64_t>();  // Int64, UInt64, TimeSpan, DateTime
        }
    }

    // --- records ---
    void Define(int32_t id, Value value) {
        Charge(sizeof(Value) + kNodeBytes);
        if (!defined_.emplace(id, std::move(value)).second)
            Fail("object id " + std::to_string(id) + " is defined twice");
    }
    // Adds up over the whole stream, so many middling arrays meet the same limit as one large one.
    // `n` must not be negative; Count has seen to that.
    void CountItems(int32_t n) {
        totalItems_ += static_cast<size_t>(n);
        if (totalItems_ > limits_.maxTotalArrayItems) Fail("too many array items");
    }
    // Counts string values, not class, member or library names. Each reference to a string counts
    // again in Resolve: a 100-byte string with three references adds 400.
    void CountString(size_t n) {
        totalStringBytes_ += n;
        if (totalStringBytes_ > limits_.maxTotalStringBytes) Fail("too much string data");
    }
    void Library() {
        int32_t id = I32();
        std::string name = String();
        Charge(kNodeBytes);
        if (!libraries_.emplace(id, std::move(name)).second)
            Fail("library id " + std::to_string(id) + " is defined twice");
    }
    // A library must come before the record that names it, unlike an object, which may be referred
    // to before it is defined.
    const std::string& LibraryName(int32_t id) const {
        auto it = libraries_.find(id);
        if (it == libraries_.end()) Fail("library " + std::to_string(id) + " is not defined yet");
        return it->second;
    }

    // Reads one value-bearing record (library records before it are taken in passing) into
    // `slot`. Returns how many slots it stands for: more than one only for a run of nulls,
    // which only arrays allow.
    int32_t ReadInto(Value& slot, int depth, bool allowNullRuns) {
        // Bounds the recursion through ClassRecord and ArrayRecord. With a maximum of 2, depths 0,
        // 1 and 2 pass and 3 fails; a plain null member counts as a level too.
        if (depth > limits_.maxDepth) Fail("records nested too deeply");
        for (;;) {
            RecordType type = NextRecord();
            switch (type) {
                case RecordType::BinaryLibrary:
                    Library();
                    continue;
                case RecordType::ClassWithId:
                case RecordType::SystemClassWithMembers:
                case RecordType::ClassWithMembers:
                case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::ClassWithMembersAndTypes:
                    slot = ClassRecord(type, depth);
                    return 1;
                case RecordType::BinaryObjectString: {
                    int32_t id = I32();
                    std::string s = String();
                    CountString(s.size());
                    ChargeString(s.size());  // the table of ids keeps a copy
                    Define(id, s);
                    slot = std::move(s);
                    return 1;
                }
                case RecordType::BinaryArray:
                case RecordType::ArraySinglePrimitive:
                case RecordType::ArraySingleObject:
                case RecordType::ArraySingleString:
                    slot = ArrayRecord(type, depth);
                    return 1;
                case RecordType::MemberPrimitiveTyped:
                    slot = Primitive(PrimitiveCode());
                    return 1;
                case RecordType::MemberReference:
                    slot = Null{};
                    Charge(sizeof(Fixup));
                    // The target may come later in the stream, so only the slot's address and the
                    // id are kept; the slot stays null until Resolve.
                    fixups_.push_back({&slot, I32()});
                    return 1;
                case RecordType::ObjectNull:
                    slot = Null{};
                    return 1;
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    if (!allowNullRuns) Fail("a run of nulls outside an array");
                    int32_t n = type == RecordType::ObjectNullMultiple256 ? U8() : I32();
                    // A run of zero would fill nothing and leave ArrayRecord's index where it was.
                    if (n < 1) Fail("bad null count " + std::to_string(n));
                    slot = Null{};
                    // Only the first slot is written here; the caller steps over the others, which
                    // keep what the array's resize gave them.
                    return n;
                }
                default:
                    Fail("unexpected record type " + std::to_string(static_cast<int>(type)));
            }
        }
    }

    // Reads the part that ClassWithId records leave out, in stream order: name, member names, then
    // types if the record has them, then the library id.
    std::shared_ptr<ClassMeta> ReadClassInfo(RecordType type) {
        Charge(sizeof(ClassMeta) + sizeof(ClassInfo) + 2 * kSharedBytes + kNodeBytes);
        auto meta = std::make_shared<ClassMeta>();
        meta->info = std::make_shared<ClassInfo>();
        ClassInfo& info = *meta->info;
        info.name = String();
        int32_t count = Count("member count", limits_.maxMembers);
        info.memberNames.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            info.memberNames.push_back(String());
        meta->typed = type == RecordType::SystemClassWithMembersAndTypes ||
                      type == RecordType::ClassWithMembersAndTypes;
        if (meta->typed) {
            Charge(static_cast<size_t>(count) * sizeof(MemberSpec));
            meta->types.resize(static_cast<size_t>(count));
            for (auto& t : meta->types) {
                uint8_t code = U8();
                if (code > static_cast<uint8_t>(BinaryType::PrimitiveArray))
                    Fail("bad member type " + std::to_string(code));
                t.binary = static_cast<BinaryType>(code);
            }
            // A second pass, because the stream lists all the type codes first and then the extra
            // details, in the same order, for those members that need them.
            for (auto& t : meta->types) {
                switch (t.binary) {
                    case BinaryType::Primitive:
                    case BinaryType::PrimitiveArray:
                        t.primitive = PrimitiveCode();
                        break;
                    case BinaryType::SystemClass:
                        // Not kept, but it must be read to reach the next member's details, and it
                        // is charged like any other string.
                        String();
                        break;
                    case BinaryType::Class:
                        String();
                        I32();  // its library: a name only, the object's own record says more
                        break;
                    default:
                        break;
                }
            }
        }
        if (type == RecordType::ClassWithMembers || type == RecordType::ClassWithMembersAndTypes) {
            info.library = LibraryName(I32());
            ChargeString(info.library.size());
        }
        return meta;
    }

    ObjectPtr ClassRecord(RecordType type, int depth) {
        int32_t id = I32();
        std::shared_ptr<ClassMeta> meta;
        if (type == RecordType::ClassWithId) {
            // Finds only classes whose full record was read, since ClassWithId records do not
            // enter themselves in `metadata_`.
            auto it = metadata_.find(I32());
            if (it == metadata_.end()) Fail("ClassWithId names metadata that was not read");
            meta = it->second;
        } else {
            meta = ReadClassInfo(type);
        }
        const size_t count = meta->info->memberNames.size();
        // The object, its place in our lists and in the cycle check, and its values.
        Charge(sizeof(Object) + kSharedBytes + sizeof(ObjectPtr) + kNodeBytes +
               count * sizeof(Value));
        auto object = std::make_shared<Object>();
        // Listed before anything else can fail, so the destructor can also cut the links of a
        // half-read object.
        objects_.push_back(object);
        object->info = meta->info;
        Define(id, object);
        // Done before the members are read, because a member may be a ClassWithId of this very
        // class, as in a linked list whose node holds the next node.
        if (type != RecordType::ClassWithId) metadata_.emplace(id, meta);
        // Sized once, before the loop, because fixups keep pointers to these slots.
        object->values.resize(count);
        for (size_t i = 0; i < count; ++i) {
            Value& v = object->values[i];
            // A typed primitive is stored as a bare value with no record type byte. Other members
            // go through ReadInto, which goes by the record it meets and not by the declared type.
            if (meta->typed && meta->types[i].binary == BinaryType::Primitive)
                v = Primitive(meta->types[i].primitive);
            else
                ReadInto(v, depth + 1, false);
        }
        return object;
    }

    ArrayPtr ArrayRecord(RecordType type, int depth) {
        Charge(sizeof(Array) + kSharedBytes + sizeof(ArrayPtr) + kNodeBytes);
        auto array = std::make_shared<Array>();
        arrays_.push_back(array);
        int32_t id = I32();
        int32_t length = 0;
        bool primitive = false;
        if (type == RecordType::BinaryArray) {
            uint8_t shape = U8();
            if (shape != static_cast<uint8_t>(BinaryArrayType::Single) &&
                shape != static_cast<uint8_t>(BinaryArrayType::SingleOffset))
                Fail("only single-dimension arrays are supported");
            if (I32() != 1) Fail("only arrays of rank 1 are supported");
            length = Count("array length", 0x7FFFFFFF);
            // The lower bound is read to stay in step and then dropped; items are numbered from 0
            // whatever it says.
            if (shape == static_cast<uint8_t>(BinaryArrayType::SingleOffset)) I32();
            uint8_t code = U8();
            ElementType& e = array->element;
            switch (static_cast<BinaryType>(code)) {
                case BinaryType::Primitive:
                    e = ElementType::OfPrimitive(PrimitiveCode());
                    primitive = true;
                    break;
                case BinaryType::String:
                    e.kind = ElementType::Kind::String;
                    break;
                case BinaryType::Object:
                    e.kind = ElementType::Kind::Object;
                    break;
                case BinaryType::SystemClass:
                    e.kind = ElementType::Kind::SystemClass;
                    e.className = String();
                    break;
                case BinaryType::Class: {
                    // Read into a local first: as two arguments of one call, the name and the
                    // library id could be read from the stream in either order.
                    std::string name = String();
                    e = ElementType::OfClass(std::move(name), LibraryName(I32()));
                    ChargeString(e.libraryName.size());
                    break;
                }
                default:
                    Fail("arrays of arrays are not supported");
            }
        } else {
            length = Count("array length", 0x7FFFFFFF);
            if (type == RecordType::ArraySinglePrimitive) {
                array->element = ElementType::OfPrimitive(PrimitiveCode());
                primitive = true;
            } else {
                array->element.kind = type == RecordType::ArraySingleString
                                          ? ElementType::Kind::String
                                          : ElementType::Kind::Object;
            }
        }
        CountItems(length);
        // Must come before the resize: a claim of 1,000,000 doubles needs 8,000,000 bytes still in
        // the input. Other arrays cannot be checked this way, as a null run of a few bytes may
        // fill any number of items.
        if (primitive) Need(static_cast<size_t>(length) * PrimitiveSize(array->element.primitive));
        Charge(static_cast<size_t>(length) * sizeof(Value));
        Define(id, array);
        array->items.resize(static_cast<size_t>(length));
        // `i` moves by the slots each record fills. With length 5, one object and then a run of 4
        // nulls gives 0, 1, 5; a run of 5 there would exceed 5 - 1 and fail.
        for (int32_t i = 0; i < length;) {
            if (primitive) {
                array->items[static_cast<size_t>(i++)] = Primitive(array->element.primitive);
                continue;
            }
            int32_t filled = ReadInto(array->items[static_cast<size_t>(i)], depth + 1, true);
            if (filled > length - i) Fail("a run of nulls longer than its array");
            i += filled;
        }
        return array;
    }

    // --- references ---
    void Resolve() {
        for (const Fixup& f : fixups_) {
            auto it = defined_.find(f.id);
            if (it == defined_.end())
                Fail("reference to object " + std::to_string(f.id) + ", which is not defined");
            // Objects and arrays are shared through their pointer, but a string is copied into
            // each slot, so each reference is counted and charged before the copy.
            if (auto* s = As<std::string>(it->second)) {
                CountString(s->size());
                ChargeString(s->size());
            }
            *f.slot = it->second;
        }
        // Every object, reachable or not, so that nothing is left holding itself.
        std::unordered_map<const void*, int> state;  // 1 on the path, 2 done
        for (auto& o : objects_)
            Visit(Value(o), state, 0);
        for (auto& a : arrays_)
            Visit(Value(a), state, 0);
    }
    void Visit(const Value& v, std::unordered_map<const void*, int>& state, int depth) {
        // Strings, numbers and nulls leave the key null and end the walk, as they hold no links.
        const void* key = nullptr;
        if (auto* o = std::get_if<ObjectPtr>(&v)) key = o->get();
        if (auto* a = std::get_if<ArrayPtr>(&v)) key = a->get();
        if (!key) return;
        // A new key starts at 0, not yet seen. An array holding the same object twice is fine, as
        // the second visit finds 2; an object that leads back to itself finds 1 and fails.
        int& s = state[key];
        if (s == 2) return;
        if (s == 1) Fail("the object graph has a cycle");
        if (depth > limits_.maxDepth) Fail("the object graph is nested too deeply");
        s = 1;
        if (const Object* o = AsObject(v))
            for (const Value& member : o->values)
                Visit(member, state, depth + 1);
        if (const Array* a = AsArray(v))
            for (const Value& item : a->items)
                Visit(item, state, depth + 1);
        s = 2;  // unordered_map keeps references valid while it grows
    }

    const uint8_t* begin_;
    const uint8_t* p_;
    const uint8_t* end_;
    const ReaderLimits& limits_;
    size_t records_ = 0;
    size_t totalItems_ = 0;
    size_t totalStringBytes_ = 0;
    size_t charged_ = 0;
    bool succeeded_ = false;
    std::unordered_map<int32_t, std::string> libraries_;
    // Keyed by the id of the object whose record described the class, not by a separate class id.
    std::unordered_map<int32_t, std::shared_ptr<ClassMeta>> metadata_;
    // Strings are stored here as copies of their own, objects and arrays as shared pointers.
    std::unordered_map<int32_t, Value> defined_;
    std::vector<Fixup> fixups_;
    std::deque<Value> topLevel_;
    // This list and `arrays_` hold everything created, reachable or not; the cycle check and the
    // destructor both depend on that.
    std::vector<ObjectPtr> objects_;
    std::vector<ArrayPtr> arrays_;
};

}  // namespace

// Reports bad input through the result rather than by throwing; `ok` is set only after the whole
// stream was read and resolved.
ReadResult Read(std::string_view bytes, const ReaderLimits& limits) {
    ReadResult result;
    if (bytes.size() > limits.maxInputBytes) {
        result.error =
            "the stream is larger than " + std::to_string(limits.maxInputBytes) + " bytes";
        return result;
    }
    // Declared outside the try so that the charge can still be read after a failure.
    std::optional<StreamReader> reader;
    try {
        reader.emplace(bytes, limits);
        result.root = reader->ReadStream();
        result.ok = true;
    } catch (const std::bad_alloc&) {
        result.error = "out of memory";
    } catch (const ReadError& e) {
        result.error = e.what();
    }
    if (reader) result.memoryCharged = reader->charged();
    return result;
}

}  // namespace sf::nrbf
