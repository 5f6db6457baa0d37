/*
 * Follows a sound resource from its group in the store to data a voice can play, both for whole
 * sounds, which are decoded here, and for streams, which stay encoded. A store test first adds its
 * sounds, then starts the store, and only then makes the resource, because starting builds the
 * served archives and the provider from what was added. After that the test drives everything
 * itself: each pass delivers task responses, services the provider and updates the resource.
 * Refused data, missing groups and a lost audio device are covered as well as the normal course.
 */
#include "audio/vorbis_cask_resource.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/tests/device_loss.h"
#include "audio/tests/sound_store.h"
#include "cachegen/fixture_source.h"
#include "hal/audio/audio_api.h"
#include "hal/audio/audio_renderer.h"
#include "hal/audio/audio_tasks.h"
#include "hal/task/task_runner.h"
#include "log_capture.h"

namespace tvk {
namespace {

using cachegen::Bytes;
using hal::audio::AudioBuffer;
using hal::audio::AudioFormat;

// Rising zero crossings per second over the middle of a decoded channel.
double Hertz(const AudioBuffer& buffer, int from, int to) {
    // -1 stands for no crossing seen yet, since zero or more could be an index.
    int rising = 0, first = -1, last = -1;
    const float* samples = buffer.GetData(0);
    for (int i = from + 1; i < to; ++i) {
        // Strictly below, then at or above zero: a sample of exactly zero is counted once, not on
        // both sides.
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            if (first < 0) first = i;
            last = i;
            ++rising;
        }
    }
    // The first and last crossing enclose one period fewer than there are crossings. Five
    // crossings over 401 samples at 44100 are 4 x 44100 / 401, about 439.9 Hz. With fewer than two
    // there is no period to measure, and the result is 0.
    return rising > 1 ? double(rising - 1) * buffer.SampleRate() / double(last - first) : 0.0;
}

class VorbisCaskResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        hal::audio::DeclareAudioTasks(getTaskRunner());
        ASSERT_TRUE(api.StartAudioSystem(hal::audio::AudioSystemStartParams(), nullptr));
    }
    // The resources are locals of the test bodies and are gone by now. That matters because a
    // resource still holding a decoder insists on a valid renderer when it is destroyed.
    void TearDown() override {
        api.StopAudioSystem();
        getTaskRunner().ShutdownTasks();
    }
    // Needs a started store, since the provider is taken from it here. SetData only records the
    // request, so nothing is fetched until the first Update.
    std::unique_ptr<VorbisCaskResource> Resource(int id, bool streamed) {
        auto resource = std::make_unique<VorbisCaskResource>(api);
        resource->SetStreamed(streamed);
        resource->SetData(store.provider.get(), id, AudioFormat::VORBIS);
        return resource;
    }
    template <class Cond>
    bool UpdateUntil(VorbisCaskResource& resource, Cond cond) {
        // The resource is updated after the frame, so a file that arrived in this pass is used in
        // this pass. The result is false if the time limit runs out.
        return store.FrameUntil([&] {
            resource.Update(0.016f);
            return cond();
        });
    }
    // Leans on the numeric order of the states: ready, missing and bad data have to stay at or
    // above STATE_MISSING and fetching below it, or the waits end at the wrong moment.
    static bool Settled(const VorbisCaskResource& r) { return r.GetState() >= VorbisCaskResource::STATE_MISSING; }

    test::SoundStore store;
    hal::audio::AudioAPI api;
};

