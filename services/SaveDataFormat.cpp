// SaveData in the binary object stream (see SaveDataFormat.h).
#include "services/SaveDataFormat.h"

#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"

namespace nrbf = sf::nrbf;

namespace {

// Only this prefix is compared when a list is decoded, so the element type named after it is not
// checked there. The class of each item is checked instead.
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1";
// One object in the stream may stand for many entries of the record (a list that names the
// same case a thousand times), so the record built from it has a memory budget of its own.
constexpr size_t kMaxRecordBytes = 16u << 20;

std::string ListTypeName(const std::string& element) {
    return std::string(kListPrefix) + "[[" + element + ", " + kSaveLibraryName + "]]";
}

// The four slices pass true for `valueType`, while the case and skin entries, which sit in lists,
// pass false. The result is shared so that it can be placed as a value in a parent's members.
nrbf::ObjectPtr NewObject(std::string className, bool valueType,
                          std::vector<nrbf::Member> members) {
    return std::make_shared<nrbf::Object>(std::move(className), kSaveLibraryName,
                                          std::move(members), valueType);
}

// A generic list as the runtime lays it out: its item array, item count and change count.
nrbf::ObjectPtr NewList(const std::string& element, std::vector<nrbf::Value> items) {
    auto array = std::make_shared<nrbf::Array>();
    array->element = nrbf::ElementType::OfClass(element, kSaveLibraryName);
    // Taken before the move below, after which `items` no longer has a dependable size. The array
    // holds exactly these items with no spare room, so three skins give `_size` 3, and an empty
    // list gives an empty array with `_size` 0.
    int32_t size = static_cast<int32_t>(items.size());
    array->items = std::move(items);
    // A runtime class: no library of ours.
    return std::make_shared<nrbf::Object>(
        ListTypeName(element), "",
        std::vector<nrbf::Member>{{"_items", array}, {"_size", size}, {"_version", size}});
}

// --- decoding: each step names what it expected, for the log line ---
struct Shape {
    // The caller's string. It must be empty when decoding starts, because only the first failure
    // is stored in it.
    std::string& error;
    // Runs over the whole record, cases and skins together, and is not reset between lists.
    size_t charged = 0;

    // Adds the struct size and the id's length, then compares: a 64-byte entry with a 10-character
    // id adds 74. A total of exactly the limit still passes. An object that is reached twice is
    // charged twice, since each visit makes its own entry in the record.
    bool Charge(size_t entryBytes, const std::string& id) {
        charged += entryBytes + id.size();
        if (charged <= kMaxRecordBytes) return true;
        Fail("the record needs more than " + std::to_string(kMaxRecordBytes) + " bytes");
        return false;
    }

