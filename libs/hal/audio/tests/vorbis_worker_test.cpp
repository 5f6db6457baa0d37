/*
 * Drives the Vorbis decode worker with tones from the encoder and checks its answers: the samples
 * it yields, and that the byte counts it reports add up to the bytes handed in. A harness stands
 * in for the task system: Send delivers one message and Interval runs one pass, both on the test's
 * own thread, so those tests need no waiting. The last test takes the real route through a
 * decoder, its task and the runner, and has to poll until the answers are in.
 */
#include "hal/audio/workers/vorbis_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

#include "cachegen/vorbis_tone_encoder.h"
#include "hal/audio/audio_tasks.h"
#include "hal/audio/decoders/vorbis/vorbis_decoder.h"
#include "hal/task/task_runner.h"
#include "log_capture.h"
#include "wait_for.h"

namespace {

using namespace tvk::hal::audio;
using tvk::Packet;
using tvk::cachegen::EncodedVorbisTone;
using tvk::cachegen::VorbisTone;
using workers::VorbisWorker;

// The last fields but size stay 0 for a response that only reports bytes, since samples, channels
// and rate are read from decoded blocks alone.
struct Response {
    int type = 0;
    uint32_t consumed = 0;
    uint32_t samples = 0;
    int channels = 0;
    uint32_t rate = 0;
    uint64_t size = 0;
};

// A worker driven on the test's thread, its responses collected.
class WorkerHarness {
public:
    // The sink captures this, so a harness has to stay where it was built.
    WorkerHarness() {
        m_worker.SetResponseSink([this](const tvk::shared_ptr<Packet>& packet) {
            Response r;
            r.size = packet->GetSize();
            r.type = packet->g1();
            r.consumed = packet->g4();
            // The reads follow the packet's layout: type 1 byte, consumed 4, samples 4, channels
            // 1, rate 4, which makes 14 bytes. The samples behind them are not read; their extent
            // is checked through size.
            if (r.type == workers::RESPONSE_DECODED_BLOCK) {
                r.samples = packet->g4();
                r.channels = packet->g1();
                r.rate = packet->g4();
            }
            m_responses.push_back(r);
        });
    }
    // A message is one type byte and then the payload, hence the extra byte. A size of 0 skips the
    // copy and sends the type alone.
    void Send(uint8_t type, const uint8_t* bytes, size_t size) {
        Packet packet(size + 1);
        packet.p1(type);
        if (size) std::memcpy(packet.GetDataPtr() + 1, bytes, size);
        m_worker.OnMessage(packet);
    }
    void Interval() { m_worker.OnInterval(0.004f, 0); }
    uint64_t TotalConsumed() const {
        uint64_t total = 0;
        for (const Response& r : m_responses) total += r.consumed;
        return total;
    }
    int Count(int type) const {
        int n = 0;
        for (const Response& r : m_responses) n += r.type == type;
        return n;
    }

