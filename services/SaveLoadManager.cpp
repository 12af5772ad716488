// The save file (see SaveLoadManager.h).
#include "services/SaveLoadManager.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "platform/engine/Node.h"
#include "services/SaveDataFormat.h"
#include "services/SaveDataSanity.h"
#include "services/SaveSliceOwner.h"
#include "services/UpgradeSave.h"

void SaveLoadManager::Awake() {
    context().ClaimInstance<SaveLoadManager>(this);
}

void SaveLoadManager::OnDestroy() {
    context().ReleaseInstance<SaveLoadManager>(this);
}

// The path must be set before the chain runs, since reading, renaming and the log lines use it.
// Slice owners should be registered by now, because an absent one is passed over.
void SaveLoadManager::Start() {
    savePath = context().data.PathOf(kFileName);
    CheckForSave();
}

// Both branches end in HandToManagers, so the managers receive a record whether the file was
// loaded, migrated or replaced.
void SaveLoadManager::CheckForSave() {
    log().Info("Checking for save.");
    if (context().data.Exists(kFileName))
        CheckVersion();
    else
        CreateSave();
}

void SaveLoadManager::CreateSave() {
    log().Info("Creating save.");
    // Declared outside the try block so that something can be handed over in any case. If
    // DefaultRecord throws, this record still has the struct defaults and the current version; if
    // only the write fails, it already holds the managers' defaults.
    SaveData record;
    record.savedVersion = currentVersion;
    // A failure here must not stop the game: it runs unsaved on the default record.
    try {
        record = DefaultRecord();
        std::string error;
        if (!WriteRecord(record, error)) log().Error(error);
    } catch (const std::exception& e) {
        log().Error(std::string("cannot create the save file: ") + e.what());
    }
    HandToManagers(record);
}

// The record read here serves only to compare versions; LoadSave and ParseOldData each read the
// file again for themselves.
void SaveLoadManager::CheckVersion() {
    log().Info("Checking version.");
    SaveData record;
    std::string error;
    if (!ReadRecord(record, error)) return StartOver(error);
    // With a current version of 1.0, a file at 1.0 is loaded, one at 0.9 is migrated and one at
    // 1.1 is set aside. A NaN version fails both comparisons and is set aside too.
    if (record.savedVersion == currentVersion) {
        LoadSave();
    } else if (record.savedVersion < currentVersion) {
        ParseOldData();
    } else {
        log().Info("Backwards compatibility is not supported.");
        // A newer build may still read it: keep it beside the new default file.
        KeepAsBad();
        // Must follow the rename, as it writes a default file to the same path.
        CreateSave();
    }
}

// The file is not rewritten here, so values mended by Sane reach the disk only with a later Save.
void SaveLoadManager::LoadSave() {
    log().Info("Loading save.");
    SaveData record;
    std::string error;
    if (!ReadRecord(record, error)) return StartOver(error);
    HandToManagers(Sane(std::move(record)));
}

void SaveLoadManager::ParseOldData() {
    log().Info("Parsing old data.");
    SaveData record;
    std::string error;
    if (!ReadRecord(record, error)) return StartOver(error);
    try {
        // Range checks come after the migration, so the carried counts are capped as well. The
        // record has been moved from if this throws, which is why the handler starts over instead
        // of using it.
        record = Sane(UpgradeSave::VersionCheck(std::move(record)));
    } catch (const std::exception& e) {
        return StartOver(std::string("cannot migrate the save file: ") + e.what());
    }
    // The migrated record replaces the old file in one step; if that fails the old file stays
    // and the next start migrates it again.
    if (!WriteRecord(record, error)) log().Error(error);
    HandToManagers(record);
}

// Exceptions from collecting the slices or writing them become a false return, so callers have one
// kind of failure to handle. `ok` stays false unless WriteRecord returned true.
bool SaveLoadManager::Save() {
    std::string error;
    bool ok = false;
    try {
        ok = WriteRecord(CurrentRecord(), error);
    } catch (const std::exception& e) {
        error = std::string("cannot save: ") + e.what();
    }
    if (!ok) log().Error(error);
    return ok;
}

