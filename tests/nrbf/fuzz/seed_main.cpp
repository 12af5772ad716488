// Writes the fuzzer's seed streams: save records of a few shapes in our writer's form, among
// them one as large as a full catalogue, so that mutations reach the sizes at which a reader
// that multiplies records would grow.
#include <cstdio>
#include <fstream>
#include <string>

#include "services/SaveDataFormat.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    SaveData records[4];
    records[1].caseManagerSaveData.casesSaveData = {{"YWJj", {{"eA==", 2}, {"eQ==", 0}}}};
    records[2].caseManagerSaveData.casesSaveData = {{"YQ==", {}}, {"Yg==", {{"Yw==", 7}}}};
    for (int i = 0; i < 64; ++i) {
        CaseSaveData& c = records[3].caseManagerSaveData.casesSaveData.emplace_back();
        c.uniqueID = "Q2FzZSA" + std::to_string(i) + "==";
        for (int j = 0; j < 12; ++j)
            c.skins.push_back({"U2tpbiA" + std::to_string(j) + "=", j});
    }
    for (int i = 0; i < 4; ++i) {
        std::string bytes, error;
        if (!EncodeSaveData(records[i], bytes, error)) return 1;
        std::ofstream(std::string(argv[1]) + "/seed" + std::to_string(i), std::ios::binary)
            << bytes;
    }
    return 0;
}
