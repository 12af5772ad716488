// Audio on the null backend: voices last their clip's length on the context clock (scaled by
// pitch), loop until stopped, one-shots stack, gains follow volume, mute and distance; WAV
// decoding with its refusals.
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Node.h"
#include "tests/harness/TestDevice.h"

namespace sf::test {
namespace {

// `seconds` of silence at 1000 Hz, mono.
std::shared_ptr<AudioClip> Tone(float seconds) {
    // One sample per millisecond, so Tone(0.5f) holds 500 zero samples and the clip's length in
    // seconds equals the argument.
    return std::make_shared<AudioClip>("tone", 1000, 1,
                                       std::vector<int16_t>(static_cast<size_t>(seconds * 1000)));
}

// GoogleTest builds a new fixture for each test, so voices and source settings never carry over
// from one test to the next.
struct AudioTest : ::testing::Test, TestDevice {
    Audio* audio;
    AudioSource* source;

    AudioTest() {
        audio = &ctx->AddService<Audio>(*ctx, nullptr);
        source = ctx->world.CreateNode("Speaker")->AddComponent<AudioSource>();
    }
    void Seconds(float s, float step = 0.1f) {
        // Runs whole steps only, rounding up: 0.25 s at the default step takes three. The small
        // margin stops accumulated float error in t from adding an extra step.
        for (float t = 0; t + 1e-4f < s; t += step)
            runner->Step(step);
    }
};

TEST_F(AudioTest, AVoicePlaysForItsLengthOverPitch) {
    struct Case {
        float pitch;
        float playingAt, stoppedAt;
    };
    // A one-second clip lasts 1 / pitch seconds: at pitch 2 it ends at 0.5 s, so the checks at 0.4
    // and 0.6 fall on either side of the end.
    for (Case c : {Case{1, 0.9f, 1.1f}, Case{2, 0.4f, 0.6f}, Case{0.5f, 1.9f, 2.1f}}) {
        SCOPED_TRACE(c.pitch);
        source->clip = Tone(1);
        source->pitch = c.pitch;
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        Seconds(c.playingAt);
        EXPECT_TRUE(source->isPlaying());
        // The position is in clip time, not clock time: 0.4 s at pitch 2 reads 0.8.
        EXPECT_NEAR(source->time(), c.playingAt * c.pitch, 0.02f);
        Seconds(c.stoppedAt - c.playingAt);
        EXPECT_FALSE(source->isPlaying());
    }
    EXPECT_EQ(audio->voiceCount(), 0);  // finished voices are forgotten
}

TEST_F(AudioTest, LoopsRunUntilStoppedAndPlayRestarts) {
    source->clip = Tone(0.5f);
    source->loop = true;
    source->Play();
    Seconds(1.2f);
    EXPECT_TRUE(source->isPlaying());
    // 1.2 s through a 0.5 s clip is two full passes plus 0.2 s of the third.
    EXPECT_NEAR(source->time(), 0.2f, 0.02f);
    source->Play();
    EXPECT_NEAR(source->time(), 0, 1e-6f);
    // Play replaces the source's running voice, whereas PlayOneShot adds another.
    EXPECT_EQ(audio->voiceCount(), 1);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    source->node()->SetActive(false);  // a disabled source is silent
    source->node()->SetActive(true);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, OneShotsStackOnTheSource) {
    source->PlayOneShot(Tone(0.3f));
    source->PlayOneShot(Tone(0.6f));
    EXPECT_EQ(audio->voiceCount(), 2);
    // At 0.4 s the 0.3 s shot is over and the 0.6 s one still sounds; the later 0.3 s takes the
    // clock past both.
    Seconds(0.4f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(audio->voiceCount(), 1);
    Seconds(0.3f);
    EXPECT_FALSE(source->isPlaying());
    source->PlayOneShot(nullptr);
    EXPECT_EQ(audio->voiceCount(), 0);
}

TEST_F(AudioTest, GainFollowsVolumeMuteAndDistance) {
    Node* ears = ctx->world.CreateNode("Ears");
    ears->AddComponent<AudioListener>();
    source->volume = 0.8f;
    source->spatialBlend = 1;
    source->minDistance = 2;
    source->maxDistance = 20;
    struct Case {
        float distance, gain;
    };
    // Full volume up to minDistance, then volume * minDistance / distance: at 4 that is 0.8 * 2 /
    // 4 = 0.4. Beyond maxDistance the gain stays at its value there, 0.08.
    for (Case c : {Case{1, 0.8f}, Case{4, 0.4f}, Case{20, 0.08f}, Case{100, 0.08f}}) {
        source->node()->SetLocalPosition({c.distance, 0, 0});
        EXPECT_NEAR(source->EffectiveGain(), c.gain, 1e-5f) << c.distance;
    }
    // The source is still 100 away, so a blend of 0 must ignore distance altogether.
    source->spatialBlend = 0;
    EXPECT_NEAR(source->EffectiveGain(), 0.8f, 1e-6f);
    source->mute = true;
    EXPECT_EQ(source->EffectiveGain(), 0);
}

TEST(AudioClipTest, DecodesWavAndRefusesDamagedFiles) {
    AudioClip made("made", 8000, 2, {1, -1, 2, -2, 3});  // a trailing half frame is dropped
    EXPECT_EQ(made.frameCount(), 2);
    std::string wav = made.ToWav();
    auto back = AudioClip::Decode("back", wav);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->frequency(), 8000);
    EXPECT_EQ(back->channels(), 2);
    EXPECT_EQ(back->samples(), (std::vector<int16_t>{1, -1, 2, -2}));

    std::string longData = wav;
    // Offset 40 is the low byte of the little-endian data size in a plain 44-byte WAV header; the
    // real size here is 8 bytes.
    longData[40] = '\x7f';  // the data chunk claims more bytes than the file has
    std::string noFormat = wav;
    noFormat.replace(12, 4, "junk");
    for (const std::string& bytes :
         {std::string("hello"), wav.substr(0, 30), longData, noFormat, std::string("OggS....")}) {
        // Declared inside the loop so that each refusal has to set its own message.
        std::string error;
        EXPECT_EQ(AudioClip::Decode("bad", bytes, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace sf::test
