// The overlay as a person sees it: a stack of sections over fixed counters
// and a fixed clock, the frame-rate section expanded, drawn on Mesa with the
// sans sprite font and compared with a golden picture within 2 per channel.
// The heights and line alphas behind the picture are asserted too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cask/store/cask_archive_settings.h"
#include "cask/store/cask_resource_provider.h"
#include "golden_image.h"
#include "graphics/marrow7/gui/debugoverlay/overlay_frame_record.h"
#include "graphics/marrow7/gui/debugoverlay/sections/memory_sections.h"
#include "graphics/marrow7/gui/debugoverlay/sections/pools_section.h"
#include "graphics/marrow7/gui/debugoverlay/sections/rendering_sections.h"
#include "graphics/marrow7/gui/debugoverlay/sections/timing_sections.h"
#include "graphics/marrow7/gui/debugoverlay/tests/overlay_fixture.h"
#include "hal/time/fps_counter.h"

namespace tvk {
namespace {

using test::TestFPS;
using test::FixedCounters;
using test::TestLPS;

struct FixedPools : DebugOverlayPools::Source {
    void GetSharedPools(DebugOverlayPools::PoolList& out) const override {
        static const char kName[] = "Packet";
        DebugOverlayPools::PoolInfo p;
        p.m_name = kName;
        p.m_numLive = 120;
        p.m_capacity = 200;
        p.m_peak = 180;
        p.m_firstPoolCapacity = 100;
        p.m_liveBytes = 120 * 64;
        p.m_capacityBytes = 200 * 64;
        p.m_firstPoolBytes = 100 * 64;
        out.push_back(p);
    }
    void GetUniquePools(DebugOverlayPools::PoolList&) const override {}
};

class OverlayPictureTest : public test::OverlayFixture {};

TEST_F(OverlayPictureTest, AStackOfSectionsAsTheGoldenShows) {
    // 45 frames of 20 ms with one logic loop each, then one of 25 ms.
    FPSCounter counter;
    uint64_t now = 1000000000ull;
    counter.RecordDrawStartTime(now);
    for (int i = 0; i < 46; ++i) {
        now += i < 45 ? 20000000ull : 25000000ull;
        counter.RecordDrawStartTime(now);
        counter.RecordDrawEndTime(now + 8000000ull);
        counter.RecordLogicLoop();
        counter.UpdateFPSCounter();
        counter.UpdateLPSCounter();
    }
    CaskArchiveSetSettings archives;
    CaskResourceProvider memoryOnly("overlay", "", "", nullptr, Packet(), 0, archives, false, nullptr, nullptr, "");
    FixedCounters heap;
    FixedPools pools;

    auto fps = make_shared<TestFPS>(*m_overlay, &counter);
    auto lps = make_shared<TestLPS>(*m_overlay, &counter);
    auto disk = make_shared<DebugOverlayDiskCache>(*m_overlay, memoryOnly);
    auto allocations = make_shared<DebugOverlayAllocations>(*m_overlay);
    auto poolSection = make_shared<DebugOverlayPools>(*m_overlay);
    allocations->SetSource(&heap);
    poolSection->SetSource(&pools);
    m_overlay->AddSection(fps);
    m_overlay->AddSection(lps);
    m_overlay->AddSection(disk);
    m_overlay->AddSection(allocations);
    m_overlay->AddSection(poolSection);
    m_overlay->AddSection(make_shared<DebugOverlayProfiler>(*m_overlay));

    // Allocation samples at ticks 5 and 10: 600 and then 150 a tick.
    heap.tick = 5;
    heap.allocations = 3000;
    heap.frees = 2500;
    m_overlay->MainLogic();
    heap.tick = 10;
    heap.allocations = 3750;
    heap.frees = 3400;
    m_now = 2000;
    m_overlay->MainLogic();

    fps->SetExpandedForced(true);
    DrawAt(2000);
    DrawAt(2250);  // half way
    EXPECT_EQ(fps->GetHeight(), fps->GetContractedHeight() + (fps->GetExpandedHeight() - fps->GetContractedHeight()) / 2)
        << fps->GetContractedHeight() << " " << fps->GetExpandedHeight();
    const std::vector<uint32_t> picture = DrawAt(2600);
    EXPECT_EQ(fps->GetHeight(), fps->GetExpandedHeight());
    for (int line = 0; line <= 3; ++line) EXPECT_EQ(fps->CalculateLineAlpha(line), 255) << line;
    // The expanded height is four lines and 2 pixels: line 4 shows faintly.
    EXPECT_EQ(fps->CalculateLineAlpha(4), int(2.0f / float(fps->GetContractedHeight()) * 255.0f));
    EXPECT_EQ(lps->GetHeight(), lps->GetContractedHeight());
    EXPECT_EQ(lps->CalculateLineAlpha(1), 0);
    EXPECT_EQ(allocations->GetAllocationsPerTick(), 150u);
    // The stack: each section starts where the one above it ends.
    EXPECT_EQ(lps->GetMouseRect().y, fps->GetMouseRect().y + fps->GetHeight());

    test::GoldenTolerance tolerance;
    tolerance.channelTolerance = 2;
    const int width = int(m_core->GetInterfaceWidth());
    const int height = int(m_core->GetInterfaceHeight());
    EXPECT_EQ(test::CompareWithGoldenWithin(test::golden::ToRgba(picture.data(), width, height), width, height,
                                            std::string(TVK_GOLDEN_DIR) + "/overlay_stack.png", tolerance),
              "");
}

// What the overlay's benchmark replays must be what the overlay drew: every
// default section with its graphs, recorded in one frame, then given to the
// GUI manager alone, makes the same picture; and noting it changes nothing.
TEST_F(OverlayPictureTest, ARecordedFrameReplayedThroughTheManagerAloneDrawsTheSamePicture) {
    m_overlay->AddDefaultSections();
    m_overlay->ShowGraphs();
    for (const auto& section : m_overlay->GetSections()) section->Show();
    for (uint64_t t = 1000; t <= 3000; t += 16) {
        m_now = t;
        m_overlay->MainLogic();
    }
    graphics::GUIManager& gui = m_core->GetGUIManager();
    OverlayFrameRecord record(gui);
    // One frame at 3000 ms, drawing either the overlay (noted or not) or the replay.
    auto frame = [&](int kind) {
        m_core->GetScaleManager().SetInterfaceResolutionOverride(kWidth, kHeight);
        m_core->BeginFrame();
        gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, int32_t(kWidth), int32_t(kHeight));
        m_helpers.Initialise(&record);
        gui.Begin(PictureState(math::Vector4T<float>(0.2f, 0.25f, 0.3f, 1.0f), kWidth, kHeight));
        if (kind == 2) {
            record.Replay();
        } else {
            if (kind == 1) record.Start(*m_overlay);
            m_now = 3000;
            m_overlay->MainDraw(m_font);
            if (kind == 1) record.Stop(*m_overlay);
        }
        gui.End();
        m_helpers.Shutdown();
        std::vector<uint32_t> picture = Picture();
        m_core->OnEndFrame();
        return picture;
    };
    const std::vector<uint32_t> plain = frame(0);
    const std::vector<uint32_t> noted = frame(1);
    const std::vector<uint32_t> replayed = frame(2);
    EXPECT_GT(record.Count(OverlayShape::RECTANGLE), 10u);
    EXPECT_GT(record.Count(OverlayShape::GLYPH), 100u);
    EXPECT_EQ(record.GetShapes().size(), record.Count(OverlayShape::RECTANGLE) + record.Count(OverlayShape::GLYPH) +
                                             record.Count(OverlayShape::TEXT_LINE));
    EXPECT_TRUE(noted == plain);
    EXPECT_TRUE(replayed == noted);
    // Stopped, the next frame notes nothing more.
    const size_t shapes = record.GetShapes().size();
    frame(0);
    EXPECT_EQ(record.GetShapes().size(), shapes);
}

}  // namespace
}  // namespace tvk
