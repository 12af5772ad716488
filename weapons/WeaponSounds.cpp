// The per-device cache of weapon and bomb sounds (see WeaponSounds.h).
#include "weapons/WeaponSounds.h"

#include <map>

#include "content/src/ContentFiles.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Context.h"
#include "platform/engine/Log.h"

namespace {
// Maps each content path to its decoded sound in a record of the context, so the first request
// reads and decodes the file and later ones share the result.
struct WeaponSoundCache {
    std::map<std::string, std::shared_ptr<sf::AudioClip>> byFile;
};
}  // namespace

std::shared_ptr<sf::AudioClip> WeaponSound(sf::Context& ctx, const std::string& file) {
    if (file.empty()) return nullptr;
    auto& cache = ctx.Record<WeaponSoundCache>().byFile;
    auto found = cache.find(file);
    if (found != cache.end()) return found->second;
    auto bytes = sf::content::ReadContentFile(file);
    std::string error;
    auto clip = bytes ? sf::AudioClip::Decode(file, *bytes, &error) : nullptr;
    if (!clip) ctx.log.Warning("Weapons: no sound " + file + " " + error);
    // Stored even when null, which keeps a bad file from being read and warned about again.
    cache[file] = clip;
    return clip;
}
