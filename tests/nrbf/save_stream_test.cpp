// The save record as a stream: the exact bytes our writer produces for one record, and
// hand-built streams in the other forms a conforming writer may use, which must read back to
// the same record.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>

#include "platform/nrbf/NrbfWriter.h"
#include "services/SaveDataFormat.h"
#include "tests/nrbf/StreamBytes.h"

namespace sf::test {
namespace {

// The order of these three matters: strings at namespace scope in one file are initialized from
// top to bottom, and both list names are built from kLib.
const std::string kLib = kSaveLibraryName;
const std::string kCaseList = "System.Collections.Generic.List`1[[CaseSaveData, " + kLib + "]]";
const std::string kSkinList = "System.Collections.Generic.List`1[[SkinSaveData, " + kLib + "]]";

// One case with two skins is the smallest record that shows both a full skin class and a second
// one reusing its metadata. The fractions are exact in binary, so comparing with == is sound.
SaveData GoldenRecord() {
    SaveData r;
    r.savedVersion = 1.0f;
    r.adManagerSaveData.playedGames = 3;
    r.audioManagerSaveData = {true, false, 1.0f, 0.5f};
    r.caseManagerSaveData.casesSaveData = {{"YWJj", {{"eA==", 2}, {"eQ==", 0}}}};
    r.currencyManagerSaveData.normalCurrency = 12.5f;
    return r;
}

TEST(SaveStreamTest, WriterProducesTheExpectedRecordGraphByteForByte) {
    StreamBytes e;
    // The library record comes first because the class records below refer to it by its id, 2.
    e.header(1).library(2, kLib);
    // Root: typed members, the slices' nested type names with '+', our library.
    e.u8(5).i32(1).str("SaveData").i32(5);
    for (auto* n : {"savedVersion", "adManagerSaveData", "audioManagerSaveData",
                    "caseManagerSaveData", "currencyManagerSaveData"})
        e.str(n);
    // One type byte per member comes first, 0 for a primitive and 4 for a class with a library.
    // The details follow in a second pass in the same member order: a primitive code for the
    // first, a name and library id for the other four.
    e.u8(0).u8(4).u8(4).u8(4).u8(4);
    e.u8(11);  // Single
    for (auto* t : {"ADManager+ClassSaveData", "AudioManager+ClassSaveData",
                    "CaseManager+ClassSaveData", "CurrencyManager+ClassSaveData"})
        e.str(t).i32(2);
    // The root's own library id closes its metadata. Values start right after it, and the float is
    // raw because its type is already known.
    e.i32(2);
    e.f32(1.0f);
    // The slices are value types, written in place.
    e.u8(5).i32(3).str("ADManager+ClassSaveData").i32(1).str("playedGames").u8(0).u8(8).i32(2);
    // This is the value of playedGames, not an id.
    e.i32(3);
    e.u8(5).i32(4).str("AudioManager+ClassSaveData").i32(4);
    e.str("soundOn").str("musicOn").str("soundVolume").str("musicVolume");
    e.u8(0).u8(0).u8(0).u8(0).u8(1).u8(1).u8(11).u8(11).i32(2);
    e.u8(1).u8(0).f32(1.0f).f32(0.5f);
    e.u8(5).i32(5).str("CaseManager+ClassSaveData").i32(1).str("casesSaveData");
    // Type 3, a system class, takes a name and no library. The 2 at the end of the line is the
    // library id of the CaseManager class itself.
    e.u8(3).str(kCaseList).i32(2);
    // The list is not written in place, only referred to. It takes id 6 before the currency slice
    // takes 7, although its record comes later.
    e.ref(6);
    e.u8(5).i32(7).str("CurrencyManager+ClassSaveData").i32(1).str("normalCurrency");
    e.u8(0).u8(11).i32(2).f32(12.5f);
    // The case list, its item array and its entry follow the root.
    e.u8(4).i32(6).str(kCaseList).i32(3).str("_items").str("_size").str("_version");
    // Only the array type names a library here. The list is a record of kind 4, which has no
    // library id of its own, so its values follow the two Int32 codes directly.
    e.u8(4).u8(0).u8(0).str("CaseSaveData[]").i32(2).u8(8).u8(8);
    // The item array is object 8, followed by _size and _version, both 1 for the single case. The
    // skin list below has 2 and 2 in the same way.
    e.ref(8).i32(1).i32(1);
    // An array record holds its id, a shape of 0, a rank of 1, the length 1 and the item type with
    // its library. Then comes one reference per item.
    e.u8(7).i32(8).u8(0).i32(1).i32(1).u8(4).str("CaseSaveData").i32(2).ref(9);
    e.u8(5).i32(9).str("CaseSaveData").i32(2).str("uniqueID").str("skins");
    // Type 1, a string, needs no detail, so the list name belongs to the second member, skins.
    e.u8(1).u8(3).str(kSkinList).i32(2);
    e.string(10, "YWJj").ref(11);
    e.u8(4).i32(11).str(kSkinList).i32(3).str("_items").str("_size").str("_version");
    e.u8(4).u8(0).u8(0).str("SkinSaveData[]").i32(2).u8(8).u8(8);
    e.ref(12).i32(2).i32(2);
    e.u8(7).i32(12).u8(0).i32(1).i32(2).u8(4).str("SkinSaveData").i32(2).ref(13).ref(14);
    e.u8(5).i32(13).str("SkinSaveData").i32(2).str("uniqueID").str("amountOwned");
    e.u8(1).u8(0).u8(8).i32(2);
    // Ids 13 and 14 were given to both skins when the array was written, so the first skin's
    // string gets 15.
    e.string(15, "eA==").i32(2);
    // The second skin reuses the first one's metadata.
    e.u8(1).i32(14).i32(13).string(16, "eQ==").i32(0);
    e.end();

    std::string bytes, error;
    ASSERT_TRUE(EncodeSaveData(GoldenRecord(), bytes, error)) << error;
    // Comparing the bytes pins ids, record order and metadata reuse. The read below then shows
    // that the reader accepts this same form.
    EXPECT_EQ(bytes, e.bytes);
    SaveData back;
    ASSERT_TRUE(DecodeSaveData(bytes, back, error)) << error;
    EXPECT_EQ(back, GoldenRecord());
}

// --- a second, independent writer with switches for each construct ---

struct Variant {
    // Used as the test's suffix. The instantiation below fills this struct by position, so a field
    // added anywhere but at the end would shift the values of existing variants.
    const char* name;
    bool typed = true;               // member types, or every member as a record of its own
    bool slicesByReference = false;  // slices after the root instead of in place
    bool reuseMetadata = true;       // ClassWithId for later instances
    bool shareStrings = false;       // equal strings as references to the first record
    bool forwardString = false;      // the last case's ID refers to a string record after it
    int nullPadding = 0;  // 0 none, 1 ObjectNull, 2 ObjectNullMultiple256, 3 ObjectNullMultiple
    bool libraryBetweenMembers = false;  // the slices' library named in the middle of the root
    std::string trailing;                // bytes after the end record
};

// Writes the root first and puts everything it refers to in a queue, which is written out in order
// afterwards. Ids, known classes and known strings are kept from one record to the next and not
// reset, so one object builds one stream.
class HandBuilt {
public:
    explicit HandBuilt(const Variant& v) : v_(v) {}