    // Returns the object only if its class name matches exactly, otherwise null with the message
    // set. `what` serves the message alone.
    const nrbf::Object* Object(const nrbf::Value& v, std::string_view className,
                               std::string_view what) {
        const nrbf::Object* o = nrbf::AsObject(v);
        if (!o) return Fail(std::string(what) + " is not an object");
        if (o->className() != className)
            return Fail(std::string(what) + " is a '" + o->className() + "', not a '" +
                        std::string(className) + "'");
        return o;
    }
    // Members are found by name, which is why their order in the stream does not matter. A null
    // result has already recorded its message, so callers can simply return false.
    const nrbf::Value* Member(const nrbf::Object& o, std::string_view name) {
        const nrbf::Value* v = o.Find(name);
        if (!v) Fail("'" + o.className() + "' has no member '" + std::string(name) + "'");
        return v;
    }
    // `out` is written only when the member exists and holds a T; on failure it keeps its earlier
    // value. No conversion between number types is tried here.
    template <typename T>
    bool Field(const nrbf::Object& o, std::string_view name, T& out) {
        const nrbf::Value* v = Member(o, name);
        if (!v) return false;
        const T* p = nrbf::As<T>(*v);
        if (!p) {
            Fail("member '" + std::string(name) + "' of '" + o.className() +
                 "' has the wrong type");
            return false;
        }
        out = *p;
        return true;
    }
    // A string member; a null string reads as empty, as the runtime allows null strings.
    bool Text(const nrbf::Object& o, std::string_view name, std::string& out) {
        const nrbf::Value* v = Member(o, name);
        if (!v) return false;
        // The comma operator runs the left side for its effect and then returns true; the next
        // line does the same with the assignment.
        if (std::holds_alternative<nrbf::Null>(*v)) return out.clear(), true;
        if (auto* s = nrbf::As<std::string>(*v)) return out = *s, true;
        Fail("member '" + std::string(name) + "' of '" + o.className() + "' is not a string");
        return false;
    }
    // The live items of a generic list of `element` objects; null items are skipped.
    bool List(const nrbf::Value& v, const std::string& element,
              std::vector<const nrbf::Object*>& out) {
        const nrbf::Object* list = nrbf::AsObject(v);
        if (!list || !list->className().starts_with(kListPrefix)) {
            Fail("a list of '" + element + "' is not a generic list");
            return false;
        }
        const nrbf::Value* items = Member(*list, "_items");
        int32_t size = 0;
        if (!items || !Field(*list, "_size", size)) return false;
        const nrbf::Array* array = nrbf::AsArray(*items);
        if (!array) return Fail("the items of a list of '" + element + "' are not an array"), false;
        // `_size` may be smaller than the array, as a runtime list keeps spare room: 8 slots with
        // `_size` 5 yield the first 5. The negative test comes first, since a negative size cast
        // to size_t would become a huge number.
        if (size < 0 || static_cast<size_t>(size) > array->items.size())
            return Fail("a list of '" + element + "' has a bad size"), false;
        for (int32_t i = 0; i < size; ++i) {
            const nrbf::Value& item = array->items[static_cast<size_t>(i)];
            if (std::holds_alternative<nrbf::Null>(item)) continue;
            const nrbf::Object* o = Object(item, element, "an item of a list");
            if (!o) return false;
            // The pointers are borrowed from the decoded graph, so that graph must outlive `out`.
            // Items are appended without clearing `out` first, and those found before a failure
            // stay in it; callers pass an empty vector and drop it on failure.
            out.push_back(o);
        }
        return true;
    }
    // Keeps the first message, so the cause nearest the fault is not replaced by a later one.
    // Returning nullptr lets the pointer functions write `return Fail(...)`; the bool functions
    // need an explicit false, as nullptr does not convert to bool in a return.
    std::nullptr_t Fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return nullptr;
    }
};

}  // namespace

// Builds the graph from the leaves up, because each parent takes its finished children as members.
// The class and member names here must equal those in SaveDataFromObject, or files written by this
// build would be refused when read back.
nrbf::Object SaveDataToObject(const SaveData& record) {
    auto ad = NewObject("ADManager+ClassSaveData", true,
                        {{"playedGames", record.adManagerSaveData.playedGames}});

    const AudioManagerClassSaveData& a = record.audioManagerSaveData;
    auto audio = NewObject("AudioManager+ClassSaveData", true,
                           {{"soundOn", a.soundOn},
                            {"musicOn", a.musicOn},
                            {"soundVolume", a.soundVolume},
                            {"musicVolume", a.musicVolume}});

    std::vector<nrbf::Value> cases;
    for (const CaseSaveData& c : record.caseManagerSaveData.casesSaveData) {
        // A fresh vector for each case, as it is moved into that case's list below.
        std::vector<nrbf::Value> skins;
        for (const SkinSaveData& s : c.skins) {
            skins.emplace_back(NewObject(
                "SkinSaveData", false, {{"uniqueID", s.uniqueID}, {"amountOwned", s.amountOwned}}));
        }
        cases.emplace_back(NewObject(
            "CaseSaveData", false,
            {{"uniqueID", c.uniqueID}, {"skins", NewList("SkinSaveData", std::move(skins))}}));
    }
    auto caseSlice = NewObject("CaseManager+ClassSaveData", true,
                               {{"casesSaveData", NewList("CaseSaveData", std::move(cases))}});
    auto currency = NewObject("CurrencyManager+ClassSaveData", true,
                              {{"normalCurrency", record.currencyManagerSaveData.normalCurrency}});
    return nrbf::Object("SaveData", kSaveLibraryName,
                        {{"savedVersion", record.savedVersion},
                         {"adManagerSaveData", ad},
                         {"audioManagerSaveData", audio},
                         {"caseManagerSaveData", caseSlice},
                         {"currencyManagerSaveData", currency}});
}

