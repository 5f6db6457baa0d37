/*
 * Drives voices from claim to release with the test itself running the mixer, so what happens in
 * each pass is predictable. A voice is claimed from the mixer, given its sound, started and then
 * mixed pass by pass, until it finishes or is freed. Passes also rank the voices, work out their
 * priority and lend decoders to encoded ones. Decoder answers are built by hand as packets and
 * handed to the voice, which queues their samples for the next pass.
 */
#include "hal/audio/voice_instance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "hal/audio/audio_api.h"
#include "hal/audio/audio_mixer.h"
#include "hal/audio/audio_renderer.h"
#include "log_capture.h"

namespace {

using namespace tvk::hal::audio;
using tvk::Packet;

// A started system without the "MixerWorker" task: the test runs the
// mixer's passes itself.
class VoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioSystemStartParams params;
        // The same rate as the sounds below, so one sample of a sound becomes one on the master
        // and the counts can be compared directly.
        params.m_sampleRate = 22050;
        AudioOptionsCallbacks callbacks;
        ASSERT_TRUE(m_api.StartAudioSystem(params, &callbacks));
        m_mixer = m_api.GetRenderer()->GetMixer();
        ASSERT_NE(m_mixer, nullptr);
        // A worker would mix at the same time as the test and make the counts below unpredictable.
        ASSERT_FALSE(m_mixer->HasWorker());
    }
    void TearDown() override { m_api.StopAudioSystem(); }

    // A decoded mono sound of `samples` at 22050 Hz, every sample `value`.
    static std::shared_ptr<VoiceInstance::SoundData> Decoded(int samples, float value = 0.5f) {
        auto buffer = std::make_shared<AudioBuffer>(samples, 1, 22050);
        for (int i = 0; i < samples; ++i) buffer->WriteSample(value, 0, i, true);
        buffer->WroteSamples(samples);
        return std::make_shared<VoiceInstance::SoundData>(VoiceInstance::SoundData{buffer});
    }
    // Returns null when no voice is free. The loops are repeats after the first playing, and -1
    // repeats without end.
    VoiceInstance* PlayDecoded(BussType bus, int samples, int loops = 0) {
        VoiceInstance* voice = m_mixer->ClaimVoice(bus);
        if (voice == nullptr) return nullptr;
        voice->ConfigureVoice(Decoded(samples), AudioFormat::FLOAT);
        voice->SetLoopIterations(loops);
        voice->Start();
        return voice;
    }
    // One mixer pass; returns what reached the master bus, then drains it.
    int Pass(float dt = 0.001f) {
        m_mixer->MixVoices(dt);
        AudioBuffer* master = m_mixer->GetMasterBuss()->GetBuffer();
        // Read before draining, since consuming sets the count back to 0.
        const int mixed = master->GetNumberSamplesCanBeRead(0);
        m_lastPeak = 0.0f;
        for (int i = 0; i < mixed; ++i) m_lastPeak = std::max(m_lastPeak, std::abs(master->ReadSample(0, i, true)));
        // Empties the master, so the next pass returns just its own samples and the ring does not
        // fill up over many passes.
        master->ConsumedSamples(mixed, true);
        return mixed;
    }

    AudioAPI m_api;
    // Borrowed from the renderer, which tears it down with its voices; pointers to either must not
    // be used after that.
    AudioMixer* m_mixer = nullptr;
    float m_lastPeak = 0.0f;
};

TEST_F(VoiceTest, RankingMakesRealVirtualAndSuspendedVoices) {
    std::vector<VoiceInstance*> voices;
    for (int i = 0; i < 60; ++i) {
        voices.push_back(PlayDecoded(BUSS_MASTER, 64));
        ASSERT_NE(voices.back(), nullptr);
        // The priorities fall from 1.00 to 0.41 in order of creation, so a voice's index is also
        // its rank.
        voices.back()->SetPriority(1.0f - float(i) * 0.01f);
    }
    m_mixer->MixVoices(1.0f);  // the timer runs out: rank first
    int real = 0, virtualCount = 0, suspended = 0;
    for (int i = 0; i < 60; ++i) {
        VoiceInstance* v = voices[size_t(i)];
        if (v->IsSuspended()) {
            ++suspended;
            // By rank, 0 to 54 are real, 55 and 56 are virtual, and 57 to 59 are suspended.
            EXPECT_GE(i, 57);
        } else if (v->IsVirtual()) {
            ++virtualCount;
            EXPECT_TRUE(i == 55 || i == 56) << i;
        } else {
            ++real;
        }
    }
    EXPECT_EQ(real, 55);
    EXPECT_EQ(virtualCount, 2);
    EXPECT_EQ(suspended, 3);
}

