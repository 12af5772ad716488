// Writes the fuzzer's seed streams: save records of a few shapes, in our writer's form.
#include <cstdio>
#include <fstream>
#include <string>

#include "services/SaveDataFormat.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    SaveData records[3];
    records[1].caseManagerSaveData.casesSaveData = {{"YWJj", {{"eA==", 2}, {"eQ==", 0}}}};
    records[2].caseManagerSaveData.casesSaveData = {{"YQ==", {}}, {"Yg==", {{"Yw==", 7}}}};
    for (int i = 0; i < 3; ++i) {
        std::string bytes, error;
        if (!EncodeSaveData(records[i], bytes, error)) return 1;
        std::ofstream(std::string(argv[1]) + "/seed" + std::to_string(i), std::ios::binary)
            << bytes;
    }
    return 0;
}