TEST_F(VorbisCaskResourceTest, AWholeSoundIsDecodedOnceIntoOneFloatBuffer) {
    const test::ToneSound tone = test::MakeToneSound(1, 44100, 440.0, 0.5);
    store.AddWholeSound(7, cachegen::EncodeWholeSound(tone.info, tone.vorbis));
    store.Start();
    auto resource = Resource(7, false);
    // No Update has run yet, so there is neither data nor a request; GetResource answers with an
    // empty pointer.
    EXPECT_FALSE(resource->IsReady());
    EXPECT_FALSE(resource->GetResource());
    // Ready alone would be too early, as a whole sound becomes ready part of the way through its
    // decode. Only the return of the decoder shows that all 22050 samples are there.
    ASSERT_TRUE(UpdateUntil(*resource, [&] { return Settled(*resource) && !resource->HoldsDecoder(); }));
    ASSERT_EQ(resource->GetState(), VorbisCaskResource::STATE_READY);
    EXPECT_EQ(&resource->GetFormat(), &AudioFormat::FLOAT);
    EXPECT_EQ(api.ActiveDecoderCount(), 0);
    ASSERT_TRUE(resource->GetResource());
    ASSERT_EQ(resource->GetResource()->size(), 1u);
    const AudioBuffer& buffer = *(*resource->GetResource())[0];
    EXPECT_EQ(buffer.NumberOfChannels(), 1);
    EXPECT_EQ(buffer.SampleRate(), 44100u);
    EXPECT_EQ(buffer.GetNumberSamplesCanBeRead(0), int(tone.info.samples));
    // 2048 samples at each end are left out, so the measure rests on about 179 steady periods in
    // the middle.
    EXPECT_NEAR(Hertz(buffer, 2048, int(tone.info.samples) - 2048), 440.0, 1.0);
    // One channel of 4-byte floats: 22050 samples are 88200 bytes.
    EXPECT_EQ(resource->GetResourceByteLength(), tone.info.samples * 4u);
    EXPECT_EQ(resource->GetID(), 7);
    EXPECT_EQ(resource->GetCacheableId(), 14u);
}

TEST_F(VorbisCaskResourceTest, AWholeSoundWhoseDecodeEndsEarlyPlaysSilenceToItsDeclaredLength) {
    test::ToneSound tone = test::MakeToneSound(1, 44100, 440.0, 0.5);
    const uint32_t decodable = tone.info.samples;
    // The container now promises 44100 samples while its stream holds only 22050.
    tone.info.samples *= 2;
    store.AddWholeSound(3, cachegen::EncodeWholeSound(tone.info, tone.vorbis));
    store.Start();
    auto resource = Resource(3, false);
    ASSERT_TRUE(UpdateUntil(*resource, [&] { return Settled(*resource) && !resource->HoldsDecoder(); }));
    ASSERT_EQ(resource->GetState(), VorbisCaskResource::STATE_READY);
    const AudioBuffer& buffer = *(*resource->GetResource())[0];
    // The readable count is the declared length, because finishing the decode marks the unfilled
    // rest of the buffer as written.
    ASSERT_EQ(buffer.GetNumberSamplesCanBeRead(0), int(tone.info.samples));
    float early = 0.0f, late = 0.0f;
    // 1000 samples on either side of the join are skipped, so the test does not depend on the
    // exact sample where the decoder stops.
    for (uint32_t i = 0; i < decodable - 1000; ++i) early = std::max(early, std::fabs(buffer.GetData(0)[i]));
    for (uint32_t i = decodable + 1000; i < tone.info.samples; ++i) late = std::max(late, std::fabs(buffer.GetData(0)[i]));
    EXPECT_GT(early, 0.3f);
    EXPECT_EQ(late, 0.0f);
}

// A decoded block as the decoding task sends it: consumed bytes, samples,
// channels, rate, padding to 16, then interleaved floats.
Packet DecodedBlock(uint32_t consumed, uint32_t samples, uint8_t channels, float value) {
    // The fields take 1 + 4 + 4 + 1 + 4 + 1 + 1 = 16 bytes. The reader stands at 14 after the rate
    // and skips to the next multiple of 4, so the floats must begin at 16.
    Packet packet(16 + size_t(samples) * channels * 4);
    packet.p1(20);
    packet.p4(consumed);
    packet.p4(samples);
    packet.p1(channels);
    packet.p4(44100);
    packet.p1(0);
    packet.p1(0);
    for (uint32_t i = 0; i < samples * channels; ++i) packet.pFloatPlatformEndian(value);
    return packet;
}