TEST_F(VoiceTest, ASongVoiceIsAlwaysReal) {
    std::vector<VoiceInstance*> voices;
    for (int i = 0; i < 60; ++i) {
        voices.push_back(PlayDecoded(BUSS_MASTER, 64));
        voices.back()->SetPriority(1.0f - float(i) * 0.01f);
    }
    // Rank 59 would be suspended by its priority of 0.41. The song type lifts this voice out of
    // the ranking's limits, while voice 58 stays suspended.
    voices.back()->SetSoundType(VoiceInstance::SOUND_TYPE_SONG);  // the lowest priority
    m_mixer->MixVoices(1.0f);
    EXPECT_TRUE(voices.back()->IsPlaying());
    EXPECT_FALSE(voices.back()->IsVirtual());
    EXPECT_TRUE(voices[58]->IsSuspended());
}

TEST_F(VoiceTest, NoVoiceIsStolenWhenAllAreClaimed) {
    for (int i = 0; i < AudioMixer::VOICE_COUNT; ++i) ASSERT_NE(m_mixer->ClaimVoice(BUSS_SFX), nullptr);
    // A full mixer answers with null, so callers have to be ready to go without a voice.
    EXPECT_EQ(m_mixer->ClaimVoice(BUSS_SFX), nullptr);
    m_mixer->GetVoice(10).Free();
    // The freed slot is handed out again, on a different bus: voices are reused in place, so a
    // pointer kept after Free may come to refer to another sound.
    EXPECT_EQ(m_mixer->ClaimVoice(BUSS_MUSIC), &m_mixer->GetVoice(10));
}

TEST_F(VoiceTest, PriorityComesFromGainsAndTheBusAndQuietVoicesGoVirtual) {
    // Long enough to outlast both passes, so the read offset can be compared before and after.
    VoiceInstance* voice = PlayDecoded(BUSS_SFX, 20000);
    voice->SetGain(0.5f);
    voice->SetPreSendControls(0.5f, 0.0f);
    Pass();
    EXPECT_GT(m_lastPeak, 0.0f);
    // The two gains give 0.5 * 0.5 = 0.25, and the bus brings that down to 0.05, a factor of 0.2.
    EXPECT_FLOAT_EQ(voice->GetPriority(), 0.05f);
    EXPECT_FALSE(voice->IsVirtual());
    // Now 0.05 * 0.5 * 0.2 = 0.005, which is low enough to make the voice virtual.
    voice->SetGain(0.05f);
    const int before = voice->GetAudioBufferHandler()->GetReadOffsetSamples(0);
    Pass();
    EXPECT_EQ(m_lastPeak, 0.0f);  // nothing heard ...
    EXPECT_FLOAT_EQ(voice->GetPriority(), 0.005f);
    EXPECT_TRUE(voice->IsVirtual());
    EXPECT_GT(voice->GetAudioBufferHandler()->GetReadOffsetSamples(0), before);  // ... but time passes
}

TEST_F(VoiceTest, LoopIterationsPlayTheSoundAgain) {
    VoiceInstance* twice = PlayDecoded(BUSS_MASTER, 100, 2);
    int heard = 0;
    for (int i = 0; i < 10; ++i) heard += Pass();
    // Two iterations come on top of the first playing: 3 * 100 samples. The remaining passes add
    // nothing.
    EXPECT_EQ(heard, 300);
    EXPECT_TRUE(twice->IsFinished());
    twice->Free();
    VoiceInstance* forever = PlayDecoded(BUSS_MASTER, 100, -1);
    heard = 0;
    for (int i = 0; i < 20; ++i) heard += Pass();
    // With -1, the 20 passes of 100 samples each are all filled.
    EXPECT_EQ(heard, 2000);
    EXPECT_TRUE(forever->IsPlaying());
}

TEST_F(VoiceTest, PausedVoicesAreNotHeard) {
    VoiceInstance* voice = PlayDecoded(BUSS_MASTER, 100);
    voice->Pause();
    EXPECT_EQ(Pass(), 0);
    voice->Resume();
    // The whole sound is still there, so the pause held its position instead of letting time pass
    // as for a virtual voice.
    EXPECT_EQ(Pass(), 100);
}

TEST(VoiceDeathTest, FreeingAFreeVoiceStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    VoiceInstance voice;
    voice.Init(nullptr, 16);
    EXPECT_DEATH(voice.Free(), "Attempted to free a VoiceInstance which is already free...");
    // The checks before this ran in a child process, so the voice is still free here and this
    // first claim succeeds.
    voice.Claim();
    EXPECT_DEATH(voice.Claim(), "VoiceInstance claimed when it already has an owner.");
}

