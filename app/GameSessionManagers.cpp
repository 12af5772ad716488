// The meta game's managers at start-up (see GameSessionManagers.h).
#include "app/GameSessionManagers.h"

#include "cases/CaseManager.h"
#include "cases/Catalogue.h"
#include "cases/CurrencyManager.h"
#include "cases/InventoryManager.h"
#include "cases/RarityManager.h"
#include "content/src/ContentFiles.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "services/ADManager.h"
#include "services/AudioManager.h"
#include "services/MobileAds.h"
#include "services/SaveLoadManager.h"

namespace sf::app {

namespace {
// Both ways to fail, a file that cannot be read and text that does not parse, are logged here, so
// the caller need only test the result.
bool ReadCatalogue(Context& context, Catalogue& out) {
    const std::string file = "catalogue/catalogue.json";
    std::optional<std::string> text = content::ReadContentFile(file);
    if (!text) {
        context.log.Error("Catalogue: cannot read " + content::ContentFolder().PathOf(file));
        return false;
    }
    std::string error;
    if (!ParseCatalogue(*text, out, error)) {
        context.log.Error("Catalogue: " + error);
        return false;
    }
    return true;
}
}  // namespace

Node* AddMetaGameManagers(Context& context) {
    Catalogue catalogue;
    bool haveCatalogue = ReadCatalogue(context, catalogue);
    if (!haveCatalogue) context.log.Error("The save file is left alone: no catalogue");

    Node* node = context.world.CreateNode("MetaGameManagers");
    node->DontDestroyOnLoad();
    // Every manager registers at Awake, so all are there when the save manager starts.
    context.world.SuspendAwake();
    // Awake is held back here, so a field set right after its AddComponent is in place before that
    // component's Awake runs.
    auto* ads = node->AddComponent<ADManager>();
    ads->adsObject = node;
    node->AddComponent<MobileAds>()->aD = ads;
    LoadShippedAudio(*node->AddComponent<AudioManager>(), context.log);
    // The two lists are moved out of the catalogue, so nothing below may read them again;
    // inventoryMaxSize is a separate field and stays readable.
    node->AddComponent<RarityManager>()->raritys = std::move(catalogue.raritys);
    node->AddComponent<CaseManager>()->casesData = std::move(catalogue.cases);
    // Without a catalogue the inventory manager keeps the size limit it was built with, not one
    // taken from a catalogue that was never filled in.
    if (haveCatalogue)
        node->AddComponent<InventoryManager>()->inventoryMaxSize = catalogue.inventoryMaxSize;
    else
        node->AddComponent<InventoryManager>();
    node->AddComponent<CurrencyManager>();
    if (haveCatalogue) node->AddComponent<SaveLoadManager>();
    // The managers wake here, with the whole set on the node and their fields filled.
    context.world.ResumeAwake();
    return node;
}

}  // namespace sf::app
