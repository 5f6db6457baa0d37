/*
 * Pins down the ring buffer that sounds are stored and mixed in, and the busses that add up and
 * hand on those buffers. Storing samples and moving the counters are separate acts: tests fill the
 * data, call WroteSamples to make it readable and ConsumedSamples to free the room again. Mixing
 * from one buffer into another reports how much it read and wrote but leaves both sets of counters
 * to the caller, whereas a bus mixed to an output moves them itself. Sizes and counts are in
 * frames per channel, while the offsets of interleaved buffers count elements.
 */
#include "hal/audio/audio_buffer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "hal/audio/audio_buss.h"
#include "log_capture.h"
#include "resident_memory.h"

namespace {

using namespace tvk::hal::audio;

TEST(AudioBuffer, CountersFollowWritesAndReads) {
    AudioBuffer buffer(4096, 2, 22050);
    // 4096 frames * 2 channels * 4 bytes per float.
    EXPECT_EQ(buffer.TotalSize(), 32768u);
    EXPECT_EQ(buffer.GetNumberSamplesCanBeRead(0), 0);
    EXPECT_EQ(buffer.GetNumberSamplesCanBeWritten(1), 4096);
    // Moves the counters without storing anything, so a full buffer needs no data here.
    buffer.WroteSamples(4096);
    EXPECT_EQ(buffer.GetNumberSamplesCanBeWritten(0), 0);
    EXPECT_EQ(buffer.GetNumberSamplesCanBeRead(1), 4096);
    EXPECT_EQ(buffer.GetWriteOffsetSamples(0), 0);  // wrapped round the ring
    buffer.ConsumedSamples(100, false);
    EXPECT_EQ(buffer.GetReadOffsetSamples(1), 100);
    EXPECT_EQ(buffer.GetNumberSamplesCanBeWritten(0), 100);
    // Channels out of range have nothing.
    EXPECT_EQ(buffer.GetNumberSamplesCanBeRead(2), 0);
    // A read from a channel that does not exist gives silence instead of stopping.
    EXPECT_EQ(buffer.ReadSample(5, 0, true), 0.0f);
}

// A sound's buffer is sized from its stated length before a sample is
// decoded: it starts silent, and only what the decoder writes takes memory.
TEST(AudioBuffer, ALongBufferIsSilentAndTakesMemoryOnlyAsItIsWritten) {
    constexpr int kSamples = 48000 * 600;  // ten minutes of stereo floats, 230 MB
    const size_t before = tvk::test::ResidentBytes();
    AudioBuffer buffer(kSamples, 2, 48000, AudioFormat::FLOAT);
    // Measured straight after construction, before any sample is touched, so it shows what the
    // allocation alone costs.
    const size_t after = tvk::test::ResidentBytes();
    EXPECT_EQ(buffer.GetNumberSamplesCanBeWritten(0), kSamples);
    // Marks the whole length readable without writing to it, so the reads below see the initial
    // zeros.
    buffer.WroteSamples(kSamples);
    for (int i : {0, kSamples / 2, kSamples - 1}) {
        EXPECT_EQ(buffer.ReadSample(0, i, false), 0.0f) << i;
        EXPECT_EQ(buffer.ReadSample(1, i, false), 0.0f) << i;
    }
    // The 64 MB margin absorbs unrelated growth of the process and is still far below the 230 MB
    // that filling the buffer up front would take.
    EXPECT_LT(after, before + (size_t(64) << 20));
}

TEST(AudioBufferDeathTest, OverfullOrOverreadBufferStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AudioBuffer buffer(16, 2, 22050);
    buffer.WroteSamples(16);
    // Full and empty are hard limits: one frame more than the 16 stored, or a read of 17, stops
    // the program. The child process does the damage, so the buffer is still exactly full for the
    // second check.
    EXPECT_DEATH(buffer.WroteSamples(1), "Wrote too many bytes");
    EXPECT_DEATH(buffer.ConsumedSamples(17, false), "Read too many bytes");
    AudioBuffer full(4, 1, 22050);
    full.WroteSamples(4);
    // Storing a sample is checked as well as counting it, because in a full ring it would land on
    // data not yet read.
    EXPECT_DEATH(full.WriteSample(1.0f, 0, 0, true), "Audio buffer is over-running");
}

TEST(AudioBuffer, InterleavedOffsetsCountElements) {
    AudioBuffer buffer(1024, 2, 22050, AudioFormat::PCM16_INTERLEAVED);
    // 1024 frames * 2 channels * 2 bytes per sample.
    EXPECT_EQ(buffer.TotalSize(), 4096u);
    buffer.WroteSamples(1024);
    buffer.ConsumedSamples(10, false);
    // Ten frames of two channels are 20 elements, while the readable count below stays in frames:
    // 1024 - 10 = 1014.
    EXPECT_EQ(buffer.GetReadOffsetSamples(0), 20);
    EXPECT_EQ(buffer.GetNumberSamplesCanBeRead(1), 1014);
}

TEST(AudioBuffer, ClearSamplesWrapsToTheStartOfTheRing) {
    AudioBuffer buffer(1024, 1, 22050);
    float* data = buffer.GetData(0);
    for (int i = 0; i < 1024; ++i) data[i] = 1.0f;
    // The arguments are start, count and channel. Four samples fit before the end, 1020 to 1023,
    // and the other two wrap to 0 and 1; the neighbours 2 and 1019 must keep their 1.
    buffer.ClearSamples(1020, 6, 0);
    for (int i : {1020, 1021, 1022, 1023, 0, 1}) EXPECT_EQ(data[i], 0.0f) << i;
    EXPECT_EQ(data[2], 1.0f);
    EXPECT_EQ(data[1019], 1.0f);
}

TEST(AudioBuffer, ResetFlagsSelectWhatIsReset) {
    AudioBuffer buffer(8, 1, 22050);
    buffer.GetData(0)[3] = 0.5f;
    buffer.WroteSamples(5);
    buffer.ConsumedSamples(2, false);
    // The flags are bits: 30 combines 2, 4, 8 and 16 and leaves out 32, so the 0.5 stored above
    // survives.
    buffer.Reset(30, false);  // offsets and counters only
    EXPECT_EQ(buffer.GetReadOffsetSamples(0), 0);
    EXPECT_EQ(buffer.GetWriteOffsetSamples(0), 0);
    EXPECT_EQ(buffer.GetNumberSamplesCanBeRead(0), 0);
    EXPECT_EQ(buffer.GetNumberSamplesCanBeWritten(0), 8);
    EXPECT_EQ(buffer.GetData(0)[3], 0.5f);
    buffer.Reset(32, false);  // data only
    EXPECT_EQ(buffer.GetData(0)[3], 0.0f);
    // With true the counters come out as full, 8 readable and 0 writable; the earlier call with
    // false gave the reverse.
    buffer.Reset(1, true);  // everything, as full
    EXPECT_EQ(buffer.GetNumberSamplesCanBeRead(0), 8);
    EXPECT_EQ(buffer.GetNumberSamplesCanBeWritten(0), 0);
}

TEST(AudioBuffer, RateIsASpeedIn256ths) {
    AudioBuffer buffer(8, 1, 22050);
    buffer.SetRate(512);
    EXPECT_EQ(buffer.SampleRate(), 44100u);
    // A rate of 0 does not give a sample rate of 0. The result is that of a speed of 1: 22050 /
    // 256 = 86 after truncation.
    buffer.SetRate(0);
    EXPECT_EQ(buffer.SampleRate(), 86u);
}

TEST(AudioBuffer, SamplesConvertByFormatAndWritesAdd) {
    AudioBuffer pcm(4, 1, 22050, AudioFormat::PCM16);
    // This is -32767, which divided by 32767 gives exactly -1; read with false, the raw value
    // comes back.
    const int16_t raw = int16_t(0x8001);
    std::memcpy(pcm.GetDataShort(0), &raw, 2);
    pcm.WroteSamples(1);
    EXPECT_FLOAT_EQ(pcm.ReadSample(0, 0, true), -1.0f);
    EXPECT_EQ(pcm.ReadSample(0, 0, false), -32767.0f);

    AudioBuffer f(4, 1, 22050);
    f.GetData(0)[0] = 0.25f;
    // A write adds to what is there, 0.25 + 0.5 = 0.75, which is how several sounds mix into one
    // buffer.
    f.WriteSample(0.5f, 0, 0, true);
    EXPECT_EQ(f.GetData(0)[0], 0.75f);

    // Integer samples saturate instead of wrapping.
    AudioBuffer s16(4, 1, 22050, AudioFormat::PCM16);
    // 0.9 is about 29490 as a 16-bit sample, so the second write would reach some 58980 and is
    // held at 32767.
    s16.WriteSample(0.9f, 0, 0, true);
    s16.WriteSample(0.9f, 0, 0, true);
    EXPECT_EQ(s16.GetDataShort(0)[0], 32767);
}

TEST(AudioBuffer, PanSplitsByEqualPower) {
    EXPECT_FLOAT_EQ(AudioBuffer::SplitIntoChannelSpecificPan(0, -1.0f), 1.0f);
    EXPECT_NEAR(AudioBuffer::SplitIntoChannelSpecificPan(1, -1.0f), 0.0f, 1e-7);
    // The centre gives both channels the square root of one half, so their squares add up to 1 and
    // the power stays the same across the pan.
    EXPECT_NEAR(AudioBuffer::SplitIntoChannelSpecificPan(0, 0.0f), 0.70710677f, 1e-6);
    EXPECT_NEAR(AudioBuffer::SplitIntoChannelSpecificPan(1, 1.0f), 1.0f, 1e-6);
}

TEST(AudioBuffer, WriteSamplesAtTwiceTheRateDuplicatesEachSample) {
    AudioBuffer source(256, 1, 22050);
    for (int i = 0; i < 256; ++i) source.GetData(0)[i] = float(i);
    source.WroteSamples(256);
    AudioBuffer target(1024, 2, 44100);
    int read = 0, written = 0;
    // The target runs at 44100 against 22050, so each source sample fills two places: 256 read
    // make 512 written, and place 511 holds sample 511 / 2 = 255.
    target.WriteSamples(source, 0, 0, read, written, false, 1.0f, -1.0f);
    EXPECT_EQ(written, 512);
    EXPECT_EQ(read, 256);
    EXPECT_EQ(target.GetData(0)[0], 0.0f);
    EXPECT_EQ(target.GetData(0)[1], 0.0f);
    EXPECT_EQ(target.GetData(0)[2], 1.0f);
    EXPECT_EQ(target.GetData(0)[511], 255.0f);
    // Counters are the caller's to move.
    EXPECT_EQ(target.GetNumberSamplesCanBeRead(0), 0);
    EXPECT_EQ(source.GetNumberSamplesCanBeRead(0), 256);
}

TEST(AudioBuffer, WriteSamplesWrapsTheTargetAndHonoursNoMix) {
    AudioBuffer source(8, 1, 22050);
    for (int i = 0; i < 8; ++i) source.GetData(0)[i] = 1.0f;
    source.WroteSamples(8);
    AudioBuffer target(10, 1, 22050);
    // Writing and then consuming 6 leaves the ring empty but with its write position at 6, so the
    // 8 samples mixed next have to wrap.
    target.WroteSamples(6);
    target.ConsumedSamples(6, false);  // write position 6, 10 writable
    int read = 0, written = 0;
    target.WriteSamples(source, 0, 0, read, written, true, 1.0f, -1.0f);
    EXPECT_EQ(written, 8);
    EXPECT_EQ(target.GetData(0)[6], 0.0f);  // counted, not mixed
    // The counting call moved no counters, so this one starts at 6 again. It fills 6 to 9, then 0
    // to 3, and leaves 4 alone.
    target.WriteSamples(source, 0, 0, read, written, false, 0.5f, -1.0f);
    EXPECT_EQ(read, 8);
    for (int i : {6, 7, 8, 9, 0, 1, 2, 3}) EXPECT_EQ(target.GetData(0)[i], 0.5f) << i;
    EXPECT_EQ(target.GetData(0)[4], 0.0f);
    // A source channel it does not have: nothing.
    target.WriteSamples(source, 1, 0, read, written, false, 1.0f, 0.0f);
    EXPECT_EQ(written, 0);
}

TEST(AudioBuss, MasterToShortOutputPadsWithSilenceAndClamps) {
    AudioBuss master(BUSS_MASTER, 22050, 2, 1.0f, 4096, true);
    AudioBuffer& bus = *master.GetBuffer();
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < 300; ++i) bus.GetData(c)[i] = 0.25f;
        // One value beyond the range and one at its negative edge: 1.5 is clamped to 32767, and -1
        // scales to -32767.
        bus.GetData(c)[0] = 1.5f;
        bus.GetData(c)[1] = -1.0f;
    }
    bus.WroteSamples(300);
    AudioBuffer output(1024, 2, 22050, AudioFormat::PCM16_INTERLEAVED);
    output.WroteSamples(1024);  // left over from before: rewound and refilled
    output.GetDataShort(0)[2000] = 77;
    // The bus has 300 frames for an output of 1024; the rest is filled with zeros, so the device
    // gets a whole block.
    master.MixToBuffer(&output);
    EXPECT_EQ(output.GetNumberSamplesCanBeRead(0), 1024);
    const int16_t* out = output.GetDataShort(0);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], 32767);
    EXPECT_EQ(out[2], -32767);
    // The right channel of the last mixed frame: 0.25 * 32767 = 8191.75, truncated to 8191. Frame
    // 300 is the first of the padding.
    EXPECT_EQ(out[2 * 299 + 1], int16_t(0.25 * 32767));
    EXPECT_EQ(out[2 * 300], 0);
    // Element 2000 belongs to frame 1000, in the padding, so the 77 left there must have been
    // overwritten.
    EXPECT_EQ(out[2000], 0);
    EXPECT_EQ(bus.GetNumberSamplesCanBeRead(0), 0);
    EXPECT_EQ(bus.GetData(0)[0], 0.0f);  // consumed samples are cleared for the next mix
}

