// A song through the whole output path: the audio worker mixes the MIDI
// player under the classic top mixer and hands the blocks to the engine's
// master bus, where the note is read back at its frequency and for its
// length.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "quellmark/torvik3/midi2/tests/voice_fixture.h"
#include "quellmark/torvik3/sound/mixer.h"
#include "quellmark/torvik3/sound/tests/master_bus_recorder.h"
#include "quellmark/torvik3/sound/vyr_pcm_player.h"

namespace {

using namespace tvk::quellmark::midi2;
using namespace tvk::quellmark::midi2::test;
using namespace tvk::quellmark::sound;

TEST(SongMasterBus, ANoteReachesTheMasterBusAtItsFrequencyForItsLength) {
    VoicePlayer v({OneWavePatch(WaveCode(LOOPED_TONE, true, true), Release(0))});
    // 96 ticks a quarter at 500000 us: the note off at tick 96 is due 11027
    // samples after the note on at tick 0.
    ASSERT_TRUE(v.LoadAndPlay(OneNoteSong(0, 96, 96)));

    PCMPlayer::SetPCMPlayerFactory(std::make_unique<VYRPCMPlayerFactory>());
    PCMPlayer::Init(22050, true);
    tvk::quellmark::sound::test::AudioOnlyApp app;
    tvk::quellmark::QuellRenderCore_Impl core(app);
    auto output = PCMPlayer::GetPlayer(0, 2048);
    ASSERT_TRUE(static_cast<VYRPCMPlayer*>(output.get())->IsOutputOpen());
    auto top = tvk::make_shared<Mixer>();
    output->SetInput(top);
    ASSERT_TRUE(tvk::quellmark::sound::test::WaitForSteadyOutput(core));
    tvk::quellmark::sound::test::MasterBusRecorder recorder(core);
    top->QueuePlayStream(v.player);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (recorder.m_left.size() < 16000 && std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(recorder.Poll());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    output->QueueQuit();
    const std::vector<float>& left = recorder.m_left;
    ASSERT_GE(left.size(), 16000u);

    int first = -1;
    for (size_t i = 0; i < left.size() && first < 0; ++i)
        if (left[i] != 0.0f) first = int(i);
    ASSERT_GE(first, 0);
    // 440 Hz: 2 x 440 x 10000 / 22050 zero crossings in 10000 samples.
    int crossings = 0;
    for (int i = first + 501; i < first + 10500; ++i)
        if ((left[size_t(i) - 1] < 0) != (left[size_t(i)] < 0)) ++crossings;
    EXPECT_NEAR(crossings, 399, 3);
    // Sounding up to the note off; silent once the release (three updates
    // of 220 samples after it, from the note on's update grid) and the
    // ramp-out are over.
    bool before = false;
    for (int i = first + 10900; i < first + 11020; ++i) before = before || left[size_t(i)] != 0.0f;
    EXPECT_TRUE(before);
    for (size_t i = size_t(first) + 220 * 54; i < left.size(); ++i) ASSERT_EQ(left[i], 0.0f) << i - size_t(first);
    EXPECT_EQ(v.Voices(), 0u);
}

}  // namespace
