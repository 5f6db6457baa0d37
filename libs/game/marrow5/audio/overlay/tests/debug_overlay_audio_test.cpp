#include "game/marrow5/audio/overlay/debug_overlay_audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "audio/tests/sound_store.h"
#include "game/marrow5/audio/sound_manager.h"
#include "golden_image.h"
#include "graphics/marrow7/gui/debugoverlay/tests/overlay_fixture.h"
#include "hal/audio/audio_renderer.h"
#include "hal/task/task_runner.h"
#include "tweaky/check_box.h"
#include "tweaky/container.h"
#include "wait_for.h"

namespace tvk {
namespace {

using hal::audio::AudioRenderer;
constexpr uint32_t kSong = 40;

// The overlay on Mesa with its audio section over an engine sound manager
// playing a loud stereo tone on SDL's dummy driver.
class DebugOverlayAudioTest : public test::OverlayFixture {
protected:
    // A window of the picture's size, so the interface is the picture.
    DebugOverlayAudioTest() {
        m_windowWidth = kWidth;
        m_windowHeight = kHeight;
        m_overrideInterface = false;
    }
    void SetUp() override {
        OverlayFixture::SetUp();
        if (IsSkipped()) return;
        const test::ToneSound tone = test::MakeToneSound(2, 44100, 220.0, 4.0);
        m_store.AddStreamedSound({kSong}, cachegen::EncodeStreamedSound(tone.info, tone.vorbis, tone.headerBytes, {kSong}));
        m_store.Start();
        m_sounds = std::make_unique<game::SoundManager>(
            m_store.provider.get(), [](int) {}, [](game::EntityCombinedID) { return false; },
            [](game::EntityCombinedID) { return false; });
        ASSERT_TRUE(m_sounds->IsReady());
        auto section = make_shared<DebugOverlayAudio>(*m_overlay, true);
        m_section = section.get();
        m_section->SetSoundManager(m_sounds.get());
        m_overlay->AddSection(section);
        m_section->RegisterTweakyVars(*m_page);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            AudioRenderer::m_debugShowAudio.store(false);
            AudioRenderer::ClearDebugHistory();
            m_overlay.reset();
            m_sounds.reset();
            getTaskRunner().ShutdownTasks();
        }
        OverlayFixture::TearDown();
    }
    void Pass() {
        m_store.Frame();
        m_sounds->Service(0.02f);
        m_sounds->MainLogic();
    }
    // Ticks or unticks the page's box as a click would.
    void Tick(bool on) {
        tweak::CheckBox* box = m_page->FindCheckBox("Display Audio");
        ASSERT_NE(box, nullptr);
        box->SetTicked(on);
        m_section->OnDisplayAudioEvent(tweak::Event(box->shared_from_this(), tweak::Event::Changed));
    }
    static bool TraceIsLoud() {
        for (int c = 0; c < 2; ++c) {
            const std::vector<float> trace = AudioRenderer::GetDebugHistory(c);
            if (trace.size() < 20) return false;
            float peak = 0.0f;
            for (const float s : trace) peak = std::max(peak, std::fabs(s));
            if (peak < 0.05f) return false;
        }
        return true;
    }

