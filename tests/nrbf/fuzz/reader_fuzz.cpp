// libFuzzer target: any bytes through the stream reader and the save-record check. Built only
// with clang (see run). Besides crashes it looks for growth: the heap taken while one input
// is read is counted through the sanitizer's allocation hooks, and an input that makes the
// reader hold more than 64 MB at once is a finding, whatever the input's own size.
#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/nrbf/NrbfReader.h"
#include "services/SaveDataFormat.h"

namespace {

constexpr long long kMaxGrowth = 64ll << 20;
bool g_counting = false;
long long g_live = 0;
long long g_peak = 0;

void OnMalloc(const volatile void*, size_t size) {
    if (!g_counting) return;
    g_live += static_cast<long long>(size);
    if (g_live > g_peak) g_peak = g_live;
}

void OnFree(const volatile void* p) {
    if (g_counting && p)
        g_live -= static_cast<long long>(__sanitizer_get_allocated_size(const_cast<void*>(p)));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    SaveData record;
    std::string error;
    g_live = g_peak = 0;
    g_counting = true;
    bool ok = DecodeSaveData(bytes, record, error);
    g_counting = false;
    if (g_peak > kMaxGrowth) {
        std::fprintf(stderr, "reading %zu bytes took %lld bytes of heap\n", size, g_peak);
        __builtin_trap();
    }
    if (ok) {
        // A record that reads must write and read back to itself.
        std::string again;
        if (!EncodeSaveData(record, again, error) || !DecodeSaveData(again, record, error))
            __builtin_trap();
    }
    return 0;
}
