/*
 * Takes a sound instance through its life: claimed on a resource, given a voice, played, faced
 * with delays and fades, and ended. The fixture tests start an audio system and pass its renderer
 * to Update, which is where a claimed instance gets its voice and later learns that the voice has
 * finished. The plain tests cover gains, fades and position, which need neither a renderer nor a
 * sound. A tone that is ready from the start replaces a fetched sound, so no test waits for a
 * decode. Time is passed in by hand, except where a tone is played to its end.
 */
#include "audio/sound_instance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hal/audio/audio_api.h"
#include "hal/audio/audio_renderer.h"
#include "hal/audio/audio_tasks.h"
#include "hal/audio/voice_instance.h"
#include "hal/task/task_runner.h"
#include "wait_for.h"

namespace tvk::audio {
namespace {

using hal::audio::AudioBuffer;
using hal::audio::AudioFormat;

// A sound that is ready at once: a decoded sine of the given length.
class DecodedTone final : public SoundResource {
public:
    explicit DecodedTone(int samples) : m_data(std::make_shared<SoundData>()) {
        auto buffer = std::make_shared<AudioBuffer>(samples, 1, 44100u, AudioFormat::FLOAT);
        // 0.0627 radians a sample at 44100 samples a second is a tone of about 440 Hz, at half of
        // full scale.
        for (int i = 0; i < samples; ++i) buffer->GetData(0)[i] = 0.5f * float(std::sin(i * 0.0627));
        // Writing through GetData does not tell the buffer how much it holds; without this count
        // nothing in it would be readable.
        buffer->WroteSamples(samples);
        m_data->push_back(buffer);
    }
    void SetData(CaskResourceProvider*, int, const AudioFormat&) override {}
    void Update(float) override {}
    bool IsReady() const override { return true; }
    const std::shared_ptr<SoundData>& GetResource() const override { return m_data; }
    uint32_t GetResourceByteLength() const override { return (*m_data)[0]->TotalSize(); }
    const AudioFormat& GetFormat() const override { return AudioFormat::FLOAT; }
    uint32_t Size() const override { return GetResourceByteLength(); }
    int GetID() const override { return 3; }

private:
    std::shared_ptr<SoundData> m_data;
};

class SoundInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The audio tasks are declared before the audio system starts, and TearDown takes the two
        // down in the opposite order.
        hal::audio::DeclareAudioTasks(getTaskRunner());
        ASSERT_TRUE(api.StartAudioSystem(hal::audio::AudioSystemStartParams(), nullptr));
    }
    void TearDown() override {
        api.StopAudioSystem();
        getTaskRunner().ShutdownTasks();
    }
    hal::audio::AudioRenderer* Renderer() { return api.GetRenderer(); }
    // Claimed on a ready tone and given its voice (state 3).
    void Load(SoundInstance& instance, int samples = 44100) {
        // An ASSERT that fails in here leaves only this helper, not the test that called it, so
        // the caller's own checks still run.
        ASSERT_TRUE(instance.Claim(make_shared<DecodedTone>(samples)));
        EXPECT_EQ(instance.GetState(), SoundInstance::STATE_CLAIMED);
        // A step of zero seconds hands out the voice without moving any fade, so a test begins
        // with its gains untouched.
        instance.Update(0.0f, Renderer());
        ASSERT_EQ(instance.GetState(), SoundInstance::STATE_LOADED);
        ASSERT_NE(instance.GetVoice(), nullptr);
    }

    hal::audio::AudioAPI api;
};

TEST(SoundInstanceFades, FadeInRisesInEqualStepsToItsTarget) {
    SoundInstance instance;
    // The gain jumps to the start value at once, then climbs (1.0 - 0.333) / 1.5 a second, which
    // is about 0.222 for each half second below: 0.333, 0.555, 0.778, 1.0.
    instance.FadeIn(0.333f, 1.0f, 1.5f);
    EXPECT_FLOAT_EQ(instance.GetPreSendGain(), 0.333f);
    const float expected[] = {0.555f, 0.778f, 1.0f};
    for (float e : expected) {
        instance.UpdatePreSendControls(0.5f);
        EXPECT_NEAR(instance.GetPreSendGain(), e, 0.001f);
    }
    // A step beyond the end of the fade must leave the gain on its target, not carry it further.
    instance.UpdatePreSendControls(0.5f);
    EXPECT_FLOAT_EQ(instance.GetPreSendGain(), 1.0f);
}