TEST_F(VorbisCaskResourceTest, AWholeSoundMayPlayOnceMoreThan14336SamplesAreDecoded) {
    // One second gives a buffer of 44100 samples, with room for the 14337 that the steps below put
    // in.
    const test::ToneSound tone = test::MakeToneSound(1, 44100, 440.0, 1.0);
    store.AddWholeSound(8, cachegen::EncodeWholeSound(tone.info, tone.vorbis));
    store.Start();
    auto resource = Resource(8, false);
    // Stops on the very update that leaves the fetching state, before another frame can deliver a
    // decoded block.
    ASSERT_TRUE(UpdateUntil(*resource, [&] { return resource->GetState() != VorbisCaskResource::STATE_FETCHING; }));
    ASSERT_EQ(resource->GetState(), VorbisCaskResource::STATE_DECODING);
    ASSERT_TRUE(resource->HoldsDecoder());
    // From here the blocks are this test's own: the task's replies wait in
    // the runner, which is not serviced.
    struct Step {
        Packet block;
        int readable;
        int state;
    };
    Step steps[] = {
        {DecodedBlock(10, 7168, 1, 0.25f), 7168, VorbisCaskResource::STATE_DECODING},
        {DecodedBlock(10, 7168, 2, 0.25f), 7168, VorbisCaskResource::STATE_DECODING},  // wrong channels: dropped
        {DecodedBlock(10, 7168, 1, 0.25f), 14336, VorbisCaskResource::STATE_DECODING},
        {DecodedBlock(10, 1, 1, 0.25f), 14337, VorbisCaskResource::STATE_READY},
    };
    for (Step& step : steps) {
        // The callback only fills the buffer; it takes the Update after it to notice the count and
        // change the state.
        resource->DecodeCallback(step.block);
        resource->Update(0.016f);
        // The limit itself is not enough: 14336 readable samples are still too few, and one more
        // makes the sound usable.
        EXPECT_EQ(resource->IsUsablePrematurely(), step.readable > VorbisCaskResource::USABLE_SAMPLES)
            << step.readable;
        EXPECT_EQ(resource->GetState(), step.state) << step.readable;
    }
    // Usable, and still decoding.
    ASSERT_TRUE(resource->IsReady());
    EXPECT_TRUE(resource->HoldsDecoder());
    const AudioBuffer& buffer = *(*resource->GetResource())[0];
    EXPECT_EQ(buffer.GetNumberSamplesCanBeRead(0), 14337);
    EXPECT_EQ(buffer.GetData(0)[100], 0.25f);
}

TEST_F(VorbisCaskResourceTest, AStreamIsUsableAfterThreeChunksAndReadyAfterAllWithNoFurtherFetch) {
    const test::ToneSound tone = test::MakeToneSound(2, 44100, 440.0, 1.0);
    // The resource's id is the first group, and the list in that group's header names all five,
    // itself included.
    const std::vector<uint32_t> groups = {20, 31, 32, 33, 34};
    store.AddStreamedSound(groups, cachegen::EncodeStreamedSound(tone.info, tone.vorbis, tone.headerBytes, groups));
    store.Start();
    auto resource = Resource(20, true);
    bool sawUsableWhileFetching = false;
    ASSERT_TRUE(UpdateUntil(*resource, [&] {
        // Compared only while fetching, because the count of fetched chunks goes back to zero when
        // the last one is in. Each update takes one chunk at most, so the step from two to three
        // is seen.
        if (resource->GetState() == VorbisCaskResource::STATE_FETCHING) {
            EXPECT_EQ(resource->IsReady(), resource->GetChunksFetched() >= 3) << resource->GetChunksFetched();
            sawUsableWhileFetching |= resource->IsReady();
        }
        return Settled(*resource);
    }));
    EXPECT_TRUE(sawUsableWhileFetching);
    ASSERT_EQ(resource->GetState(), VorbisCaskResource::STATE_READY);
    EXPECT_TRUE(resource->HasAllChunks());
    EXPECT_EQ(resource->GetChunkCount(), 5);
    // A stream keeps its encoded bytes, so its format stays Vorbis where a whole sound reports
    // float.
    EXPECT_EQ(&resource->GetFormat(), &AudioFormat::VORBIS);
    ASSERT_EQ(resource->GetResource()->size(), 5u);
    const size_t requests = store.AllRequests();
    // A complete stream must stay quiet: thirty more passes may not add a single request.
    for (int i = 0; i < 30; ++i) {
        store.Frame();
        resource->Update(0.016f);
    }
    EXPECT_EQ(store.AllRequests(), requests);
    for (uint32_t g : groups) EXPECT_EQ(store.RequestsFor(test::SoundStore::StreamsArchive(), g), 1u) << g;
    // The encoded chunks joined are the stream.
    Bytes joined;
    for (const auto& chunk : *resource->GetResource()) {
        joined.insert(joined.end(), chunk->GetDataRaw(), chunk->GetDataRaw() + chunk->TotalSize());
    }
    // Equal only if the container header was cut from the first chunk and the chunks were kept in
    // order.
    EXPECT_EQ(joined, tone.vorbis);
    EXPECT_EQ(resource->GetResourceByteLength(), uint32_t(tone.vorbis.size()));
    EXPECT_EQ(resource->GetCacheableId(), 41u);
}