    std::string Build(const SaveData& r) {
        b_.header(1).library(2, kLib);
        // Must be set before the root is written, as the types below use it. The variant that
        // turns this on is untyped, so the root's metadata does not mention library 3 before its
        // record appears.
        if (v_.libraryBetweenMembers) sliceLib_ = 3;
        Class(1, "SaveData", 2,
              {{"savedVersion", Prim(11)},
               {"adManagerSaveData", Cls("ADManager+ClassSaveData", sliceLib_)},
               {"audioManagerSaveData", Cls("AudioManager+ClassSaveData", sliceLib_)},
               {"caseManagerSaveData", Cls("CaseManager+ClassSaveData", sliceLib_)},
               {"currencyManagerSaveData", Cls("CurrencyManager+ClassSaveData", sliceLib_)}},
              {[&] { Float(r.savedVersion); },
               [&] {
                   // Stands directly before the first slice, the first record to use id 3. Its
                   // name differs from the root's library, and the save must still read back.
                   if (v_.libraryBetweenMembers) b_.library(3, "Any Library Name, Version=9.9");
                   Slice([&](int32_t id) {
                       Class(id, "ADManager+ClassSaveData", sliceLib_, {{"playedGames", Prim(8)}},
                             {[&] { Int(r.adManagerSaveData.playedGames); }});
                   });
               },
               [&] {
                   const auto& a = r.audioManagerSaveData;
                   // The slice may be written after this lambda has returned, so the local a is
                   // captured by copy, while r lives as long as Build. The currency amount c below
                   // is copied for the same reason.
                   Slice([&, a](int32_t id) {
                       Class(id, "AudioManager+ClassSaveData", sliceLib_,
                             {{"soundOn", Prim(1)},
                              {"musicOn", Prim(1)},
                              {"soundVolume", Prim(11)},
                              {"musicVolume", Prim(11)}},
                             {[&] { Bool(a.soundOn); }, [&] { Bool(a.musicOn); },
                              [&] { Float(a.soundVolume); }, [&] { Float(a.musicVolume); }});
                   });
               },
               [&] {
                   Slice([&](int32_t id) {
                       Class(id, "CaseManager+ClassSaveData", sliceLib_,
                             {{"casesSaveData", Sys(kCaseList)}},
                             {[&] { CaseList(r.caseManagerSaveData.casesSaveData); }});
                   });
               },
               [&] {
                   float c = r.currencyManagerSaveData.normalCurrency;
                   Slice([&, c](int32_t id) {
                       Class(id, "CurrencyManager+ClassSaveData", sliceLib_,
                             {{"normalCurrency", Prim(11)}}, {[&] { Float(c); }});
                   });
               }});
        // A queued writer may queue more: a list adds its array, and an array adds its items. The
        // loop therefore runs until nothing is left, and only then may the end record follow.
        while (!later_.empty()) {
            auto next = std::move(later_.front());
            later_.pop_front();
            next();
        }
        b_.end();
        b_.bytes += v_.trailing;
        return b_.bytes;
    }

private:
    // The binary code decides which other fields count: 0 uses primitive, 3 uses name, 4 uses name
    // and library, and 1, a string, uses none of them.
    struct Type {
        int binary;
        int primitive = 0;
        std::string name;
        int32_t library = 0;
    };
    static Type Prim(int p) { return {0, p}; }
    static Type Cls(std::string n, int32_t lib) { return {4, 0, std::move(n), lib}; }
    static Type Sys(std::string n) { return {3, 0, std::move(n)}; }

