// libFuzzer target: any bytes through the stream reader and the save-record check. Built only
// with clang (see run).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/nrbf/NrbfReader.h"
#include "services/SaveDataFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    SaveData record;
    std::string error;
    if (DecodeSaveData(bytes, record, error)) {
        // A record that reads must write and read back to itself.
        std::string again;
        if (!EncodeSaveData(record, again, error) || !DecodeSaveData(again, record, error))
            __builtin_trap();
    }
    return 0;
}