TEST_F(VorbisCaskResourceTest, APartStreamEstimatesItsLengthAndAMissingChunkIsMissing) {
    cachegen::SoundContainerInfo info;
    info.samples = 44100;
    const std::vector<uint32_t> groups = {40, 41, 42, 43, 44};
    Bytes first = cachegen::EncodeSoundContainerHeader(info, groups);
    // The contents can be made up, since a stream's bytes are stored without being decoded; only
    // the header has to be sound.
    const Bytes head = cachegen::MadeUpBytes(1000, 1);
    first.insert(first.end(), head.begin(), head.end());
    // Only the first two chunks exist.
    store.AddStreamedSound({40, 41}, {first, cachegen::MadeUpBytes(1200, 2)});
    store.Start();
    auto resource = Resource(40, true);
    ASSERT_TRUE(UpdateUntil(*resource, [&] { return Settled(*resource); }));
    EXPECT_EQ(resource->GetState(), VorbisCaskResource::STATE_MISSING);
    EXPECT_TRUE(resource->HasFailed());
    // Group 42 is the one that is missing. The two chunks before it are kept after the failure,
    // which is why a length can still be estimated.
    EXPECT_EQ(resource->GetChunksFetched(), 2);
    EXPECT_EQ(resource->GetResourceByteLength(), 5500u);  // 2200 / 2 x 5
    EXPECT_EQ(resource->Size(), 5500u);
}

TEST_F(VorbisCaskResourceTest, RefusedContainersFailWithoutBorrowingADecoder) {
    const test::ToneSound tone = test::MakeToneSound(1, 44100, 440.0, 0.25);
    Bytes noMagic = cachegen::EncodeWholeSound(tone.info, tone.vorbis);
    noMagic[3] = 'B';
    cachegen::SoundContainerInfo stereoish = tone.info;
    stereoish.channels = 3;
    cachegen::SoundContainerInfo tooLong = tone.info;
    // One sample more than 4096 for each encoded byte, a length the test expects the header check
    // to turn down before a buffer is sized from it.
    tooLong.samples = uint32_t(tone.vorbis.size()) * 4096u + 1u;
    // With a single group the stream is one chunk, and that chunk carries the header whose first
    // byte is spoiled.
    Bytes streamNoMagic = cachegen::EncodeStreamedSound(tone.info, tone.vorbis, tone.headerBytes, {60})[0];
    streamNoMagic[0] = 0;
    store.AddWholeSound(1, noMagic);
    store.AddWholeSound(2, cachegen::EncodeWholeSound(stereoish, tone.vorbis));
    store.AddWholeSound(3, cachegen::EncodeWholeSound(tooLong, tone.vorbis));
    store.AddStreamedSound({60}, {streamNoMagic});
    store.Start();
    struct Case {
        int id;
        bool streamed;
        int state;
    };
    // Id 99 was added to neither archive, so it must end as missing, which is told apart from data
    // that arrived and was refused.
    const Case cases[] = {
        {1, false, VorbisCaskResource::STATE_BAD_DATA},
        {2, false, VorbisCaskResource::STATE_BAD_DATA},
        {3, false, VorbisCaskResource::STATE_BAD_DATA},
        {60, true, VorbisCaskResource::STATE_BAD_DATA},
        {99, false, VorbisCaskResource::STATE_MISSING},
        {99, true, VorbisCaskResource::STATE_MISSING},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that a warning from an earlier case cannot satisfy the
        // check.
        test::LogCapture log;
        auto resource = Resource(c.id, c.streamed);
        ASSERT_TRUE(UpdateUntil(*resource, [&] { return Settled(*resource); })) << c.id;
        EXPECT_EQ(resource->GetState(), c.state) << c.id;
        EXPECT_TRUE(resource->HasFailed()) << c.id;
        EXPECT_FALSE(resource->IsReady()) << c.id;
        EXPECT_FALSE(resource->GetResource()) << c.id;
        EXPECT_EQ(api.ActiveDecoderCount(), 0) << c.id;
        EXPECT_TRUE(log.Contains("failed")) << c.id;
    }
}