// A slice whose owner is not registered keeps the defaults of its struct, such as a volume of 1.
SaveData SaveLoadManager::DefaultRecord() {
    SaveData record;
    record.savedVersion = currentVersion;
    if (auto* ad = ADSliceOwner::Registered()) record.adManagerSaveData = ad->DefaultSaveData();
    if (auto* audio = AudioSliceOwner::Registered())
        record.audioManagerSaveData = audio->DefaultSaveData();
    if (auto* cases = CaseSliceOwner::Registered())
        record.caseManagerSaveData = cases->DefaultSaveData();
    if (auto* currency = CurrencySliceOwner::Registered())
        record.currencyManagerSaveData = currency->DefaultSaveData();
    return record;
}

// Collects live state from the registered owners and takes nothing from the file on disk. The
// slice of an absent owner is written with its struct defaults.
SaveData SaveLoadManager::CurrentRecord() {
    SaveData record;
    record.savedVersion = currentVersion;
    if (auto* ad = ADSliceOwner::Registered()) record.adManagerSaveData = ad->GetSaveData();
    if (auto* audio = AudioSliceOwner::Registered())
        record.audioManagerSaveData = audio->GetSaveData();
    if (auto* cases = CaseSliceOwner::Registered())
        record.caseManagerSaveData = cases->GetSaveData();
    if (auto* currency = CurrencySliceOwner::Registered())
        record.currencyManagerSaveData = currency->GetSaveData();
    return record;
}

// Each owner gets the whole record and picks out its own slice.
void SaveLoadManager::HandToManagers(const SaveData& record) {
    if (auto* ad = ADSliceOwner::Registered()) ad->LoadSaveData(record);
    if (auto* audio = AudioSliceOwner::Registered()) audio->LoadSaveData(record);
    if (auto* cases = CaseSliceOwner::Registered()) cases->LoadSaveData(record);
    if (auto* currency = CurrencySliceOwner::Registered()) currency->LoadSaveData(record);
}

// Only the audio and currency defaults are fetched, because MakeSane takes replacements from those
// two slices alone; counts are clamped without a default.
SaveData SaveLoadManager::Sane(SaveData record) {
    SaveData defaults;
    if (auto* audio = AudioSliceOwner::Registered())
        defaults.audioManagerSaveData = audio->DefaultSaveData();
    if (auto* currency = CurrencySliceOwner::Registered())
        defaults.currencyManagerSaveData = currency->DefaultSaveData();
    if (int changed = MakeSane(record, defaults))
        log().Warning("The save file held " + std::to_string(changed) +
                      " values out of range; they were replaced");
    return record;
}

bool SaveLoadManager::ReadRecord(SaveData& out, std::string& error) {
    // Never read a file whole before knowing its size: ours take a few kilobytes.
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(savePath, ec);
    // If the size cannot be found, the read below is still tried and reports its own failure. A
    // file of exactly 4 MiB passes.
    if (!ec && size > kMaxSaveFileBytes) {
        error = "cannot read " + savePath + ": " + std::to_string(size) +
                " bytes is more than a save file holds";
        return false;
    }
    std::optional<std::string> bytes = context().data.Read(kFileName);
    if (!bytes) {
        error = "cannot read " + savePath;
        return false;
    }
    std::string why;
    // `why` holds the decoder's reason apart, so that the path can be put in front of it.
    if (!DecodeSaveData(*bytes, out, why)) {
        error = "cannot read " + savePath + ": " + why;
        return false;
    }
    return true;
}

bool SaveLoadManager::WriteRecord(const SaveData& record, std::string& error) {
    std::string bytes;
    std::string why;
    // The record is encoded in memory first, and the short circuit skips the write if that fails,
    // leaving the file untouched. Either step may fill `why`.
    if (!EncodeSaveData(record, bytes, why) || !context().data.Write(kFileName, bytes, &why)) {
        error = "cannot write " + savePath + ": " + why;
        return false;
    }
    return true;
}

// The order matters: the file is moved aside before CreateSave writes to its path.
void SaveLoadManager::StartOver(const std::string& error) {
    log().Error(error);
    KeepAsBad();
    CreateSave();
}

void SaveLoadManager::KeepAsBad() {
    const std::string bad = context().data.PathOf(kBadFileName);
    std::error_code ec;
    // A move, not a copy, and it replaces an earlier kept file. The error code form does not throw
    // for a failed rename, so the caller goes on to create the default save.
    std::filesystem::rename(savePath, bad, ec);
    if (ec)
        log().Error("cannot keep " + savePath + " as " + bad + ": " + ec.message());
    else
        log().Warning("The old save file is kept as " + bad);
}