TEST(SoundInstanceFades, GainsArePannedAndClampedAndThePositionLiesOnTheGround) {
    SoundInstance instance;
    instance.SetOriginalGain(0.5f);
    struct Case {
        float set, gain;
    };
    // The set gain is held to 0..1 and then scaled by the original gain of 0.5: 2.0 counts as 1.0
    // and gives 0.5, 0.9 gives 0.45, and -1.0 counts as 0.
    for (const Case c : {Case{2.0f, 0.5f}, Case{0.9f, 0.45f}, Case{-1.0f, 0.0f}}) {
        instance.SetGain(c.set);
        EXPECT_FLOAT_EQ(instance.GetGain(), c.gain) << c.set;
    }
    instance.SetPan(-3.0f);
    EXPECT_EQ(instance.GetPan(), -1.0f);
    instance.SetPreSendGain(1.7f);
    EXPECT_EQ(instance.GetPreSendGain(), 1.0f);
    // The height of 55 is dropped, while the other coordinates are kept.
    instance.SetPosition({10.0f, 55.0f, -4.0f});
    EXPECT_EQ(instance.GetPosition().y, 0.0f);
    EXPECT_EQ(instance.GetPosition().z, -4.0f);
}

TEST_F(SoundInstanceTest, AStartDelayStartsAfterThatManyPasses) {
    SoundInstance instance;
    Load(instance);
    instance.SetStartDelay(25, false);
    // With a delay pending, Start does not yet mark the instance as started; the passes have to
    // run out first.
    instance.Start();
    EXPECT_FALSE(instance.IsStarted());
    // 24 of the 25 passes leave one to go, so this catches a count that ends one pass early.
    for (int i = 0; i < 24; ++i) instance.ProcessDelayedStart();
    EXPECT_EQ(instance.GetState(), SoundInstance::STATE_LOADED);
    instance.ProcessDelayedStart();
    EXPECT_TRUE(instance.IsStarted());
    EXPECT_EQ(instance.GetState(), SoundInstance::STATE_PLAYING);
    EXPECT_TRUE(instance.GetVoice()->IsPlaying());
}

TEST_F(SoundInstanceTest, AHeldDelayWaitsForItsRelease) {
    SoundInstance instance;
    Load(instance);
    instance.SetStartDelay(2, true);
    // Five passes are more than the delay of 2, so the instance would be playing by now if a held
    // delay counted them.
    for (int i = 0; i < 5; ++i) instance.ProcessDelayedStart();
    EXPECT_EQ(instance.GetState(), SoundInstance::STATE_LOADED);
    instance.StartDelayCount();  // a delay is left: it counts from here
    EXPECT_EQ(instance.GetState(), SoundInstance::STATE_LOADED);
    instance.ProcessDelayedStart();
    instance.ProcessDelayedStart();
    EXPECT_EQ(instance.GetState(), SoundInstance::STATE_PLAYING);
}

TEST_F(SoundInstanceTest, AnInstanceStartedWhileLoadingPlaysOnceItHasAVoice) {
    SoundInstance instance;
    ASSERT_TRUE(instance.Claim(make_shared<DecodedTone>(44100)));
    // Without a voice, Start can only be remembered: the state stays claimed, and the Update that
    // brings the voice also sets it playing.
    instance.Start();
    EXPECT_TRUE(instance.IsStarted());
    EXPECT_EQ(instance.GetState(), SoundInstance::STATE_CLAIMED);
    instance.Update(0.0f, Renderer());
    EXPECT_EQ(instance.GetState(), SoundInstance::STATE_PLAYING);
    EXPECT_FALSE(instance.Claim(make_shared<DecodedTone>(10)));  // only a free instance is claimed
}

TEST_F(SoundInstanceTest, ASuspendFadeStopsOnTheUpdateThatTakesTheGainToZero) {
    SoundInstance instance;
    Load(instance);
    instance.Start();
    instance.Suspend(0.15f);
    EXPECT_EQ(instance.GetState(), SoundInstance::STATE_FADING);
    instance.Suspend(0.5f);  // a fade in progress is not restarted
    instance.Update(0.1f, Renderer());
    EXPECT_EQ(instance.GetState(), SoundInstance::STATE_FADING);
    // After 0.1 of 0.15 seconds the gain is 1 - 0.1 / 0.15, a third. Had the second Suspend
    // restarted the fade over 0.5 seconds, it would be 0.8.
    EXPECT_NEAR(instance.GetPreSendGain(), 1.0f / 3.0f, 0.001f);
    instance.Update(0.1f, Renderer());
    EXPECT_EQ(instance.GetState(), SoundInstance::STATE_STOPPED);
    EXPECT_TRUE(instance.IsFinished());
    EXPECT_EQ(instance.GetVoice()->GetGain(), 0.0f);  // the overshoot never reaches the voice
}

