/*
 * Checks that a reader wrapped round a shared sample buffer keeps a position and a playback rate
 * of its own, and that the buffer underneath treats samples, encoded bytes and caller memory by
 * different rules. Most handler tests start from a ramp whose values equal their indices, so a
 * value read back tells which position it came from. Samples are stored first and declared
 * readable in a second step, and consuming through a handler leaves the buffer's counters as they
 * were. Misuse ends in one of two ways: a logged refusal that changes nothing, or a stop, which is
 * tested in a child process.
 */
#include "hal/audio/audio_buffer_handler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "hal/audio/audio_buffer.h"
#include "log_capture.h"

namespace {

using namespace tvk::hal::audio;

// A mono float buffer of `samples` holding 0, 1, 2, ... of which `written`
// are declared readable.
std::shared_ptr<AudioBuffer> Ramp(int samples, int written) {
    auto buffer = std::make_shared<AudioBuffer>(samples, 1, 22050);
    // Writing does not move the write position, so i counts from the start of the buffer
    // throughout the loop.
    for (int i = 0; i < written; ++i) buffer->WriteSample(float(i), 0, i, true);
    // Makes the samples readable. It has to follow the writes: with written equal to samples no
    // room is left afterwards, and a further WriteSample would stop the program.
    buffer->WroteSamples(written);
    return buffer;
}

TEST(AudioBufferHandler, TwoReadersKeepTheirOwnPositions) {
    std::shared_ptr<AudioBuffer> buffer = Ramp(8, 8);
    AudioBufferHandler a(4, buffer);
    AudioBufferHandler b(4, buffer);
    // Moves a on by three of the eight samples: its index 0 is now sample 3 and 8 - 3 = 5 remain,
    // while b still has 8.
    a.ConsumedSamples(3);
    EXPECT_EQ(a.ReadSample(0, 0, true), 3.0f);
    EXPECT_EQ(b.ReadSample(0, 0, true), 0.0f);
    EXPECT_EQ(a.GetNumberSamplesCanBeRead(0), 5);
    EXPECT_EQ(b.GetNumberSamplesCanBeRead(0), 8);
    EXPECT_EQ(a.GetReadOffsetSamples(0), 3);
    // The buffer's own position and counters are untouched.
    EXPECT_EQ(buffer->GetReadOffsetSamples(0), 0);
    EXPECT_EQ(buffer->GetNumberSamplesCanBeRead(0), 8);
    // 3 + 5 reaches the end of the 8 samples, which finishes a but not b.
    a.ConsumedSamples(5);
    EXPECT_TRUE(a.IsFinishedReading());
    EXPECT_FALSE(b.IsFinishedReading());
    a.ResetReadPosition();
    EXPECT_EQ(a.ReadSample(0, 1, true), 1.0f);
}

TEST(AudioBufferHandler, WarnsOfGapsWhileTheSourceIsStillDecoding) {
    struct Case {
        // The safe count goes to the handler's constructor; written and consumed are samples of a
        // buffer that holds 10, so written 10 means fully decoded.
        int safe, written, consumed;
        bool caughtUp, unsafe;
    };
    const Case cases[] = {
        {4, 6, 6, true, false},    // read all there is of an incomplete buffer
        {8, 6, 2, false, true},    // fewer decoded than the safe count
        {4, 6, 2, false, false},   // enough decoded, reader behind
        {4, 10, 10, false, false}, // complete: no warning even at the end
        {4, 0, 0, false, false},   // nothing decoded yet: nothing said
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, made before the handler, so that a warning from one case
        // cannot satisfy the next.
        tvk::test::LogCapture log;
        AudioBufferHandler handler(c.safe, Ramp(10, c.written));
        handler.ConsumedSamples(c.consumed);
        // The count is what is decoded minus what is consumed, whether or not a warning is given:
        // 6 - 6 = 0 in the first case, 6 - 2 = 4 in the second.
        EXPECT_EQ(handler.GetNumberSamplesCanBeRead(0), c.written - c.consumed);
        EXPECT_EQ(log.Contains("Warning, read all available samples, but we're still waiting on samples to decode, "
                               "potential gap in playback for this sound."),
                  c.caughtUp)
            << c.written << " " << c.consumed;
        EXPECT_EQ(log.Contains("Warning, we haven't managed to decode a safe number of samples"), c.unsafe)
            << c.written << " " << c.consumed;
    }
}

TEST(AudioBufferHandler, RateIsItsOwn) {
    std::shared_ptr<AudioBuffer> buffer = Ramp(8, 8);
    AudioBufferHandler handler(4, buffer);
    EXPECT_EQ(handler.SampleRate(), 22050u);
    // The rate is a speed in 256ths: 22050 * 512 / 256 = 44100. It stays in the handler, so
    // another reader of the same buffer is not sped up.
    handler.SetRate(512);
    EXPECT_EQ(handler.SampleRate(), 44100u);
    EXPECT_EQ(buffer->SampleRate(), 22050u);
}

TEST(AudioBufferHandler, MixesThroughTheSharedPointerWriteSamples) {
    std::shared_ptr<AudioBuffer> buffer = Ramp(8, 8);
    auto handler = std::make_shared<AudioBufferHandler>(4, buffer);
    handler->ConsumedSamples(2);
    AudioBuffer target(8, 1, 22050);
    // Start from values that no call should report, so the checks prove that both counts were set.
    int read = -1, written = -1;
    // Two of the eight samples are consumed, so 6 are left to mix. The pan of -1 gives channel 0
    // its full gain, which keeps the ramp's values unchanged.
    target.WriteSamples(std::shared_ptr<SampleReadable>(handler), 0, 0, read, written, false, 1.0f, -1.0f);
    EXPECT_EQ(read, 6);
    EXPECT_EQ(written, 6);
    EXPECT_FLOAT_EQ(target.GetData(0)[0], 2.0f);  // from the handler's position
    EXPECT_FLOAT_EQ(target.GetData(0)[5], 7.0f);
    // A null source is accepted and sets both counts to 0, replacing the 6 left from the call
    // before.
    target.WriteSamples(std::shared_ptr<SampleReadable>(), 0, 0, read, written, false, 1.0f, 0.0f);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(written, 0);
}

TEST(AudioBuffer, EncodedBytesBufferTakesBytesNeverSamples) {
    AudioBuffer encoded(16u, AudioFormat::VORBIS);
    EXPECT_TRUE(encoded.IsEncodedBytes());
    EXPECT_EQ(encoded.NumberOfChannels(), 1);
    EXPECT_EQ(encoded.SampleRate(), 0u);
    EXPECT_EQ(encoded.GetMaximumSamples(), 16);
    EXPECT_EQ(encoded.GetNumberSamplesCanBeWritten(0), 0);
    EXPECT_FALSE(encoded.CanWriteSample(0, 0));
    // Neither sample call has an effect on a byte buffer: nothing becomes readable, and
    // WroteSamples does not stop although no sample could be written.
    encoded.WriteSample(1.0f, 0, 0, true);
    encoded.WroteSamples(4);
    EXPECT_EQ(encoded.GetNumberSamplesCanBeRead(0), 0);
    const uint8_t bytes[] = {9, 1, 2, 3, 4, 5};
    // The arguments are source, offset into the source and count, and successive calls append: 1
    // to 5 first, then nothing for a count of 0, then 9 and 1.
    encoded.WriteByteData(bytes, 1, 5);
    encoded.WriteByteData(bytes, 0, 0);
    encoded.WriteByteData(bytes, 0, 2);
    // The eighth byte is still 0, as seven were written and the storage starts out zeroed.
    const uint8_t expected[] = {1, 2, 3, 4, 5, 9, 1, 0};
    EXPECT_EQ(std::memcmp(encoded.GetDataRaw(), expected, sizeof expected), 0);
}

TEST(AudioBuffer, ByteDataIntoASampleBufferIsRefused) {
    tvk::test::LogCapture log;
    AudioBuffer samples(4, 1, 22050);
    // Four 0xff bytes form a NaN as a float, which equals nothing, so a stray copy would fail the
    // comparison with 0 below.
    const uint8_t bytes[] = {0xff, 0xff, 0xff, 0xff};
    samples.WriteByteData(bytes, 0, 4);
    EXPECT_TRUE(log.Contains("AUDIO ERROR: Trying to write binary data into an audio buffer with a non-encoded "
                             "format. Use WriteSample or change the buffer type."));
    EXPECT_EQ(samples.GetData(0)[0], 0.0f);
    EXPECT_EQ(samples.GetNumberSamplesCanBeWritten(0), 4);
}

TEST(AudioBufferDeathTest, ByteDataBeyondTheSpaceStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AudioBuffer encoded(4u, AudioFormat::VORBIS);
    const uint8_t bytes[8] = {};
    EXPECT_DEATH(encoded.WriteByteData(bytes, 0, 5), "m_BytesCanBeWritten");
    EXPECT_DEATH(encoded.WriteByteData(nullptr, 0, 1), "m_BytesCanBeWritten");
}

TEST(AudioBuffer, InterleavedPacketIsSplitIntoChannels) {
    const float frames[] = {1, -1, 2, -2, 3, -3};
    // Four bytes ahead of the samples stand for a packet header, which the offset of 4 passed
    // below skips.
    std::vector<uint8_t> packet(4 + sizeof frames);
    std::memcpy(packet.data() + 4, frames, sizeof frames);
    AudioBuffer buffer(4, 2, 44100);
    // The size excludes the header: 3 frames * 2 channels * 4 bytes = 24. Even elements go to
    // channel 0 and odd ones to channel 1.
    buffer.WriteFromInterleavedPacket(packet.data(), 4, uint32_t(packet.size() - 4), 3, 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buffer.GetData(0)[i], float(i + 1));
        EXPECT_EQ(buffer.GetData(1)[i], -float(i + 1));
    }
    EXPECT_EQ(buffer.GetNumberSamplesCanBeRead(0), 0);  // counters left to the caller
}

