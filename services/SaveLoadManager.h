// Finds, creates, reads, migrates and rewrites the save file "save.dat" in the data folder.
// It owns no game data: the advert, audio, case and currency managers supply, hand over and
// adopt their slices. A file that cannot be read, or that a newer build wrote, is kept as
// "save.dat.bad" before a default one replaces it. Every write goes to a temporary file that
// is synced and renamed over the old one, so the file on disk is always a whole record.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Context.h"
#include "services/SaveData.h"

class SaveLoadManager : public sf::Component {
public:
    static constexpr const char* kFileName = "save.dat";
    // Where a file that cannot be read, or that a newer build wrote, is kept before a default
    // one replaces it (the one kept last).
    static constexpr const char* kBadFileName = "save.dat.bad";

    // The data version of this build; versions compare as 32-bit floats.
    float currentVersion = 1.0f;
    // Full path of the save file, for log lines and tools.
    std::string savePath;

    static SaveLoadManager*& instance() {
        return sf::Context::Current()->InstanceSlot<SaveLoadManager>();
    }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The start-up chain; each step logs its fixed line and goes on to the next.
    void CheckForSave();
    void CreateSave();
    void CheckVersion();
    void LoadSave();
    void ParseOldData();

    // Writes the current state of all four managers. On failure the old file and the state in
    // memory are kept, the message is logged, and false is returned.
    bool Save();

private:
    SaveData DefaultRecord();
    SaveData CurrentRecord();
    void HandToManagers(const SaveData& record);
    bool ReadRecord(SaveData& out, std::string& error);
    bool WriteRecord(const SaveData& record, std::string& error);
    // A read or migration failed: log why, keep the file aside and start over with a default.
    void StartOver(const std::string& error);
    void KeepAsBad();
    // The loaded record with every value in range (see SaveDataSanity.h).
    SaveData Sane(SaveData record);
};