TEST_F(VorbisCaskResourceTest, ALostDeviceTakesTheDecoderBackAndTheSoundIsFetchedAgainAfterARestart) {
    const test::ToneSound tone = test::MakeToneSound(1, 44100, 440.0, 0.5);
    store.AddWholeSound(5, cachegen::EncodeWholeSound(tone.info, tone.vorbis));
    store.Start();
    auto resource = Resource(5, false);
    // Stops as soon as a decoder is lent, to lose the device in the middle of a decode. The second
    // condition ends the wait if the sound fails instead.
    ASSERT_TRUE(UpdateUntil(*resource, [&] { return resource->HoldsDecoder() || Settled(*resource); }));
    test::PushAudioDeviceRemoved(api);
    api.VerifyDefaultAudioDevice();
    ASSERT_EQ(api.GetRenderer()->GetState(), hal::audio::AudioRenderer::STATE_DEVICE_LOST);
    // The resource is not told of the loss. It sees the renderer's state when it is next updated,
    // and gives the decoder back then.
    resource->Update(0.016f);
    EXPECT_EQ(resource->GetState(), VorbisCaskResource::STATE_NO_DATA);
    EXPECT_FALSE(resource->HoldsDecoder());
    EXPECT_FALSE(resource->IsReady());
    // Having no data is a passing state, not a failure, so the sound may be fetched again.
    EXPECT_FALSE(resource->HasFailed());
    EXPECT_EQ(api.ActiveDecoderCount(), 0);
    ASSERT_TRUE(api.RestartAudioSystem(nullptr));
    // No new SetData is needed: the resource kept its provider and id and starts over once the
    // renderer is running.
    ASSERT_TRUE(UpdateUntil(*resource, [&] { return Settled(*resource) && !resource->HoldsDecoder(); }));
    EXPECT_EQ(resource->GetState(), VorbisCaskResource::STATE_READY);
    EXPECT_EQ((*resource->GetResource())[0]->GetNumberSamplesCanBeRead(0), int(tone.info.samples));
}

// The id is doubled and a stream adds one, so 7 gives 14 whole and 15 streamed, and the two forms
// never share an id.
TEST(SoundResource, CacheableIdsTellAStreamFromTheSameSoundWhole) {
    EXPECT_EQ(audio::SoundResource::GenerateCacheableId(7, true), 15u);
    EXPECT_EQ(audio::SoundResource::GenerateCacheableId(7, false), 14u);
    EXPECT_EQ(audio::SoundResource::GenerateCacheableId(0, false), 0u);
}

// No audio system is started here: the streamed check comes before the packet is read, and a
// resource without a decoder does not ask for the renderer when it goes.
TEST(VorbisCaskResourceDeathTest, AStreamIsNeverDecodedByItsResource) {
    hal::audio::AudioAPI api;
    VorbisCaskResource resource(api);
    resource.SetStreamed(true);
    Packet packet(5);
    packet.p1(2);
    packet.p4(10);
    EXPECT_DEATH(resource.DecodeCallback(packet), "Streamed audio is decoded in VoiceInstance");
}

}  // namespace
}  // namespace tvk
