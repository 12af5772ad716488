// What the save manager asks of each data-owning manager. The save manager sits below the
// catalogue and currency in the module order, so it reaches them through these interfaces;
// each manager registers itself in its context when it is created.
#pragma once

#include <vector>

#include "platform/engine/Context.h"
#include "services/SaveData.h"

template <typename Slice>
class SaveSliceOwner {
public:
    virtual ~SaveSliceOwner() = default;
    // The slice of a new save file.
    virtual Slice DefaultSaveData() = 0;
    // The current slice, also kept as the manager's `classSaveData`.
    virtual Slice GetSaveData() = 0;
    // Takes the manager's slice from the record into `classSaveData` and the live fields.
    virtual void LoadSaveData(const SaveData& saveData) = 0;

    // The registered owner of this slice in the current context, or nullptr.
    static SaveSliceOwner*& Registered() {
        return sf::Context::Current()->InstanceSlot<SaveSliceOwner>();
    }

protected:
    // For Awake and OnDestroy: the first owner registers, and only it unregisters.
    void RegisterIn(sf::Context& context) { context.ClaimInstance<SaveSliceOwner>(this); }
    void UnregisterIn(sf::Context& context) { context.ReleaseInstance<SaveSliceOwner>(this); }
};

using ADSliceOwner = SaveSliceOwner<ADManagerClassSaveData>;
using AudioSliceOwner = SaveSliceOwner<AudioManagerClassSaveData>;
using CurrencySliceOwner = SaveSliceOwner<CurrencyManagerClassSaveData>;

// The case slice's owner also generates the case list of the current catalogue, which the
// migration of old files needs.
class CaseSliceOwner : public SaveSliceOwner<CaseManagerClassSaveData> {
public:
    virtual std::vector<CaseSaveData> GenerateCasesSaveData() = 0;

    static CaseSliceOwner*& Registered() {
        return sf::Context::Current()->InstanceSlot<CaseSliceOwner>();
    }

protected:
    void RegisterIn(sf::Context& context) { context.ClaimInstance<CaseSliceOwner>(this); }
    void UnregisterIn(sf::Context& context) { context.ReleaseInstance<CaseSliceOwner>(this); }
};
