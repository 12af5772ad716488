// Decoded match clips, kept per device (see AnnouncerSounds.h).
#include "match/AnnouncerSounds.h"

#include <map>

#include "content/src/ContentFiles.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Context.h"

namespace {
// Holds the clips already looked up on one context, so that MatchClip reads and decodes a sound
// file only on the first request for its name.
struct MatchClips {
    std::map<std::string, std::shared_ptr<sf::AudioClip>> byName;
};
}  // namespace

std::shared_ptr<sf::AudioClip> MatchClip(sf::Context& context, const std::string& name) {
    if (name.empty()) return nullptr;
    auto& cache = context.Record<MatchClips>().byName;
    auto found = cache.find(name);
    if (found != cache.end()) return found->second;
    std::string error;
    auto bytes = sf::content::ReadContentFile("sounds/" + name + ".wav");
    auto clip = bytes ? sf::AudioClip::Decode(name, *bytes, &error) : nullptr;
    if (!clip) context.log.Warning("RoomController: no sound " + name + " " + error);
    // Failures are stored too, as null: later requests return early without reading the file or
    // logging again.
    cache.emplace(name, clip);
    return clip;
}
