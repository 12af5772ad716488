// Template tuning reader (see TemplateTuning.h).
#include "content/src/TemplateTuning.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "content/src/ContentFiles.h"
#include "content/src/JsonReading.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/Log.h"

namespace sf::content {

namespace {

using nlohmann::json;

// The error text in ReadTemplateTuning spells this limit out as 64 KiB, so the two have to change
// together.
constexpr size_t kMaxFileBytes = 64u << 10;

// One number or vector of a record, with the range a sane file keeps it in. Each section is
// described once by a list of these, which gives its known keys, its checks and its targets.
template <typename T>
struct Field {
    // Exactly one of number and vector is set, the other is null; ReadSection tells the two kinds
    // apart by testing number. The key is a bare pointer, so it has to outlive the list, as a
    // string literal does.
    const char* key;
    float T::*number;
    Vec3 T::*vector;
    float min, max;
};

// Describes a float member; the null vector pointer marks it as such.
template <typename T>
Field<T> Number(const char* key, float T::*member, float min, float max) {
    return {key, member, nullptr, min, max};
}

// Describes a Vec3 member. The one pair of limits goes to the read of the whole vector, so the
// axes cannot have limits of their own.
template <typename T>
Field<T> Vector(const char* key, Vec3 T::*member, float min, float max) {
    return {key, nullptr, member, min, max};
}

// Lengths are in metres-ish units; nothing on a soldier is longer than a few of them.
constexpr float kBodyReach = 5;
constexpr float kMaxSoundDistance = 1000;

// The list is built on the first call and shared from then on. Adding a line here also makes its
// key required: tuning files without it are then rejected as a whole. Positions may be negative,
// sizes start at 0.01 so that no box is flat.
const std::vector<Field<PlayerTuning>>& PlayerFields() {
    using P = PlayerTuning;
    static const std::vector<Field<P>> fields = {
        Number("capsuleHeight", &P::capsuleHeight, 0.5f, kBodyReach),
        Number("capsuleRadius", &P::capsuleRadius, 0.05f, 2),
        Number("slopeLimit", &P::slopeLimit, 0, 90),
        Number("stepOffset", &P::stepOffset, 0, 2),
        Number("skinWidth", &P::skinWidth, 0.001f, 0.5f),
        Number("eyeHeight", &P::eyeHeight, 0.1f, kBodyReach),
        Number("cameraNearClip", &P::cameraNearClip, 0.001f, 1),
        Vector("throwPoint", &P::throwPoint, -kBodyReach, kBodyReach),
        Number("forwardThrowForce", &P::forwardThrowForce, 0, 100),
        Number("upwardThrowForce", &P::upwardThrowForce, 0, 100),
        Vector("cameraFollow", &P::cameraFollow, -20, 20),
        Number("soundMinDistance", &P::soundMinDistance, 0, kMaxSoundDistance),
        Number("soundMaxDistance", &P::soundMaxDistance, 0, kMaxSoundDistance),
        Vector("headPosition", &P::headPosition, -kBodyReach, kBodyReach),
        Number("headRadius", &P::headRadius, 0.01f, 2),
        Vector("torsoPosition", &P::torsoPosition, -kBodyReach, kBodyReach),
        Vector("torsoSize", &P::torsoSize, 0.01f, kBodyReach),
        Vector("legsPosition", &P::legsPosition, -kBodyReach, kBodyReach),
        Vector("legsSize", &P::legsSize, 0.01f, kBodyReach),
        Vector("leftArmPosition", &P::leftArmPosition, -kBodyReach, kBodyReach),
        Vector("leftArmSize", &P::leftArmSize, 0.01f, kBodyReach),
        Vector("rightArmPosition", &P::rightArmPosition, -kBodyReach, kBodyReach),
        Vector("rightArmSize", &P::rightArmSize, 0.01f, kBodyReach),
    };
    return fields;
}

// Bots have only minimum sound distances, so there is no counterpart to the player's check of
// minimum against maximum.
const std::vector<Field<BotTuning>>& BotFields() {
    using B = BotTuning;
    static const std::vector<Field<B>> fields = {
        Number("capsuleHeight", &B::capsuleHeight, 0.5f, kBodyReach),
        Number("capsuleRadius", &B::capsuleRadius, 0.05f, 2),
        Number("walkSpeed", &B::walkSpeed, 0, 50),
        Number("angularSpeed", &B::angularSpeed, 0, 3600),
        Number("shootSoundMinDistance", &B::shootSoundMinDistance, 0, kMaxSoundDistance),
        Number("stepSoundMinDistance", &B::stepSoundMinDistance, 0, kMaxSoundDistance),
        Vector("cameraFollow", &B::cameraFollow, -20, 20),
    };
    return fields;
}

const std::vector<Field<PlantedBombTuning>>& PlantedBombFields() {
    using B = PlantedBombTuning;
    static const std::vector<Field<B>> fields = {
        Number("defuseZoneRadius", &B::defuseZoneRadius, 0.1f, 20),
        Number("soundMinDistance", &B::soundMinDistance, 0, kMaxSoundDistance),
    };
    return fields;
}

const std::vector<Field<DroppedBombTuning>>& DroppedBombFields() {
    using B = DroppedBombTuning;
    static const std::vector<Field<B>> fields = {
        Vector("size", &B::size, 0.01f, 2),
        Number("mass", &B::mass, 0.01f, 1000),
        Number("drag", &B::drag, 0, 100),
        Number("angularDrag", &B::angularDrag, 0, 100),
        Vector("pickUpZoneSize", &B::pickUpZoneSize, 0.01f, 20),
    };
    return fields;
}

// Serves both the "grenade" and the "flashBang" section, so a new field or limit here applies to
// both.
const std::vector<Field<ThrownTuning>>& ThrownFields() {
    using T = ThrownTuning;
    static const std::vector<Field<T>> fields = {
        Number("fuse", &T::fuse, 0.1f, 60),
        Number("radius", &T::radius, 0.01f, 1),
        Number("mass", &T::mass, 0.01f, 100),
        Number("drag", &T::drag, 0, 100),
        Number("angularDrag", &T::angularDrag, 0, 100),
        Number("soundMinDistance", &T::soundMinDistance, 0, kMaxSoundDistance),
    };
    return fields;
}

const std::vector<Field<GrenadeSpotTuning>>& GrenadeSpotFields() {
    using G = GrenadeSpotTuning;
    static const std::vector<Field<G>> fields = {
        Number("distanceToBuyLimit", &G::distanceToBuyLimit, 0.1f, 20),
        Number("timeLeftShow", &G::timeLeftShow, 0, 3600),
    };
    return fields;
}

// Reads one section: an object holding every field of the list and nothing else.
template <typename T>
void ReadSection(JsonReading& r, const json& root, const char* key,
                 const std::vector<Field<T>>& fields, T& out) {
    // Does nothing after an earlier problem, which lets ReadTemplateTuning call section after
    // section without testing in between.
    if (!r.ok()) return;
    auto it = root.find(key);
    if (it == root.end()) return r.Fail(key, "missing");
    if (!it->is_object()) return r.Fail(key, "must be an object");
    // The allowed keys come from the same list that drives the reads below, so the two cannot
    // drift apart.
    std::vector<const char*> known;
    for (const auto& f : fields)
        known.push_back(f.key);
    if (!r.OnlyKeys(*it, key, known)) return;
    // Applies each member pointer to out, which writes the value straight into the record. The
    // final true makes the key required. The loop stops at the first bad field and leaves the
    // earlier ones written, which is harmless because out belongs to a local TemplateTuning.
    for (const auto& f : fields) {
        bool read = f.number ? r.Number(*it, key, f.key, out.*f.number, f.min, f.max, true)
                             : r.Vector(*it, key, f.key, out.*f.vector, f.min, f.max, true);
        if (!read) return;
    }
}

// Rules between numbers of one record, which the ranges alone cannot say.
void CheckCapsule(JsonReading& r, const char* section, float height, float radius) {
    // Height 3 and radius 2 are each within range, yet the width of 4 exceeds the height and
    // fails. Equality passes: height 1 with radius 0.5 is a sphere. The test of r.ok() keeps
    // default numbers from being judged after a failed read.
    if (r.ok() && radius * 2 > height)
        r.Fail(JsonReading::Join(section, "capsuleRadius"), "the capsule is wider than it is tall");
}

void CheckSoundRange(JsonReading& r, const PlayerTuning& p) {
    // Equal distances are allowed.
    if (r.ok() && p.soundMinDistance > p.soundMaxDistance)
        r.Fail("player.soundMinDistance", "must not exceed soundMaxDistance");
}

}  // namespace

// Reads everything into the local t and copies it to out as the last step. LoadTemplateTuning
// depends on this: it passes in a record of defaults and returns that same record when the file is
// rejected.
TemplateTuningResult ReadTemplateTuning(const std::string& text, TemplateTuning& out) {
    TemplateTuningResult result;
    if (text.size() > kMaxFileBytes) {
        result.error = "template tuning is larger than 64 KiB";
        return result;
    }
    json root = json::parse(text, nullptr, false);
    // The root has to be an object before the key check and the lookups by name below.
    if (root.is_discarded() || !root.is_object()) {
        result.error = "template tuning is not a JSON object";
        return result;
    }
    JsonReading r;
    TemplateTuning t;
    r.OnlyKeys(root, "",
               {"format", "version", "player", "bot", "plantedBomb", "droppedBomb", "grenade",
                "flashBang", "grenadeSpot"});
    std::string format;
    int version = 0;
    r.Text(root, "", "format", format, 32, true);
    // Tested only after a successful read, so a missing format is not also reported as a wrong
    // one.
    if (r.ok() && format != "sitefall-template-tuning")
        r.Fail("format", "must be \"sitefall-template-tuning\"");
    // Both limits are 1, so the range check alone turns away other versions.
    r.Integer(root, "", "version", version, 1, 1, true);
    ReadSection(r, root, "player", PlayerFields(), t.player);
    // Has to follow its section, since it compares two numbers that were just read.
    CheckCapsule(r, "player", t.player.capsuleHeight, t.player.capsuleRadius);
    CheckSoundRange(r, t.player);
    ReadSection(r, root, "bot", BotFields(), t.bot);
    CheckCapsule(r, "bot", t.bot.capsuleHeight, t.bot.capsuleRadius);
    ReadSection(r, root, "plantedBomb", PlantedBombFields(), t.plantedBomb);
    ReadSection(r, root, "droppedBomb", DroppedBombFields(), t.droppedBomb);
    ReadSection(r, root, "grenade", ThrownFields(), t.grenade);
    ReadSection(r, root, "flashBang", ThrownFields(), t.flashBang);
    ReadSection(r, root, "grenadeSpot", GrenadeSpotFields(), t.grenadeSpot);
    if (!r.ok()) {
        result.error = r.error();
        return result;
    }
    out = t;
    result.ok = true;
    return result;
}

// Gives usable numbers in every case: a file that cannot be read or is rejected is logged as an
// error and the defaults of TemplateTuning are returned. Callers learn of the failure only through
// the log.
TemplateTuning LoadTemplateTuning(const DataFolder& folder, Log& log) {
    TemplateTuning tuning;
    auto text = folder.Read(kTemplateTuningFile);
    if (!text) {
        log.Error("Template tuning: cannot read " + folder.PathOf(kTemplateTuningFile) +
                  "; using the built-in numbers");
        return tuning;
    }
    // After a rejection tuning still holds all its defaults, never a mix of file and built-in
    // numbers.
    auto result = ReadTemplateTuning(*text, tuning);
    if (!result.ok)
        log.Error(std::string("Template tuning ") + kTemplateTuningFile +
                  " rejected: " + result.error + "; using the built-in numbers");
    return tuning;
}

const TemplateTuning& GameTemplateTuning(Log& log) {
    // The file is read once, on the first call, and the reference stays valid until the program
    // ends. Later calls ignore their log argument, and edits to the file show only after a
    // restart.
    static const TemplateTuning tuning = LoadTemplateTuning(ContentFolder(), log);
    return tuning;
}

}  // namespace sf::content