bool SaveDataFromObject(const nrbf::Value& rootValue, SaveData& out, std::string& error) {
    // Fail never overwrites a message, so text left from an earlier call would hide the new one.
    error.clear();
    Shape shape{error};
    // Decoding fills this local record, and `out` is assigned only after the last check. A false
    // return therefore leaves the caller's record as it was.
    SaveData r;
    const nrbf::Object* root = shape.Object(rootValue, "SaveData", "the root object");
    if (!root || !shape.Field(*root, "savedVersion", r.savedVersion)) return false;

    // Fetches one slice of the root and checks its class. The member name doubles as the
    // description in the message, as in "adManagerSaveData is not an object".
    auto slice = [&](std::string_view member, std::string_view type) -> const nrbf::Object* {
        const nrbf::Value* v = shape.Member(*root, member);
        return v ? shape.Object(*v, type, member) : nullptr;
    };
    const nrbf::Object* ad = slice("adManagerSaveData", "ADManager+ClassSaveData");
    if (!ad || !shape.Field(*ad, "playedGames", r.adManagerSaveData.playedGames)) return false;

    const nrbf::Object* audio = slice("audioManagerSaveData", "AudioManager+ClassSaveData");
    AudioManagerClassSaveData& a = r.audioManagerSaveData;
    if (!audio || !shape.Field(*audio, "soundOn", a.soundOn) ||
        !shape.Field(*audio, "musicOn", a.musicOn) ||
        !shape.Field(*audio, "soundVolume", a.soundVolume) ||
        !shape.Field(*audio, "musicVolume", a.musicVolume))
        return false;

    const nrbf::Object* caseSlice = slice("caseManagerSaveData", "CaseManager+ClassSaveData");
    // A missing slice passes on as null, so the single test below covers a bad slice, a missing
    // member and a bad list. The message was set at the step that failed.
    const nrbf::Value* caseList = caseSlice ? shape.Member(*caseSlice, "casesSaveData") : nullptr;
    std::vector<const nrbf::Object*> cases;
    if (!caseList || !shape.List(*caseList, "CaseSaveData", cases)) return false;
    for (const nrbf::Object* c : cases) {
        // This reference stays valid through the inner loop, which grows only `entry.skins`. The
        // next emplace_back on the case list may move the entries, but by then it is no longer
        // used.
        CaseSaveData& entry = r.caseManagerSaveData.casesSaveData.emplace_back();
        const nrbf::Value* skinList = shape.Member(*c, "skins");
        std::vector<const nrbf::Object*> skins;
        // The id has to be read before it is charged, as its length is part of the cost.
        // `skinList` was looked up earlier, so if it is null its message is already the one kept.
        if (!shape.Text(*c, "uniqueID", entry.uniqueID) ||
            !shape.Charge(sizeof(CaseSaveData), entry.uniqueID) || !skinList ||
            !shape.List(*skinList, "SkinSaveData", skins))
            return false;
        for (const nrbf::Object* s : skins) {
            SkinSaveData& skin = entry.skins.emplace_back();
            if (!shape.Text(*s, "uniqueID", skin.uniqueID) ||
                !shape.Charge(sizeof(SkinSaveData), skin.uniqueID) ||
                !shape.Field(*s, "amountOwned", skin.amountOwned))
                return false;
        }
    }

    const nrbf::Object* currency =
        slice("currencyManagerSaveData", "CurrencyManager+ClassSaveData");
    if (!currency ||
        !shape.Field(*currency, "normalCurrency", r.currencyManagerSaveData.normalCurrency))
        return false;
    out = std::move(r);
    return true;
}

// Returns the writer's own result and message; the object graph is a temporary that lasts until
// Write returns.
bool EncodeSaveData(const SaveData& record, std::string& bytes, std::string& error) {
    return nrbf::Write(SaveDataToObject(record), bytes, &error);
}

// Works in two stages with separate limits: the reader may take 4 MiB of input and 24 MiB of
// memory for the graph, then the record built from it may take 16 MiB. `out` changes only if both
// stages succeed.
bool DecodeSaveData(std::string_view bytes, SaveData& out, std::string& error) {
    nrbf::ReaderLimits limits;
    limits.maxInputBytes = kMaxSaveFileBytes;
    limits.maxMemoryBytes = kMaxSaveReadMemory;
    nrbf::ReadResult read = nrbf::Read(bytes, limits);
    if (!read.ok) {
        error = read.error;
        return false;
    }
    return SaveDataFromObject(read.root, out, error);
}