TEST_F(SoundInstanceTest, SuspendWithoutAVoiceStopsAtOnce) {
    SoundInstance instance;
    ASSERT_TRUE(instance.Claim(make_shared<DecodedTone>(100)));
    // The fade time of one second is ignored, as there is no voice to fade.
    instance.Suspend(1.0f);
    EXPECT_EQ(instance.GetState(), SoundInstance::STATE_STOPPED);
}

TEST_F(SoundInstanceTest, WithNoFreeVoiceTheInstanceEnds) {
    // Claims voices from the renderer until it has none left, so that the instance below finds
    // nothing free.
    std::vector<hal::audio::VoiceInstance*> taken;
    while (hal::audio::VoiceInstance* voice = Renderer()->ClaimVoice(hal::audio::BUSS_MASTER)) taken.push_back(voice);
    EXPECT_EQ(taken.size(), 64u);
    SoundInstance instance;
    ASSERT_TRUE(instance.Claim(make_shared<DecodedTone>(100)));
    instance.Start();
    // The instance gives up at once instead of staying claimed until a voice comes free.
    instance.Update(0.0f, Renderer());
    EXPECT_EQ(instance.GetState(), SoundInstance::STATE_ENDED);
    EXPECT_EQ(instance.GetVoice(), nullptr);
    // These voices belong to no instance, so nothing else would hand them back.
    for (hal::audio::VoiceInstance* voice : taken) voice->Free();
}

TEST_F(SoundInstanceTest, AnInstanceEndsWithItsVoiceAndFreesIt) {
    SoundInstance instance;
    Load(instance, 2000);
    instance.Start();
    // 2000 samples last about 45 milliseconds. The end of the voice is noticed only by Update, so
    // the wait has to keep calling it.
    ASSERT_TRUE(test::WaitFor([&] {
        instance.Update(0.001f, Renderer());
        return instance.IsFinished();
    }));
    EXPECT_EQ(instance.GetState(), SoundInstance::STATE_ENDED);
    // The pointer is fetched before Free, which clears the instance's own; the voice itself stays
    // with the renderer and can still be asked.
    hal::audio::VoiceInstance* voice = instance.GetVoice();
    instance.Free();
    EXPECT_TRUE(voice->IsFree());
    EXPECT_EQ(instance.GetVoice(), nullptr);
}

TEST_F(SoundInstanceTest, TheVoiceTakesTheInstancesSettings) {
    SoundInstance instance;
    // All of this is set before there is a voice, so the Update inside Load has to carry it over.
    instance.SetOriginalGain(0.8f);
    instance.SetPan(0.5f);
    instance.SetLoopCount(2);
    instance.SetBussID(hal::audio::BUSS_MASTER);
    instance.SetSoundType(SOUND_TYPE_SONG);
    int calls = 0;
    instance.SetSpatialCallback([&](SoundInstance& i) {
        ++calls;
        i.SetGain(0.5f);
    });
    Load(instance);
    EXPECT_EQ(calls, 1);
    // 0.8 x 0.5: the gain set by the spatial callback counts in the same Update that hands out the
    // voice, not one update later.
    EXPECT_FLOAT_EQ(instance.GetVoice()->GetGain(), 0.4f);
    EXPECT_EQ(instance.GetVoice()->GetPan(), 0.5f);
    EXPECT_TRUE(instance.GetVoice()->IsPersistent());
}

using SoundInstanceDeathTest = SoundInstanceTest;

// Each EXPECT_DEATH runs its statement in a child process, so the instance here survives the first
// check and is still started for the second.
TEST_F(SoundInstanceDeathTest, GainAndLoopsAreFixedOnceStarted) {
    SoundInstance instance;
    instance.Start();
    EXPECT_DEATH(instance.SetOriginalGain(0.5f), "OriginalGain should be set before starting the SoundInstance.");
    EXPECT_DEATH(instance.SetLoopCount(1), "Setting loop count after sound has started has no effect.");
}

}  // namespace
}  // namespace tvk::audio