    test::SoundStore m_store;
    std::unique_ptr<game::SoundManager> m_sounds;
    DebugOverlayAudio* m_section = nullptr;
    shared_ptr<tweak::Container> m_page = make_shared<tweak::Container>("Debug Overlay");
};

TEST_F(DebugOverlayAudioTest, HiddenUntilDisplayAudioIsTicked) {
    EXPECT_EQ(m_section->GetSectionType(), DebugOverlaySection::AUDIO);
    EXPECT_EQ(m_section->GetAlpha(), DebugOverlaySection::CONTRACTED_ALPHA);
    const std::vector<uint32_t> before = DrawAt(1000);
    EXPECT_FALSE(m_section->Update(1000));
    EXPECT_EQ(m_section->GetPanelWidth(), 0);  // never drawn
    Tick(true);
    EXPECT_TRUE(AudioRenderer::m_debugShowAudio.load());
    EXPECT_TRUE(m_section->GetDisplayAudio());
    DrawAt(2000);
    const int line = m_overlay->GetLineHeight();
    ASSERT_GT(line, 0);
    EXPECT_EQ(m_section->GetPanelWidth(), 5 * line);
    EXPECT_EQ(m_section->GetHeight(), line + DebugOverlayAudio::COUNTER_LINES * line);
    Tick(false);
    EXPECT_FALSE(AudioRenderer::m_debugShowAudio.load());
    EXPECT_FALSE(m_section->Update(3000));
}

TEST_F(DebugOverlayAudioTest, TracesAndCountersDrawAsTheGoldenShows) {
    Tick(true);
    m_sounds->PlaySong(int(kSong), 255, false);
    ASSERT_TRUE(test::WaitFor([&] {
        Pass();
        return TraceIsLoud();
    }));
    // The sound shows in the counters: one instance playing.
    m_sounds->UpdateDebugData();
    EXPECT_GE(m_sounds->GetDebugData().m_instanceCount, 1);
    EXPECT_GE(m_sounds->GetDebugData().m_playingInstances, 1);
    // Stop the audio before the picture so the trace holds still.
    AudioRenderer::m_debugShowAudio.store(false);
    std::vector<float> left = AudioRenderer::GetDebugHistory(0);
    AudioRenderer::m_debugShowAudio.store(true);
    m_sounds.reset();
    m_section->SetSoundManager(nullptr);  // the counters as zeros, so the picture is fixed
    // A fixed trace: what the renderer recorded, replaced by a ramp the golden can keep.
    AudioRenderer::ClearDebugHistory();
    for (int entry = 0; entry < 200; ++entry) {
        const float phase = float(entry) * 0.2f;
        for (int i = 0; i < AudioRenderer::DEBUG_VALUES_PER_ENTRY; ++i) {
            AudioRenderer::RecordDebugValue(0, 0.2f * std::sin(phase));
            AudioRenderer::RecordDebugValue(1, 0.1f * std::cos(phase));
        }
    }
    ASSERT_FALSE(left.empty());
    DrawAt(5000);  // the section grows to its height over its first 500 ms
    const std::vector<uint32_t> picture = DrawAt(5600);
    const int line = m_overlay->GetLineHeight();
    const math::Point<int> anchor = m_overlay->GetAnchor();
    const int width = m_section->GetPanelWidth();
    ASSERT_EQ(width, 5 * line);
    ASSERT_EQ(anchor.x, int(kWidth) - DebugOverlay::ANCHOR_MARGIN);
    // The panel darkens the backdrop; left of it the backdrop is untouched.
    const uint32_t backdrop = PixelAt(picture, anchor.x - width - 3, anchor.y + line / 2);
    const uint32_t panel = PixelAt(picture, anchor.x - width + 1, anchor.y + 1);
    EXPECT_LT(panel & 0xFF, backdrop & 0xFF);
    // Green and yellow trace pixels somewhere in the panel.
    int green = 0, yellow = 0;
    for (int x = anchor.x - width; x < anchor.x; ++x)
        for (int y = anchor.y; y < anchor.y + line; ++y) {
            const uint32_t p = PixelAt(picture, uint32_t(x), uint32_t(y));
            const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            green += g > r + 40 && g > b + 40;
            yellow += r > b + 40 && g > b + 40;
        }
    EXPECT_GT(green, 5);
    EXPECT_GT(yellow, 5);
    test::GoldenTolerance within;
    within.channelTolerance = 2;
    EXPECT_EQ(test::CompareWithGoldenWithin(test::golden::ToRgba(picture.data(), int(kWidth), int(kHeight)),
                                            int(kWidth), int(kHeight),
                                            std::string(TVK_GOLDEN_DIR) + "/audio_section.png", within),
              "");
}

}  // namespace
}  // namespace tvk