TEST(AudioBuss, GainOfTheChainAndItsGainFunction) {
    auto master = std::make_shared<AudioBuss>(BUSS_MASTER, 22050, 2, 1.0f, 16, true);
    auto sfx = std::make_shared<AudioBuss>(BUSS_SFX, 22050, 2, 0.2f, 16, false);
    sfx->AddRouting(master);
    master->SetGain(0.5f);
    // Service takes the gain from this function in place of the 0.2 set at construction, and
    // limits the 3 to 1.
    sfx->SetUpdateGainFunction([] { return 3.0f; });
    EXPECT_TRUE(sfx->Service());
    EXPECT_EQ(sfx->GetGain(), 1.0f);
    // The gains along the routing multiply: 1.0 here times 0.5 of the master.
    EXPECT_EQ(sfx->GetTotalGainOfChain(), 0.5f);
    EXPECT_TRUE(sfx->IsMixBussInChain(BUSS_MASTER));
    // A chain runs from a bus towards the master, so the master does not see the busses that feed
    // it.
    EXPECT_FALSE(master->IsMixBussInChain(BUSS_SFX));
    EXPECT_FALSE(master->Service());
    EXPECT_STREQ(sfx->GetName(), "SFX");
    // Built with false as the last argument, this bus has no buffer, so callers have to check for
    // null.
    EXPECT_EQ(sfx->GetBuffer(), nullptr);
}

}  // namespace
