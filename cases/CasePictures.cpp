// Catalogue pictures and weapon materials (see CasePictures.h).
#include "cases/CasePictures.h"

#include "content/src/ContentFiles.h"
#include "platform/engine/Context.h"
#include "platform/engine/Log.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Renderer.h"
#include "platform/render/SharedMaterial.h"
#include "platform/render/WeaponModels.h"

// Fetches pictures and weapon materials by name, asking the renderer's library first. A picture
// not found there is read from its PNG in the content folder and handed to the library; with no
// renderer it is just decoded, so each call reads the file again. A material is made only for a
// name that some weapon model uses.
std::shared_ptr<sf::Texture> CasePicture(sf::Context& context, const std::string& name) {
    if (name.empty()) return nullptr;
    sf::Renderer* renderer = context.GetService<sf::Renderer>();
    if (renderer)
        if (auto known = renderer->FindTexture(name)) return known;
    auto bytes = sf::content::ReadContentFile(name + ".png");
    if (!bytes) {
        context.log.Warning("Cases: no picture " + name);
        return nullptr;
    }
    if (renderer) return renderer->LoadTexture(name, *bytes);
    std::string error;
    return sf::DecodePng(name, *bytes, &error);
}

std::shared_ptr<sf::Material> WeaponMaterial(sf::Context& context, const std::string& name) {
    if (name.empty()) return nullptr;
    sf::Renderer* renderer = context.GetService<sf::Renderer>();
    if (!renderer) return nullptr;
    // Known ones without building the models' names (the inspect panel asks every pass).
    if (auto known = renderer->FindMaterial(name)) return known;
    // The skin name is built for both the first-person and the third-person model, and a match
    // gets that weapon's body look.
    for (const auto& look : sf::WeaponModels::AllLooks())
        for (bool thirdPerson : {false, true})
            if (sf::WeaponModels::SkinMaterialName(look, thirdPerson) == name)
                return sf::SharedMaterial(context, name, look.body);
    return nullptr;
}
