// Hostile save files of 1 to 2 MB whose records multiply in memory (objects that repeat a class
// with long names, lists that name one entry many times) must be refused within a small
// memory budget. This program counts every heap byte it holds: the global allocation
// functions below keep a live total and its peak, and refuse to go beyond a ceiling, so a
// reader that would grow without end fails here instead of exhausting the machine.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"
#include "services/SaveDataFormat.h"
#include "tests/nrbf/StreamBytes.h"

namespace {

constexpr size_t kCeiling = 64u << 20;
std::atomic<size_t> g_live{0};
std::atomic<size_t> g_peak{0};

void* Take(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    size_t size = malloc_usable_size(p);
    size_t live = g_live += size;
    if (live > kCeiling) {
        g_live -= size;
        std::free(p);
        throw std::bad_alloc();
    }
    size_t peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    return p;
}

void Give(void* p) noexcept {
    if (!p) return;
    g_live -= malloc_usable_size(p);
    std::free(p);
}

}  // namespace

void* operator new(size_t n) {
    return Take(n);
}
void* operator new[](size_t n) {
    return Take(n);
}
void operator delete(void* p) noexcept {
    Give(p);
}
void operator delete[](void* p) noexcept {
    Give(p);
}
void operator delete(void* p, size_t) noexcept {
    Give(p);
}
void operator delete[](void* p, size_t) noexcept {
    Give(p);
}

namespace sf::test {
namespace {

constexpr size_t kFileBytes = 2u << 20;

// A typed class of `members` booleans with names of `nameBytes` bytes, then copies of it by
// ClassWithId until the stream is 2 MB: each copy is a few hundred bytes on disk.
std::string RepeatedClass(int members, size_t nameBytes, size_t classNameBytes) {
    StreamBytes b;
    b.header(1).library(2, std::string(classNameBytes, 'L'));
    b.u8(5).i32(1).str(std::string(classNameBytes, 'C')).i32(members);
    for (int i = 0; i < members; ++i)
        b.str(std::string(nameBytes - 4, 'm') + std::to_string(1000 + i));
    for (int i = 0; i < members; ++i)
        b.u8(0);
    for (int i = 0; i < members; ++i)
        b.u8(1);  // Boolean
    b.i32(2);
    for (int i = 0; i < members; ++i)
        b.u8(1);
    for (int32_t id = 3; b.bytes.size() < kFileBytes; ++id) {
        b.u8(1).i32(id).i32(1);
        for (int i = 0; i < members; ++i)
            b.u8(0);
    }
    return b.end().bytes;
}

// An untyped class whose many members are each one null record.
std::string ManyNullMembers() {
    StreamBytes b;
    b.header(1).u8(2).i32(1).str("C").i32(1024);
    for (int i = 0; i < 1024; ++i)
        b.str("m" + std::to_string(i));
    for (int i = 0; i < 1024; ++i)
        b.u8(10);
    for (int32_t id = 2; b.bytes.size() < kFileBytes; ++id) {
        b.u8(1).i32(id).i32(1);
        for (int i = 0; i < 1024; ++i)
            b.u8(10);
    }
    return b.end().bytes;
}

// A save record whose case list names one case 100,000 times, and that case's skin list one
// skin 100,000 times: 1 MB of references that would stand for 10^10 owned skins.
std::string SharedEntries() {
    SaveData record;
    record.caseManagerSaveData.casesSaveData = {{"YWJj", {{"eA==", 1}}}};
    nrbf::Object root = SaveDataToObject(record);
    auto slice = std::get<nrbf::ObjectPtr>(*root.Find("caseManagerSaveData"));
    auto cases = std::get<nrbf::ObjectPtr>(*slice->Find("casesSaveData"));
    auto caseItems = std::get<nrbf::ArrayPtr>(*cases->Find("_items"));
    auto entry = std::get<nrbf::ObjectPtr>(caseItems->items[0]);
    auto skins = std::get<nrbf::ObjectPtr>(*entry->Find("skins"));
    auto skinItems = std::get<nrbf::ArrayPtr>(*skins->Find("_items"));
    const int32_t n = 100000;
    caseItems->items.assign(n, entry);
    *cases->Find("_size") = n;
    skinItems->items.assign(n, skinItems->items[0]);
    *skins->Find("_size") = n;
    std::string bytes, error;
    EXPECT_TRUE(nrbf::Write(root, bytes, &error)) << error;
    return bytes;
}

TEST(SaveMemoryTest, HostileFilesOf2MBAreRefusedWithinTheBudget) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"one class with long member names, repeated", RepeatedClass(200, 1000, 8)},
        {"one class with a long name and library, repeated", RepeatedClass(1, 8, 60000)},
        {"a thousand null members per object", ManyNullMembers()},
        {"lists that name one entry again and again", SharedEntries()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GE(c.bytes.size(), 900u << 10);
        size_t before = g_live.load();
        g_peak = before;
        SaveData out;
        std::string error;
        bool ok = DecodeSaveData(c.bytes, out, error);
        size_t grown = g_peak.load() - before;
        EXPECT_FALSE(ok);
        EXPECT_EQ(error.find("out of memory"), std::string::npos) << error;
        EXPECT_LT(grown, kMaxSaveReadMemory + (16u << 20)) << "peak growth " << grown;
        std::printf("%s: %zu bytes, peak growth %.1f MB: %s\n", c.what, c.bytes.size(),
                    static_cast<double>(grown) / (1 << 20), error.c_str());
    }
}

TEST(SaveMemoryTest, TheChargedBudgetFollowsTheHeapItTakes) {
    // A legitimate large record: 256 cases of 64 skins with catalogue-length names.
    SaveData record;
    for (int i = 0; i < 256; ++i) {
        CaseSaveData& c = record.caseManagerSaveData.casesSaveData.emplace_back();
        c.uniqueID = std::string(40, 'c') + std::to_string(i);
        for (int j = 0; j < 64; ++j)
            c.skins.push_back({std::string(40, 's') + std::to_string(j), j});
    }
    std::string bytes, error;
    ASSERT_TRUE(EncodeSaveData(record, bytes, error)) << error;
    size_t before = g_live.load();
    g_peak = before;
    nrbf::ReaderLimits limits;
    nrbf::ReadResult r = nrbf::Read(bytes, limits);
    ASSERT_TRUE(r.ok) << r.error;
    size_t grown = g_peak.load() - before;
    // The charge is an estimate of what the graph holds; it must not fall far short of it.
    EXPECT_GT(r.memoryCharged, grown / 2) << "charged " << r.memoryCharged << ", grew " << grown;
    EXPECT_LT(r.memoryCharged, limits.maxMemoryBytes);

    // The same stream under a budget smaller than it needs is refused, naming the budget.
    limits.maxMemoryBytes = r.memoryCharged / 2;
    nrbf::ReadResult refused = nrbf::Read(bytes, limits);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("bytes of memory"), std::string::npos) << refused.error;
    EXPECT_LE(refused.memoryCharged, limits.maxMemoryBytes + (64u << 10));
}

}  // namespace
}  // namespace sf::test