    VorbisWorker m_worker;
    std::vector<Response> m_responses;
};

// EXPECT_TRUE is used because the ASSERT macros return without a value and so cannot stand in a
// function that returns one.
EncodedVorbisTone Tone(int channels, double seconds = 0.25) {
    VorbisTone tone;
    tone.m_channels = channels;
    tone.m_seconds = seconds;
    EncodedVorbisTone out;
    EXPECT_TRUE(tvk::cachegen::EncodeVorbisTone(tone, out));
    return out;
}

TEST(VorbisWorker, HeadersAloneAnswerOnlyTheirBytes) {
    const EncodedVorbisTone tone = Tone(1);
    WorkerHarness h;
    h.Send(workers::INITIALISE, tone.m_bytes.data(), tone.m_headerBytes);
    EXPECT_EQ(h.m_worker.GetInterval(), VorbisWorker::INTERVAL_MS);
    h.Interval();
    // The second pass has no new input and must not report the header bytes again.
    h.Interval();
    ASSERT_EQ(h.m_responses.size(), 1u);
    EXPECT_EQ(h.m_responses[0].type, workers::RESPONSE_BYTES_CONSUMED);
    EXPECT_EQ(h.m_responses[0].consumed, tone.m_headerBytes);
}

TEST(VorbisWorker, WholeStreamsDecodeAndEveryByteIsReported) {
    for (int channels : {1, 2}) {
        const EncodedVorbisTone tone = Tone(channels);
        WorkerHarness h;
        h.Send(workers::INITIALISE, tone.m_bytes.data(), tone.m_bytes.size());
        h.Interval();
        EXPECT_EQ(h.TotalConsumed(), tone.m_bytes.size()) << channels;
        uint64_t samples = 0;
        bool fullFrame = false;
        for (const Response& r : h.m_responses) {
            if (r.type != workers::RESPONSE_DECODED_BLOCK) continue;
            EXPECT_EQ(r.channels, channels);
            EXPECT_EQ(r.rate, 44100u);
            // The size must come from the block's own header: 1024 stereo samples give 16 + 1024 *
            // 2 * 4 = 8208 bytes.
            EXPECT_EQ(r.size, VorbisWorker::DECODED_BLOCK_HEADER + uint64_t(r.samples) * uint64_t(channels) * 4u);
            if (r.samples == 1024 && channels == 2) {
                EXPECT_EQ(r.size, 16u + 8192u);
                fullFrame = true;
            }
            // The sum is held against 0.25 * 44100 = 11025 samples less 1024, so at least 10001
            // must come out.
            samples += r.samples;
        }
        // The encoder pads the last block; all of the tone comes out.
        EXPECT_GE(samples, uint64_t(0.25 * 44100) - 1024) << channels;
        if (channels == 2) {
            EXPECT_TRUE(fullFrame);
        }
    }
}

TEST(VorbisWorker, AFrameSplitAcrossHandOversIsKeptNotSpun) {
    const EncodedVorbisTone tone = Tone(2);
    // The cut falls 7 bytes past the middle of the audio bytes, so both parts carry audio and the
    // first ends in an incomplete tail.
    const size_t cut = tone.m_headerBytes + (tone.m_bytes.size() - tone.m_headerBytes) / 2 + 7;
    WorkerHarness h;
    h.Send(workers::INITIALISE, tone.m_bytes.data(), cut);
    h.Interval();  // returns: the incomplete tail waits for more
    const int blocks = h.Count(workers::RESPONSE_DECODED_BLOCK);
    EXPECT_GT(blocks, 0);
    // The kept tail is reported at once, so a user hands over the rest.
    EXPECT_EQ(h.TotalConsumed(), cut);
    // With nothing new handed over, another pass must leave the block count as it was.
    h.Interval();
    EXPECT_EQ(h.Count(workers::RESPONSE_DECODED_BLOCK), blocks);
    h.Send(workers::DECODE, tone.m_bytes.data() + cut, tone.m_bytes.size() - cut);
    h.Interval();
    EXPECT_GT(h.Count(workers::RESPONSE_DECODED_BLOCK), blocks);
    // Bytes of the kept tail were counted at the first hand-over, so the total matches the stream
    // only if they are not counted again.
    EXPECT_EQ(h.TotalConsumed(), tone.m_bytes.size());
}

TEST(VorbisWorker, RefusedStreamsAndUnknownMessagesAreLogged) {
    tvk::test::LogCapture log;
    WorkerHarness h;
    const uint8_t junk[64] = {'n', 'o', 't', ' ', 'v', 'o', 'r', 'b', 'i', 's'};
    // Type 5 is a message the worker does not handle; it is logged, and the pass after it answers
    // nothing.
    h.Send(5, junk, sizeof junk);
    EXPECT_TRUE(log.Contains("Unhandled VorbisWorker event: 5"));
    h.Interval();
    EXPECT_TRUE(h.m_responses.empty());
    h.Send(workers::INITIALISE, junk, sizeof junk);
    EXPECT_TRUE(log.Contains("Failed to decode vorbis data - error: "));
    // Data sent after a failed initialise must not revive the stream: the failure is logged and no
    // bytes are reported as consumed.
    h.Send(workers::DECODE, junk, sizeof junk);
    h.Interval();
    EXPECT_TRUE(log.Contains("DecoderMessageTypes::INITIALISE FAILED"));
    EXPECT_TRUE(h.m_responses.empty());
}

TEST(VorbisWorker, StreamsOfMoreThanTwoChannelsAreRefused) {
    VorbisTone spec;
    spec.m_channels = 3;
    EncodedVorbisTone tone;
    ASSERT_TRUE(tvk::cachegen::EncodeVorbisTone(spec, tone));
    tvk::test::LogCapture log;
    WorkerHarness h;
    // The stream itself is well formed, as the encoder made it; the channel count is what gets it
    // refused.
    h.Send(workers::INITIALISE, tone.m_bytes.data(), tone.m_bytes.size());
    EXPECT_TRUE(log.Contains("Refused a vorbis stream of 3 channels at 44100 Hz"));
    h.Send(workers::DECODE, tone.m_bytes.data(), tone.m_bytes.size());
    h.Interval();
    EXPECT_TRUE(log.Contains("DecoderMessageTypes::INITIALISE FAILED"));
    EXPECT_EQ(h.Count(workers::RESPONSE_DECODED_BLOCK), 0);
}

TEST(VorbisWorker, ResponseWithoutCallbackIsDropped) {
    tvk::test::LogCapture log;
    VorbisWorker worker;
    // The worker was given no response sink, and the packet's 5 bytes are the count the log line
    // must show.
    Packet packet(5);
    worker.OnResponse(packet);
    EXPECT_TRUE(log.Contains("No callback in m_WorkerOnMessage for 5 bytes"));
}

// The real path: a decoder's own task on the runner, responses delivered by
// the runner's Service to the callback.
TEST(VorbisDecoder, DecodesOnItsTaskAndAnswersThroughTheCallback) {
    // The tasks are declared before the decoder is built, which is then required to have a worker.
    DeclareAudioTasks(tvk::getTaskRunner());
    const EncodedVorbisTone tone = Tone(1);
    // Both counters live outside the decoder's scope because its callback writes to them by
    // reference.
    uint64_t consumed = 0;
    int blocks = 0;
    {
        decoders::vorbis::VorbisDecoder decoder;
        ASSERT_TRUE(decoder.HasWorker());
        EXPECT_EQ(&decoder.GetDecoderTypeEnum(), &AudioFormat::VORBIS);
        decoder.SetCallback([&](Packet& packet) {
            const int type = packet.g1();
            // The consumed count follows the type in both kinds of response, so it is read before
            // the kind is looked at.
            consumed += packet.g4();
            blocks += type == workers::RESPONSE_DECODED_BLOCK;
        });
        decoder.Init(nullptr, 0, 10);  // refused: nothing sent
        decoder.Init(tone.m_bytes.data(), 0, uint32_t(tone.m_bytes.size()));
        EXPECT_TRUE(tvk::test::WaitFor(
            [&] {
                // Responses arrive through Service, so the condition has to call it on each try or
                // consumed would never grow.
                tvk::getTaskRunner().Service();
                return consumed == tone.m_bytes.size();
            },
            std::chrono::seconds(10)));
        EXPECT_GT(blocks, 0);
    }
    // By now the decoder has gone out of scope, so the tasks are shut down with no decoder of this
    // test left.
    tvk::getTaskRunner().ShutdownTasks();
}

}  // namespace
