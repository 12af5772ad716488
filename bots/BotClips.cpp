// Keyframes of the bot clips (see BotClips.h). The soldier's hips rest at 0.95 above its feet;
// every other bone rests unrotated, so the keys below are the whole pose.
#include "bots/BotClips.h"

#include <string>

#include "platform/anim/AnimationClip.h"
#include "platform/engine/Math.h"

using sf::AnimationClip;
using sf::BoneTrack;
using sf::Quat;
using sf::Vec3;

namespace {

constexpr float kHipsHeight = 0.95f;

BoneTrack Turn(const std::string& bone, std::initializer_list<std::pair<float, Vec3>> keys) {
    BoneTrack t;
    t.bone = bone;
    for (const auto& [time, euler] : keys)
        t.rotation.push_back({time, Quat::Euler(euler)});
    return t;
}

BoneTrack Move(const std::string& bone, std::initializer_list<std::pair<float, Vec3>> keys) {
    BoneTrack t;
    t.bone = bone;
    for (const auto& [time, p] : keys)
        t.position.push_back({time, p});
    return t;
}

std::shared_ptr<AnimationClip> Clip(const char* name, float length, sf::WrapMode wrap,
                                    std::vector<BoneTrack> tracks) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->wrapMode = wrap;
    clip->tracks = std::move(tracks);
    return clip;
}

// Both arms forward holding the rifle.
std::vector<BoneTrack> AimingArms(float t0, float t1) {
    return {Turn("RightArm", {{t0, {-75, 0, 0}}, {t1, {-75, 0, 0}}}),
            Turn("LeftArm", {{t0, {-80, 25, 0}}, {t1, {-80, 25, 0}}}),
            Turn("RightForeArm", {{t0, {-15, 0, 0}}, {t1, {-15, 0, 0}}}),
            Turn("LeftForeArm", {{t0, {-20, 0, 0}}, {t1, {-20, 0, 0}}})};
}

BotClipSet Build() {
    BotClipSet set;
    auto idle = AimingArms(0, 2);
    idle.push_back(Turn("Spine1", {{0, {0, 0, 0}}, {1, {2, 0, 0}}, {2, {0, 0, 0}}}));
    set.idle = Clip("idle", 2, sf::WrapMode::Once, idle);

    // One stride each way per second; the hips bob twice.
    auto walk = AimingArms(0, 1);
    walk.push_back(Turn("LeftUpLeg", {{0, {-25, 0, 0}}, {0.5f, {25, 0, 0}}, {1, {-25, 0, 0}}}));
    walk.push_back(Turn("RightUpLeg", {{0, {25, 0, 0}}, {0.5f, {-25, 0, 0}}, {1, {25, 0, 0}}}));
    walk.push_back(
        Turn("LeftLeg", {{0, {5, 0, 0}}, {0.25f, {35, 0, 0}}, {0.5f, {5, 0, 0}}, {1, {5, 0, 0}}}));
    walk.push_back(
        Turn("RightLeg", {{0, {5, 0, 0}}, {0.5f, {5, 0, 0}}, {0.75f, {35, 0, 0}}, {1, {5, 0, 0}}}));
    walk.push_back(Move("Hips", {{0, {0, kHipsHeight, 0}},
                                 {0.25f, {0, kHipsHeight + 0.03f, 0}},
                                 {0.5f, {0, kHipsHeight, 0}},
                                 {0.75f, {0, kHipsHeight + 0.03f, 0}},
                                 {1, {0, kHipsHeight, 0}}}));
    set.walk = Clip("Walk", 1, sf::WrapMode::Loop, walk);

    // Kneeling over the bomb: hips low, thighs forward, shins back, arms reaching down.
    set.crouch = Clip("crounc", 0.4f, sf::WrapMode::Once,
                      {Move("Hips", {{0, {0, kHipsHeight, 0}}, {0.4f, {0, 0.55f, 0}}}),
                       Turn("LeftUpLeg", {{0, {0, 0, 0}}, {0.4f, {-80, 0, 0}}}),
                       Turn("RightUpLeg", {{0, {0, 0, 0}}, {0.4f, {-20, 0, 0}}}),
                       Turn("LeftLeg", {{0, {0, 0, 0}}, {0.4f, {80, 0, 0}}}),
                       Turn("RightLeg", {{0, {0, 0, 0}}, {0.4f, {100, 0, 0}}}),
                       Turn("Spine1", {{0, {0, 0, 0}}, {0.4f, {30, 0, 0}}}),
                       Turn("RightArm", {{0, {0, 0, 0}}, {0.4f, {-40, 0, 0}}}),
                       Turn("LeftArm", {{0, {0, 0, 0}}, {0.4f, {-40, 0, 0}}})});

    // Falls: backwards onto the back, and forwards with a twist. They end lying down.
    set.deaths.push_back(Clip("die1", 0.8f, sf::WrapMode::Once,
                              {Move("Hips", {{0, {0, kHipsHeight, 0}}, {0.8f, {0, 0.15f, -0.6f}}}),
                               Turn("Hips", {{0, {0, 0, 0}}, {0.8f, {-85, 0, 0}}}),
                               Turn("RightArm", {{0, {0, 0, 0}}, {0.8f, {-150, 0, 20}}}),
                               Turn("LeftArm", {{0, {0, 0, 0}}, {0.8f, {-150, 0, -20}}})}));
    set.deaths.push_back(Clip("die2", 0.8f, sf::WrapMode::Once,
                              {Move("Hips", {{0, {0, kHipsHeight, 0}}, {0.8f, {0, 0.15f, 0.6f}}}),
                               Turn("Hips", {{0, {0, 0, 0}}, {0.8f, {85, 30, 0}}}),
                               Turn("LeftUpLeg", {{0, {0, 0, 0}}, {0.8f, {-20, 0, 0}}}),
                               Turn("RightArm", {{0, {0, 0, 0}}, {0.8f, {-40, 0, 30}}})}));
    return set;
}

}  // namespace

const BotClipSet& BotClips() {
    static const BotClipSet set = Build();
    return set;
}