TEST(AudioBufferDeathTest, InterleavedPacketMisuseStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const float frames[8] = {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(frames);
    AudioBuffer stereo(2, 2, 44100);
    // Each call breaks one rule: 3 frames into room for 2, then a mono packet into a stereo
    // buffer, then 8 bytes where 2 stereo float frames need 16.
    EXPECT_DEATH(stereo.WriteFromInterleavedPacket(bytes, 0, sizeof frames, 3, 2), "showing signs of wrapping");
    EXPECT_DEATH(stereo.WriteFromInterleavedPacket(bytes, 0, sizeof frames, 2, 1), "m_NumberOfChannels");
    EXPECT_DEATH(stereo.WriteFromInterleavedPacket(bytes, 0, 8, 2, 2), "packetSize");
}

TEST(AudioBuffer, CallerMemoryIsViewedNotCopied) {
    std::vector<int16_t> memory = {100, -100, 200, -200};
    // The vector has to outlive the view, which works on its memory directly. A view starts with
    // nothing readable and nothing writable.
    AudioBuffer view(memory.data(), 2, 2, 22050, AudioFormat::PCM16_INTERLEAVED);
    EXPECT_EQ(view.GetNumberSamplesCanBeRead(0), 0);
    EXPECT_EQ(view.GetNumberSamplesCanBeWritten(0), 0);
    EXPECT_EQ(view.GetDataShort(0), memory.data());
    // Passing true resets the counters as for a full buffer, which is what makes the caller's
    // samples readable.
    view.Reset(AudioBuffer::RESET_READ_OFFSET | AudioBuffer::RESET_READABLE, true);
    // Channel 1 of frame 1 is element 1 * 2 + 1 = 3, and false returns the raw integer instead of
    // a value scaled to 1.
    EXPECT_EQ(view.ReadSample(1, 1, false), -200.0f);
    // Clearing the data of a view clears the caller's own memory.
    view.Reset(AudioBuffer::RESET_DATA, false);
    EXPECT_EQ(memory[3], 0);
}

}  // namespace