// A decoder response in the wire layout.
Packet Block(int samples, int channels, uint32_t consumed, float value) {
    // The header takes 1 + 4 + 4 + 1 + 4 + 1 + 1 = 16 bytes, followed by 4 bytes per sample and
    // channel: 8 stereo samples make 16 + 64 = 80.
    Packet packet(16 + uint64_t(samples) * uint64_t(channels) * 4u);
    // The first byte is the opcode by which DecodeCallback tells packets apart. The fields after
    // it have no names, so their order and widths must match what the voice reads.
    packet.p1(20);
    packet.p4(consumed);
    packet.p4(uint32_t(samples));
    packet.p1(uint8_t(channels));
    packet.p4(22050u);
    packet.p1(0);
    packet.p1(0);
    for (int i = 0; i < samples * channels; ++i) {
        // The samples are copied in directly behind the 16 header bytes.
        std::memcpy(packet.GetDataPtr() + 16 + i * 4, &value, 4);
    }
    return packet;
}

TEST_F(VoiceTest, EncodedVoicesBorrowADecoderAndQueueItsBlocks) {
    AudioRenderer* renderer = m_api.GetRenderer();
    std::vector<decoders::AudioDecoder*> taken;
    // Takes the six Vorbis decoders, so that the voice finds none on its first pass.
    for (int i = 0; i < 6; ++i) taken.push_back(renderer->GetDecoder(AudioFormat::VORBIS));
    auto chunk = std::make_shared<AudioBuffer>(64u, AudioFormat::VORBIS);
    VoiceInstance* voice = m_mixer->ClaimVoice(BUSS_MASTER);
    voice->ConfigureVoice(std::make_shared<VoiceInstance::SoundData>(VoiceInstance::SoundData{chunk}),
                          AudioFormat::VORBIS);
    voice->Start();
    {
        tvk::test::LogCapture log;
        Pass();
        EXPECT_TRUE(log.Contains("Could not get a decoder for VORBIS, going to try again next time."));
    }
    // The voice has stayed started without a decoder, so the next pass tries again and gets this
    // one. The active count is then 6: five held here and one by the voice.
    renderer->FreeDecoder(taken[2]);
    {
        tvk::test::LogCapture log;
        Pass();
        EXPECT_FALSE(log.Contains("Could not get a decoder"));
        EXPECT_EQ(renderer->ActiveDecoderCount(), 6);
    }

    tvk::test::LogCapture log;
    // The short answer reports consumed bytes without samples: an opcode and a 4-byte count, 5
    // bytes in all.
    Packet consumed(5);
    consumed.p1(2);
    consumed.p4(10);
    voice->DecodeCallback(consumed);
    EXPECT_EQ(voice->GetEncodedBytesConsumed(), 10);
    // The counts add up: 10 + 54 = 64, the size of the chunk, so there is nothing left to decode
    // after this block.
    Packet block = Block(8, 2, 54, 0.25f);
    voice->DecodeCallback(block);
    EXPECT_EQ(voice->GetEncodedBytesConsumed(), 64);
    EXPECT_EQ(voice->QueuedChunks(), 1u);
    Packet odd(1);
    odd.p1(7);
    voice->DecodeCallback(odd);
    EXPECT_TRUE(log.Contains("Unknown opcode (7) from decode callback"));
    // More than two channels would overrun the chunk's rings: dropped.
    Packet wide = Block(8, 3, 0, 0.25f);
    voice->DecodeCallback(wide);
    EXPECT_EQ(voice->QueuedChunks(), 1u);
    // The queued block reaches the master through the output buffer; the
    // chunk's bytes are all consumed, so the voice then finishes.
    EXPECT_EQ(Pass(), 8);
    // Further passes bring no sound but let the voice notice that both its bytes and its queue are
    // used up.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Pass(), 0);
    EXPECT_TRUE(voice->IsFinished());
    voice->Free();
    // Free returned the voice's decoder; the five that remain active are those the test took.
    EXPECT_EQ(renderer->ActiveDecoderCount(), 5);
}

TEST_F(VoiceTest, AVoiceGoingWithItsMixerGivesItsDecoderBack) {
    auto chunk = std::make_shared<AudioBuffer>(64u, AudioFormat::VORBIS);
    VoiceInstance* voice = m_mixer->ClaimVoice(BUSS_MASTER);
    voice->ConfigureVoice(std::make_shared<VoiceInstance::SoundData>(VoiceInstance::SoundData{chunk}),
                          AudioFormat::VORBIS);
    voice->Start();
    // The decoder is borrowed during a pass, not by Start, so one has to run before there is
    // something to give back.
    Pass();
    AudioRenderer* renderer = m_api.GetRenderer();
    EXPECT_EQ(renderer->ActiveDecoderCount(), 1);
    // The voice is deliberately not freed first, and its pointer must not be used from here on.
    // TearDown still stops the system afterwards.
    renderer->Shutdown();  // the mixer and its voices go; the decoders stay
    EXPECT_EQ(renderer->ActiveDecoderCount(), 0);
}

}  // namespace