    // A class record; `values` write the members in order.
    void Class(int32_t id, const std::string& name, int32_t library,
               const std::vector<std::pair<std::string, Type>>& members,
               const std::vector<std::function<void()>>& values) {
        // With reuse switched off the lookup always misses, so each instance repeats its full
        // metadata.
        auto known = v_.reuseMetadata ? metadata_.find(name) : metadata_.end();
        bool system = library == 0;
        if (known != metadata_.end()) {
            // A later instance writes only its own id and the id of the first instance of that
            // class, then its values.
            b_.u8(1).i32(id).i32(known->second);
        } else {
            // Four kinds come out of two choices: 4 and 5 are typed, 2 and 3 untyped, and the
            // lower of each pair is the system class without a library.
            b_.u8(v_.typed ? (system ? 4 : 5) : (system ? 2 : 3)).i32(id).str(name);
            b_.i32(static_cast<int32_t>(members.size()));
            for (auto& m : members)
                b_.str(m.first);
            if (v_.typed) {
                for (auto& m : members)
                    b_.u8(m.second.binary);
                // Details need a loop of their own because the format puts all type bytes before
                // the first detail.
                for (auto& m : members) {
                    const Type& t = m.second;
                    if (t.binary == 0) b_.u8(t.primitive);
                    if (t.binary == 3) b_.str(t.name);
                    if (t.binary == 4) b_.str(t.name).i32(t.library);
                }
            }
            if (!system) b_.i32(library);
            metadata_.emplace(name, id);
        }
        // Each writer must append exactly one member's value in the order of members. Nothing here
        // checks that the two lists have the same length.
        for (auto& write : values) {
            write();
        }
    }
    // Primitives are raw with member types, typed records without.
    void Float(float f) {
        // The prefix is the primitive record kind and the type code, so an untyped float takes 6
        // bytes and a typed one 4.
        if (!v_.typed) b_.u8(8).u8(11);
        b_.f32(f);
    }
    void Int(int32_t i) {
        if (!v_.typed) b_.u8(8).u8(8);
        b_.i32(i);
    }
    void Bool(bool x) {
        if (!v_.typed) b_.u8(8).u8(1);
        b_.u8(x ? 1 : 0);
    }
    void Slice(std::function<void(int32_t)> write) {
        // The id is taken when the member is reached, even if the record is written later, because
        // the reference needs it now.
        int32_t id = next_++;
        if (!v_.slicesByReference) return write(id);
        b_.ref(id);
        later_.push_back([write, id] { write(id); });
    }
    void String(const std::string& s, bool forward) {
        if (forward) {
            int32_t id = next_++;
            b_.ref(id);
            // The text is copied into the closure, since the case it came from is gone by the time
            // the queue reaches it.
            later_.push_back([this, id, s] { b_.string(id, s); });
            return;
        }
        auto seen = strings_.find(s);
        // In the shared variant the second case's ID writes "eA==" first, as cases come before
        // skins in the queue, and both skins of that name then refer back to it.
        if (v_.shareStrings && seen != strings_.end()) return void(b_.ref(seen->second));
        int32_t id = next_++;
        strings_.emplace(s, id);
        b_.string(id, s);
    }
    // A generic list: reference to the list, then the list, its array and the items later.
    template <typename T, typename F>
    void List(const std::string& listType, const std::string& element, const std::vector<T>& items,
              F writeItem) {
        int32_t listId = next_++;
        b_.ref(listId);
        // Everything is captured by copy because the arguments may be gone when the queue runs
        // this. The inner closures copy again, as each one outlives the closure that made it.
        later_.push_back([=, this] {
            int32_t arrayId = next_++;
            int32_t size = static_cast<int32_t>(items.size());
            // The version is the size plus 7, so 9 for two items. It differs from the size on
            // purpose of the layout only and must not affect the record read back.
            Class(listId, listType, 0,
                  {{"_items", Cls(element + "[]", 2)}, {"_size", Prim(8)}, {"_version", Prim(8)}},
                  {[&] { b_.ref(arrayId); }, [&] { Int(size); }, [&] { Int(size + 7); }});
            later_.push_back([=, this] {
                // Padding is 1 null for mode 1, 5 for mode 2 and 300 for mode 3, the last being
                // too many for a one-byte count.
                int32_t pad = v_.nullPadding == 0 ? 0 : v_.nullPadding == 1 ? 1 : 300;
                if (v_.nullPadding == 2) pad = 5;
                // The array length includes the padding while _size does not: two cases in mode 3
                // give a length of 302 and a size of 2. The reader must stop at the size.
                b_.u8(7).i32(arrayId).u8(0).i32(1).i32(size + pad).u8(4).str(element).i32(2);
                for (size_t i = 0; i < items.size(); ++i) {
                    int32_t itemId = next_++;
                    b_.ref(itemId);
                    T item = items[i];
                    bool last = i + 1 == items.size();
                    later_.push_back([=, this] { writeItem(itemId, item, last); });
                }
                // The nulls must add up to pad, or the array would not match its declared length.
                if (v_.nullPadding == 1) b_.u8(10);
                if (v_.nullPadding == 2) b_.u8(13).u8(pad);
                if (v_.nullPadding == 3) b_.u8(14).i32(pad);
            });
        });
    }
    void CaseList(const std::vector<CaseSaveData>& cases) {
        List(kCaseList, "CaseSaveData", cases, [this](int32_t id, CaseSaveData c, bool last) {
            Class(id, "CaseSaveData", 2, {{"uniqueID", {1}}, {"skins", Sys(kSkinList)}},
                  {[&] { String(c.uniqueID, v_.forwardString && last); },
                   [&] {
                       List(kSkinList, "SkinSaveData", c.skins,
                            [this](int32_t sid, SkinSaveData s, bool) {
                                Class(sid, "SkinSaveData", 2,
                                      {{"uniqueID", {1}}, {"amountOwned", Prim(8)}},
                                      {[&] { String(s.uniqueID, false); },
                                       [&] { Int(s.amountOwned); }});
                            });
                   }});
        });
    }

    // Held by reference, so the variant must outlive the builder. The test parameter does.
    const Variant& v_;
    StreamBytes b_;
    // Starts above the fixed ids: 1 for the root, 2 and 3 for the libraries.
    int32_t next_ = 10;
    int32_t sliceLib_ = 2;
    std::map<std::string, int32_t> metadata_;
    std::map<std::string, int32_t> strings_;
    std::deque<std::function<void()>> later_;
};

// Two cases, so that the last one differs from the first and two skin lists are queued at once.
SaveData VariantRecord() {
    SaveData r;
    r.savedVersion = 2.5f;
    r.adManagerSaveData.playedGames = 7;
    r.audioManagerSaveData = {true, false, 0.25f, 0.75f};
    // "eA==" appears three times, so shared strings are really shared.
    r.caseManagerSaveData.casesSaveData = {{"YWJj", {{"eA==", 2}, {"eQ==", 0}}},
                                           {"eA==", {{"eA==", 5}}}};
    r.currencyManagerSaveData.normalCurrency = 42.5f;
    return r;
}

class SaveStreamVariantTest : public ::testing::TestWithParam<Variant> {};

TEST_P(SaveStreamVariantTest, ReadsBackToTheSameRecord) {
    std::string bytes = HandBuilt(GetParam()).Build(VariantRecord());
    SaveData back;
    std::string error;
    ASSERT_TRUE(DecodeSaveData(bytes, back, error)) << error;
    EXPECT_EQ(back, VariantRecord());
}

// Values follow the field order of Variant, so NullRunAfterItems is untyped with shared strings
// and padding mode 3. The trailing bytes pass an explicit length of 9 because they begin with a
// zero byte, which would otherwise end the string at once.
INSTANTIATE_TEST_SUITE_P(
    Constructs, SaveStreamVariantTest,
    ::testing::Values(Variant{"Typed"}, Variant{"Untyped", false},
                      Variant{"NoMetadataReuse", true, false, false},
                      Variant{"SlicesAfterRoot", true, true},
                      Variant{"UntypedSlicesAfterRoot", false, true},
                      Variant{"SharedStrings", true, false, true, true},
                      Variant{"ForwardStringReference", true, false, true, false, true},
                      Variant{"OneNullAfterItems", true, false, true, false, false, 1},
                      Variant{"NullRun256AfterItems", true, false, true, false, false, 2},
                      Variant{"NullRunAfterItems", false, false, true, true, false, 3},
                      Variant{"LibraryBetweenMembers", false, false, true, false, false, 0, true},
                      Variant{"BytesAfterEnd", true, false, true, false, false, 0, false,
                              std::string("\x00\x01garbage", 9)}),
    [](const auto& info) { return std::string(info.param.name); });

// Each case damages a sound graph and writes it as a well-formed stream, so the refusal has to
// come from the check of the record, not from parsing.
TEST(SaveStreamTest, RejectsGraphsThatAreNotASaveRecord) {
    struct Case {
        const char* what;
        std::function<void(nrbf::Object&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"another root class", [](nrbf::Object& o) { o.SetClass("PlayerData", o.libraryName()); },
         "root object"},
        {"a missing slice",
         [](nrbf::Object& o) {
             // Index 2 is the audio slice, after the version and the ad slice.
             auto members = o.Members();
             members.erase(members.begin() + 2);
             o.SetMembers(std::move(members));
         },
         "audioManagerSaveData"},
        {"a version of the wrong type", [](nrbf::Object& o) { o.values[0] = int32_t{1}; },
         "savedVersion"},
        {"a list size beyond its items",
         [](nrbf::Object& o) {
             // Slice 3 is the case manager and its only member is the list, whose second value is
             // _size. The nodes are shared pointers, so the edit reaches the root. The size
             // becomes 9 with one case present.
             auto slice = std::get<nrbf::ObjectPtr>(o.values[3]);
             auto list = std::get<nrbf::ObjectPtr>(slice->values[0]);
             list->values[1] = int32_t{9};
         },
         "bad size"},
    };
    for (const Case& c : cases) {
        // A new graph for each case keeps one damage from carrying over to the next.
        nrbf::Object root = SaveDataToObject(GoldenRecord());
        c.damage(root);
        std::string bytes, error;
        ASSERT_TRUE(nrbf::Write(root, bytes, &error)) << c.what;
        // Filled with a record unlike the golden one, so a partial write by the failed read would
        // show in the last check.
        SaveData out = VariantRecord();
        EXPECT_FALSE(DecodeSaveData(bytes, out, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(out, VariantRecord()) << c.what << ": a failed read leaves the output alone";
    }
}

}  // namespace
}  // namespace sf::test
