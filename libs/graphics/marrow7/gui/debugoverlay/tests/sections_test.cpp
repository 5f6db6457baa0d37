// The overlay's sections over real engine parts on Mesa (the core's render
// device, GUI manager, resource provider and texture atlases), with frame
// counters and pool lists the test feeds, and the texts each line drew.
#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

#include "graphics/marrow7/gui/debugoverlay/gradient.h"
#include "graphics/marrow7/gui/debugoverlay/sections/memory_sections.h"
#include "graphics/marrow7/gui/debugoverlay/sections/pools_section.h"
#include "graphics/marrow7/gui/debugoverlay/sections/rendering_sections.h"
#include "graphics/marrow7/gui/debugoverlay/sections/timing_sections.h"
#include "graphics/marrow7/gui/debugoverlay/tests/overlay_fixture.h"
#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "hal/render/device/render_device.h"
#include "hal/time/fps_counter.h"
#include "cask/store/cask_archive_settings.h"
#include "cask/store/cask_resource_provider.h"

namespace tvk {
namespace {

// Puts sections on the overlay, draws frames at chosen times or runs logic ticks, and compares the
// texts, colours, heights and graph samples that result. Recording sits between a section and its
// text drawing, so what a test reads back is in drawing order and builds up over frames until the
// test clears it. Two clocks run independently: DrawAt and m_now set the overlay's time in
// milliseconds, while Feed moves an FPSCounter along in nanoseconds of its own. A frame rate on a
// line therefore depends on what was fed, and expansion and refresh on the times given to DrawAt.
struct DrawnLine {
    std::string text;
    uint32_t colour;
};

// A section that keeps what its lines drew.
template <class Section>
class Recording : public Section {
public:
    using Section::Section;
    // Notes the line and then forwards it, so the section still draws and gets the base's return
    // value. The text is copied into a std::string, which keeps it valid after the caller's buffer
    // is gone. Lines drawn with alpha 0 are noted like the others.
    int DrawTextString(const DebugOverlaySection::Text& text, int x, int y, uint32_t colour, uint32_t shadow,
                       graphics::FontAlign align) override {
        m_drawn.push_back({text.c_str(), colour});
        return Section::DrawTextString(text, x, y, colour, shadow, align);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const DrawnLine& line : m_drawn) out.push_back(line.text);
        return out;
    }
    // Grows with each frame drawn; a test that wants one frame's lines clears it just before that
    // frame.
    std::vector<DrawnLine> m_drawn;
};

using test::TestFPS;
using test::FixedCounters;
using test::TestLPS;

// A frame counter and the clock it is fed by.
struct FedCounter {
    // The default member initialisers have run by the time the body does, so this start is at 1 s.
    // It gives the first fed frame a start to be measured from: with 20 ms frames the next start
    // is at 1.02 s.
    FedCounter() { counter.RecordDrawStartTime(now); }
    FPSCounter counter;
    uint64_t now = 1000000000ull;
};

// Frames of frameMs each, logicPerFrame logic loops a frame.
void Feed(FedCounter& fed, int frames, double frameMs, int logicPerFrame = 0) {
    FPSCounter& counter = fed.counter;
    uint64_t& now = fed.now;
    for (int i = 0; i < frames; ++i) {
        // The clock moves before the start is recorded, so a frame's length is the gap back to the
        // previous start. The cast drops fractions of a nanosecond: 16.667 ms becomes 16667000 ns.
        now += uint64_t(frameMs * 1e6);
        counter.RecordDrawStartTime(now);
        // Drawing ends half a frame after its start, without moving the clock, so the end stays
        // ahead of now but before the next start. A 20 ms frame thus splits into 10 ms of drawing
        // and 10 ms of waiting, which the duration and starvation lines show.
        counter.RecordDrawEndTime(now + uint64_t(frameMs * 1e6 / 2));
        // Loops are recorded before the update so that they count towards this frame: one loop per
        // 20 ms frame is 50 a second, two are 100.
        for (int l = 0; l < logicPerFrame; ++l) counter.RecordLogicLoop();
        counter.UpdateFPSCounter();
        counter.UpdateLPSCounter();
    }
}

class SectionsTest : public test::OverlayFixture {};

TEST_F(SectionsTest, DefaultSectionsComeInOrderWithTheirVisibility) {
    m_overlay->AddDefaultSections();
    const std::vector<std::pair<DebugOverlaySection::SectionType, bool>> expected = {
        {DebugOverlaySection::FPS, true},           {DebugOverlaySection::FPS, true},
        {DebugOverlaySection::LPS, false},          {DebugOverlaySection::PARTICLES_SIMULATION, true},
        {DebugOverlaySection::PARTICLES_RENDER, true}, {DebugOverlaySection::MEMORY, true},
        {DebugOverlaySection::MEMORY_CACHE, false}, {DebugOverlaySection::DISK_CACHE, true},
        {DebugOverlaySection::ALLOCATIONS, true},   {DebugOverlaySection::POOLS, false},
        {DebugOverlaySection::GPU, true},           {DebugOverlaySection::RENDER, true},
        {DebugOverlaySection::SHADER_PROFILER, true}, {DebugOverlaySection::TEXTURE_ATLAS, true},
        {DebugOverlaySection::GPU_STATS, false},
    };
    const auto& sections = m_overlay->GetSections();
    // An assertion that ends the test, because the loop and the fixed indices below would read
    // past the end of a shorter list.
    ASSERT_EQ(sections.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sections[i]->GetSectionType(), expected[i].first) << i;
        EXPECT_EQ(sections[i]->GetShow(), expected[i].second) << i;
    }
    // Both leading sections report the type FPS, so the table cannot tell them apart; this flag
    // does. The casts are unchecked and rely on the types compared above.
    EXPECT_FALSE(static_cast<DebugOverlayFPS&>(*sections[0]).IsRenderThread());
    EXPECT_TRUE(static_cast<DebugOverlayFPS&>(*sections[1]).IsRenderThread());
    // The whole default stack draws (the process memory is never measured
    // here, so that section is skipped).
    DrawAt(1000);
    DrawAt(1100);
    // Index 5 is MEMORY in the table above. A section that is skipped keeps a mouse rectangle of
    // zero width.
    EXPECT_EQ(sections[5]->GetMouseRect().width, 0);
}

TEST_F(SectionsTest, AFrameCounterWithoutARollingMeanShowsTheShortFirstLine) {
    FPSCounter counter;
    auto fps = make_shared<Recording<TestFPS>>(*m_overlay, &counter);
    m_overlay->AddSection(fps);
    counter.RecordDrawStartTime(1000000000ull);
    counter.RecordDrawStartTime(1020000000ull);  // one 20 ms frame, no update yet
    DrawAt(1000);
    ASSERT_FALSE(fps->m_drawn.empty());
    // UpdateFPSCounter was not called, so the displayed rate is still 0 and its milliseconds
    // divide out to infinity. The graph does not wait for that update: its newest sample is 1000 /
    // 20 = 50. The whole text is compared, which also shows that the brackets with the mean are
    // absent.
    EXPECT_EQ(fps->m_drawn[0].text, "Main FPS: <col=FF0040FF>0.0 (infms)");
    EXPECT_EQ(fps->GetGraph().GetSamples().back().m_value, 50);
    // While contracted lines 1 and 2 are drawn all the same, at alpha 0.
    ASSERT_EQ(fps->m_drawn.size(), 3u);
    // Colours are laid out red, green, blue, alpha from the top byte down, so the low byte is the
    // alpha.
    EXPECT_EQ(fps->m_drawn[1].colour & 0xFF, 0u);
    // No draw end was ever recorded for this counter, and the starvation reads zero.
    EXPECT_EQ(fps->m_drawn[2].text, "Main starvation: 0.00ms");
}

TEST_F(SectionsTest, AFedFrameCounterShowsItsRatesAndExpandsToItsExtremes) {
    FedCounter fed;
    Feed(fed, 30, 20.0);
    auto fps = make_shared<Recording<TestFPS>>(*m_overlay, &fed.counter);
    m_overlay->AddSection(fps);
    fps->SetExpandedForced(true);
    // The first frame starts the expansion and the one at 1600 is past its end; the picture test
    // finds the section half open after 250 ms.
    DrawAt(1000);
    EXPECT_FLOAT_EQ(fps->GetDisplayedFPS(), 50.0f);
    // Searching backwards from position 0 can only match at the start of the string, so this is a
    // "starts with" test. The tests below use the same form.
    EXPECT_EQ(fps->m_drawn[0].text.rfind("Main FPS: <col=", 0), 0u);
    EXPECT_NE(fps->m_drawn[0].text.find("50.0 (20.00ms)</col> [Mean:"), std::string::npos);
    EXPECT_NE(fps->m_drawn[0].text.find("Best:"), std::string::npos);
    fps->m_drawn.clear();
    DrawAt(1600);
    // The first entry is compared with itself, since its text was checked above. What is tested
    // here is that exactly four more lines follow, in this order.
    EXPECT_EQ(fps->Texts(), (std::vector<std::string>{fps->m_drawn[0].text, "Main duration: 10.00ms",
                                                       "Main starvation: 10.00ms", "Lowest Main FPS: 50",
                                                       "Peak Main FPS: 50"}));
    EXPECT_EQ(fps->GetHeight(), fps->GetExpandedHeight());
    EXPECT_EQ(fps->GetExpandedHeight(), 4 * fps->GetContractedHeight() + 2);
}

// The figures in the brackets are the counter's over the frames it has had:
// a counter that has only just started has a mean, best and worst of its
// first frames, not of a window padded with empty ones; and before its first
// frame has a duration there is no rate to draw.
TEST_F(SectionsTest, TheBracketsShowTheRatesOfTheFramesSoFar) {
    FPSCounter counter;
    auto fps = make_shared<Recording<TestFPS>>(*m_overlay, &counter);
    m_overlay->AddSection(fps);
    uint64_t now = 3600000000000ull;
    counter.RecordDrawStartTime(now);
    // An update with a start but no finished frame: there is no duration yet, so the frame drawn
    // next must add nothing to the graph.
    counter.UpdateFPSCounter();
    DrawAt(1000);
    EXPECT_TRUE(fps->GetGraph().GetSamples().empty());
    for (int i = 0; i < 3; ++i) {
        now += 20000000ull;
        counter.RecordDrawStartTime(now);
        counter.RecordDrawEndTime(now + 10000000ull);
        counter.UpdateFPSCounter();
    }
    // Drops whatever the frame at 1000 drew, so that index 0 is the first line of the frame at
    // 1100.
    fps->m_drawn.clear();
    DrawAt(1100);
    ASSERT_FALSE(fps->m_drawn.empty());
    const std::string& line = fps->m_drawn[0].text;
    char tag[32];
    // %X does not pad, so a colour whose top byte is zero prints fewer digits. Making the expected
    // tag with the same colour function avoids writing those digits out here. The ramp runs from 0
    // to 60.
    std::snprintf(tag, sizeof(tag), "<col=%X>50</col>", RedGreenTagColour(50, 0, 60));
    const std::string green = tag;
    // Three frames of 20 ms give 50 for the mean, the best and the worst alike, so one tag serves
    // for all three.
    EXPECT_NE(line.find("[Mean:" + green + ", Best:" + green + ", Worst:" + green + "]"), std::string::npos) << line;
    EXPECT_EQ(fps->GetGraph().GetSamples().back().m_value, 50);
}

// The line's Mean, Best and Worst as drawn, after every frame from the one
// after the overlay's own reset of its counter: best >= mean >= worst, all
// three rounded alike (a steady 9.6 a second reads 10, 10 and 10, never a
// best of 9 beside a mean of 10), over frame-time sequences whose windows'
// rates and rolling mean part ways.
TEST_F(SectionsTest, TheBracketsReadBestMeanWorstInOrderAfterEveryFrame) {
    using Runs = std::vector<std::pair<int, double>>;  // runs of (count, ms)
    // The three numbers are expected after the last frame of the second list; the order between
    // them is checked after every frame.
    struct Case {
        const char* name;
        Runs before;  // before the reset
        Runs after;
        int best;
        int mean;
        int worst;
    };
    // Two cases need the mean to bound the window rates. In the third, a window of 15 takes 1 + 14
    // * 20 = 281 ms, or 53.4 a second, but the mean is 16 / 0.282 = 56.7, so the best reads 57 and
    // not 53. In the fourth, the last window takes 9 * 400 + 6 * 1000 = 9600 ms, or 1.56, which
    // would round to 2, but the worst reads 1 like the mean. Its best is 2.5 rounded up to 3.
    const Case cases[] = {
        {"9.6 a second after a reset", {{30, 16.667}}, {{60, 104.167}}, 10, 10, 10},
        {"9.4 a second after a reset from slower frames", {{30, 250.0}}, {{60, 106.383}}, 9, 9, 9},
        // No window of 15 holds both quick frames.
        {"quick frames at both ends of a span", {{30, 5.0}}, {{1, 1.0}, {14, 20.0}, {1, 1.0}}, 57, 57, 53},
        // The five-second span holds six frames of a second, the window 15.
        {"a span shorter than the window", {{30, 5.0}}, {{15, 400.0}, {6, 1000.0}}, 3, 1, 1},
        // The worst: 14 steady frames and the stall (12.2 a second); the
        // mean, 41 frames over 1.67 s (24.6).
        {"a stall between steady frames", {{30, 5.0}}, {{20, 16.667}, {1, 1000.0}, {20, 16.667}}, 60, 25, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FedCounter fed;
        auto fps = make_shared<Recording<TestFPS>>(*m_overlay, &fed.counter);
        m_overlay->AddSection(fps);
        for (const auto& [count, ms] : c.before) Feed(fed, count, ms);
        // Forgets the frames fed so far. Without it the 5 ms frames of some cases, 200 a second,
        // would stay as the best.
        fps->ApplyReset();
        int best = -1, mean = -1, worst = -1;
        // Counts on across the runs of a case, so that the overlay's time never steps back between
        // them.
        int frame = 0;
        for (const auto& [count, ms] : c.after) {
            for (int i = 0; i < count; ++i, ++frame) {
                Feed(fed, 1, ms);
                fps->m_drawn.clear();
                // The overlay moves on 20 ms per frame whatever the fed frame lasted; only the
                // counter sees the lengths from the table.
                DrawAt(2000 + uint64_t(frame) * 20);
                ASSERT_FALSE(fps->m_drawn.empty());
                const std::string& line = fps->m_drawn[0].text;
                const size_t brackets = line.find("[Mean:");
                ASSERT_NE(brackets, std::string::npos) << "frame " << frame << ": " << line;
                // %*X reads a colour and discards it. Discarded fields are not counted, so a full
                // match returns 3.
                ASSERT_EQ(std::sscanf(line.c_str() + brackets,
                                      "[Mean:<col=%*X>%d</col>, Best:<col=%*X>%d</col>, Worst:<col=%*X>%d</col>]",
                                      &mean, &best, &worst),
                          3)
                    << line;
                // Ends the test at the first frame out of order, so the message names the frame
                // where it began.
                ASSERT_GE(best, mean) << "frame " << frame << ": " << line;
                ASSERT_GE(mean, worst) << "frame " << frame << ": " << line;
            }
        }
        EXPECT_EQ(best, c.best);
        EXPECT_EQ(mean, c.mean);
        EXPECT_EQ(worst, c.worst);
        // The overlay keeps the section after this pass, while fed is destroyed at the end of it,
        // so the pointer must not outlive the pass.
        fps->m_counter = nullptr;  // the section hides; the next case's is drawn
    }
}

TEST_F(SectionsTest, WithoutACounterTheFrameSectionHidesAndItsControlsDoNothing) {
    auto fps = make_shared<Recording<TestFPS>>(*m_overlay, nullptr);
    // Puts a sample in beforehand, so that the empty graph after the frame shows it was cleared
    // and not merely never filled.
    fps->GetGraph().RecordValue(10, 7);
    m_overlay->AddSection(fps);
    DrawAt(1000);
    EXPECT_FALSE(fps->GetShow());
    EXPECT_TRUE(fps->GetGraph().GetSamples().empty());
    EXPECT_TRUE(fps->m_drawn.empty());
    // These calls have no counter to act on and must still return. The refresh delay belongs to
    // the section itself, so it is stored all the same: 0.5 s as 500000000 ns.
    fps->ApplyReset();
    fps->ApplySampleCount(3);
    fps->SetRefreshDelaySeconds(0.5f);
    EXPECT_EQ(fps->GetRefreshDelayNS(), 500000000);
    // The render thread's section, made from the overlay alone, starts shown;
    // without a deferred context it has no counter and hides at its update.
    auto render = make_shared<DebugOverlayRenderFPS>(*m_overlay);
    EXPECT_TRUE(render->GetShow());
    EXPECT_TRUE(render->IsRenderThread());
    EXPECT_EQ(render->GetFPSCounter(), nullptr);
    m_overlay->AddSection(render);
    DrawAt(1100);
    EXPECT_FALSE(render->GetShow());
}

TEST_F(SectionsTest, AnUpdateDelayOfZeroRefreshesEveryFrame) {
    FedCounter fed;
    Feed(fed, 15, 20.0);
    auto fps = make_shared<TestFPS>(*m_overlay, &fed.counter);
    m_overlay->AddSection(fps);
    fps->SetRefreshDelaySeconds(0.0f);
    DrawAt(1000);
    EXPECT_FLOAT_EQ(fps->GetDisplayedFPS(), 50.0f);
    // Fifteen more frames fill the averaging window completely, so the rate is 100 exactly, with
    // nothing left of the 20 ms frames.
    Feed(fed, 15, 10.0);
    // Only 16 ms after the previous draw, so the new rate can appear only if the section refreshed
    // on this very frame.
    DrawAt(1016);
    EXPECT_FLOAT_EQ(fps->GetDisplayedFPS(), 100.0f);
}

TEST_F(SectionsTest, LogicSteadyAtFiftyShowsOnlyItsFirstLine) {
    FedCounter fed;
    Feed(fed, 15, 20.0, 1);
    EXPECT_FLOAT_EQ(fed.counter.GetLPS(), 50.0f);
    auto lps = make_shared<Recording<TestLPS>>(*m_overlay, &fed.counter);
    m_overlay->AddSection(lps);
    lps->SetExpandedForced(true);
    DrawAt(1000);
    DrawAt(1600);
    EXPECT_EQ(lps->GetHeight(), lps->GetExpandedHeight());
    EXPECT_EQ(lps->m_drawn.back().text.rfind("LPS : 50.0 <col=", 0), 0u) << lps->m_drawn.back().text;
    // The section is fully expanded by the second frame, yet the lines for the extremes are left
    // out while the rate holds at 50.
    EXPECT_EQ(lps->Texts().size(), 2u);  // line 0 of each frame
    // Straying from 50 brings the extremes.
    lps->m_drawn.clear();
    // Two loops per 20 ms make 100 a second. The lowest stays 50, from the frames fed first.
    Feed(fed, 15, 20.0, 2);
    DrawAt(1700);
    EXPECT_EQ(lps->Texts(), (std::vector<std::string>{lps->m_drawn[0].text, "Peak LPS: 100", "Lowest LPS: 50"}));
    auto hidden = make_shared<DebugOverlayLPS>(*m_overlay, false);
    EXPECT_FALSE(hidden->GetShow());
}

TEST_F(SectionsTest, AProviderWithoutADiskCacheSaysSoInRed) {
    // A downloading store with disk caching off (and no worker to download).
    CaskArchiveSetSettings archives;
    CaskResourceProvider memoryOnly("overlay", "", "", nullptr, Packet(), 0, archives, false, nullptr, nullptr, "");
    ASSERT_EQ(memoryOnly.GetDiskCache(), nullptr);
    auto disk = make_shared<Recording<DebugOverlayDiskCache>>(*m_overlay, memoryOnly);
    m_overlay->AddSection(disk);
    // Twenty ticks cover two sampling points of a section that samples every ten, so the empty
    // graph below is not just a matter of too few ticks.
    for (int tick = 0; tick < 20; ++tick) m_overlay->MainLogic();
    DrawAt(1000);
    ASSERT_EQ(disk->m_drawn.size(), 1u);
    EXPECT_EQ(disk->m_drawn[0].text, "Disk Cache Not Available");
    EXPECT_EQ(disk->m_drawn[0].colour, 0xFF0000FFu);
    EXPECT_TRUE(disk->GetGraph().GetSamples().empty());
    EXPECT_EQ(disk->GetActivityPerTick(), 0.0f);
}

TEST_F(SectionsTest, ADiskCacheShowsItsUseQueueAndActivitySampledEveryTenTicks) {
    ASSERT_NE(m_provider->GetDiskCache(), nullptr);
    auto disk = make_shared<Recording<DebugOverlayDiskCache>>(*m_overlay);
    m_overlay->AddSection(disk);
    m_now = 500;
    for (int tick = 0; tick < 9; ++tick) m_overlay->MainLogic();
    EXPECT_TRUE(disk->GetGraph().GetSamples().empty());
    m_overlay->MainLogic();  // the tenth tick samples
    ASSERT_EQ(disk->GetGraph().GetSamples().size(), 1u);
    EXPECT_EQ(disk->GetGraph().GetMaximum(), 1000);
    disk->SetExpandedForced(true);
    DrawAt(1000);
    DrawAt(1600);
    const std::vector<std::string> texts = disk->Texts();
    // The first frame, still contracted, drew one line and the expanded one drew three, so indices
    // 1 to 3 are the lines of the second frame.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[1].rfind("Disk Cache : ", 0), 0u);
    EXPECT_EQ(texts[2].rfind("Queue : ", 0), 0u);
    EXPECT_EQ(texts[3].rfind("Activity/Tick : ", 0), 0u);
}

TEST_F(SectionsTest, TheMemoryCacheGraphStartsAtOneOfOne) {
    auto cache = make_shared<Recording<DebugOverlayMemoryCache>>(*m_overlay);
    // Called directly, without adding the section to the overlay, so exactly one update has
    // happened.
    EXPECT_TRUE(cache->UpdateImpl(500));
    ASSERT_EQ(cache->GetGraph().GetSamples().size(), 1u);
    EXPECT_EQ(cache->GetGraph().GetSamples().front().m_value, 1);
    EXPECT_EQ(cache->GetGraph().GetMaximum(), 1);
}

TEST_F(SectionsTest, AllocationRatesAreTakenEveryFiveTicksOnTheLowBits) {
    FixedCounters counters;
    auto section = make_shared<Recording<DebugOverlayAllocations>>(*m_overlay);
    section->SetSource(&counters);
    m_overlay->AddSection(section);
    counters.tick = 5;
    // The first sample counts from zero, so its rate is the whole value over five ticks. The value
    // sits 16 below 2^32 so that the next sample wraps.
    counters.allocations = 0xFFFFFFF0ull;
    counters.frees = 100;
    m_overlay->MainLogic();
    counters.tick = 7;  // below the next sample tick
    counters.allocations = 0x1FFFFFFFFull;
    m_overlay->MainLogic();
    // Still the rate from tick 5: the value set at tick 7 was not sampled.
    EXPECT_EQ(section->GetAllocationsPerTick(), (0xFFFFFFF0u) / 5u);
    counters.tick = 10;
    // Only the low 32 bits are subtracted: 9 - 0xFFFFFFF0 wraps to 25, and 25 / 5 ticks is 5. The
    // frees went from 100 to 112, and 12 / 5 in whole numbers is 2.
    counters.allocations = 0x100000009ull;  // past 2^32: 25 more
    counters.frees = 112;
    m_overlay->MainLogic();
    EXPECT_EQ(section->GetAllocationsPerTick(), 5u);
    EXPECT_EQ(section->GetFreesPerTick(), 2u);
    DrawAt(1000);
    EXPECT_EQ(section->m_drawn[0].text.rfind("Alloc/tick : 5 (", 0), 0u);
}

// Pool lists the test gives.
struct FixedPools : DebugOverlayPools::Source {
    void GetSharedPools(DebugOverlayPools::PoolList& out) const override {
        for (const auto& p : shared) out.push_back(p);
    }
    void GetUniquePools(DebugOverlayPools::PoolList& out) const override {
        for (const auto& p : unique) out.push_back(p);
    }
    std::vector<DebugOverlayPools::PoolInfo> shared;
    std::vector<DebugOverlayPools::PoolInfo> unique;
};

// Each item counts as 16 bytes, and the first pool holds the whole capacity, so such a pool never
// shows overflow. Designated initialisers must follow the order in which PoolInfo declares its
// members.
DebugOverlayPools::PoolInfo Pool(const char* name, uint64_t live, uint64_t capacity, uint64_t peak) {
    return {.m_numLive = live,
            .m_capacity = capacity,
            .m_peak = peak,
            .m_firstPoolCapacity = capacity,
            .m_liveBytes = live * 16,
            .m_capacityBytes = capacity * 16,
            .m_firstPoolBytes = capacity * 16,
            .m_name = name};
}

TEST_F(SectionsTest, PoolsGetARowEachButThoseOfNoCapacity) {
    // The same arrays name the pools and look up their graphs below, so the keys match even if
    // they are compared by address.
    static const char kA[] = "A";
    static const char kEmpty[] = "Empty";
    static const char kB[] = "B";
    FixedPools pools;
    pools.shared = {Pool(kA, 10, 100, 20), Pool(kEmpty, 0, 0, 0)};
    pools.unique = {Pool(kB, 150, 100, 150)};  // over its capacity: a full bar
    auto section = make_shared<Recording<DebugOverlayPools>>(*m_overlay);
    section->SetSource(&pools);
    m_overlay->AddSection(section);
    DrawAt(1000);
    const int line = m_overlay->GetLineHeight();
    // Two pools of non-zero capacity give two rows of a quarter line each, and the two totals take
    // a full line each. The division comes first: with a line of 15 the rows add up to 6 pixels,
    // not 7.
    EXPECT_EQ(section->GetHeight(), 2 * (line / 4) + 2 * line);
    EXPECT_EQ(section->GetGraphs().size(), 2u);
    EXPECT_EQ(section->GetGraphs().count(kEmpty), 0u);
    EXPECT_EQ(section->GetSharedTotals().m_liveBytes, 160u);
    ASSERT_EQ(section->m_drawn.size(), 2u);
    // 10 live items are 160 bytes; the capacity of 100 is 1600 bytes, 1600 / 1024 = 1.5625,
    // printed as 1.562. The initial figure is equal because the first pool is the whole capacity.
    EXPECT_EQ(section->m_drawn[0].text, "Shared Pool Usage: 160 bytes / 1.562KB (1.562KB initial)");
    // Hidden, the histories still record.
    section->Hide();
    pools.shared[0].m_numLive = 11;
    DrawAt(2000);
    EXPECT_EQ(section->GetGraphs().at(kA).GetSamples().back().m_value, 11);
}

TEST_F(SectionsTest, AHoveredPoolRowGrowsAndDescribesThePool) {
    static const char kA[] = "A";
    FixedPools pools;
    pools.shared = {Pool(kA, 10, 100, 20)};
    auto section = make_shared<Recording<DebugOverlayPools>>(*m_overlay);
    section->SetSource(&pools);
    m_overlay->AddSection(section);
    // A first frame with the mouse away lays the section out, so that the next one has a row to
    // find under the mouse.
    DrawAt(1000);
    const math::Point<int> anchor = m_overlay->GetAnchor();
    const int line = m_overlay->GetLineHeight();
    section->m_drawn.clear();
    DrawAt(1100, float(anchor.x - 150), float(anchor.y + line / 2));
    // The single row grows from a quarter line to a full one, above the two lines of totals; its
    // description is the third text, and is drawn first.
    EXPECT_EQ(section->GetHeight(), line + 2 * line);
    ASSERT_EQ(section->m_drawn.size(), 3u);
    EXPECT_EQ(section->m_drawn[0].text.rfind("A: 10/100 (1.562KB inc. 0 bytes overflow) (<col=", 0), 0u);
}

TEST_F(SectionsTest, MesaReportsNoAvailableGPUMemorySoOneGPULineShows) {
    // The rest of the test depends on this: with no available amount reported, only the used
    // amount is left to show, even when expanded.
    ASSERT_EQ(render::RenderDevice::Instance().GetAvailableGPUMemory(), 0u);
    auto gpu = make_shared<Recording<DebugOverlayGPU>>(*m_overlay);
    m_overlay->AddSection(gpu);
    gpu->SetExpandedForced(true);
    DrawAt(1000);
    gpu->m_drawn.clear();
    DrawAt(1600);
    ASSERT_EQ(gpu->m_drawn.size(), 1u);
    EXPECT_EQ(gpu->m_drawn[0].text.rfind("Used GPU: ", 0), 0u);
}

TEST_F(SectionsTest, DetailedGPUMemoryHasALinePerObjectKind) {
    auto stats = make_shared<Recording<DebugOverlayGPUStats>>(*m_overlay);
    m_overlay->AddSection(stats);
    // The first frame makes GPU objects of its own (programs made on first
    // use): the second draws every kind there is.
    DrawAt(1000);
    stats->m_drawn.clear();
    DrawAt(1100);
    // Read after the second frame, so that the kinds counted are those that frame could draw.
    const size_t kinds = render::RenderDevice::Instance().GetExclusiveObjectGPUMemory().size();
    EXPECT_EQ(stats->m_drawn.size(), kinds);
    EXPECT_EQ(stats->GetHeight(), int(kinds) * m_overlay->GetLineHeight());
}

TEST_F(SectionsTest, ATextureLoadingPeakAtTheHeavyThresholdIsRed) {
    graphics::TextureAtlasManager& atlases = m_core->GetTextureManager().GetTextureAtlasManager();
    const uint32_t before = atlases.GetNumLoadingTexturesHeavyThreshold();
    auto section = make_shared<Recording<DebugOverlayTextureAtlas>>(*m_overlay);
    m_overlay->AddSection(section);
    const uint32_t peak = atlases.GetPeakLoadingTextures();
    // The threshold itself already counts as heavy: a peak equal to it is red, and one below it,
    // as in the second frame, is green.
    atlases.SetNumLoadingTexturesHeavyThreshold(peak);
    DrawAt(1000);
    atlases.SetNumLoadingTexturesHeavyThreshold(peak + 1);
    DrawAt(1100);
    // Put back before the assertions, since a failing ASSERT returns from the test at once and
    // would leave the atlas manager changed.
    atlases.SetNumLoadingTexturesHeavyThreshold(before);
    ASSERT_EQ(section->m_drawn.size(), 2u);
    // The shift drops the alpha byte and leaves red, green and blue.
    EXPECT_EQ(section->m_drawn[0].colour >> 8, 0xFF0040u);
    EXPECT_EQ(section->m_drawn[1].colour >> 8, 0x00FF40u);
    EXPECT_EQ(section->m_drawn[0].text, "Textures Loading: " + std::to_string(atlases.GetNumLoadingTextures()) +
                                            " (" + std::to_string(peak) + " peak)");
}

TEST_F(SectionsTest, TheShaderAndGUISectionsCountWhatTheEngineHas) {
    auto shaders = make_shared<Recording<DebugOverlayShaderProfiler>>(*m_overlay);
    auto gui = make_shared<Recording<DebugOverlayGUI>>(*m_overlay);
    m_overlay->AddSection(shaders);
    m_overlay->AddSection(gui);
    DrawAt(1000);
    const graphics::ShaderManager& manager = m_core->GetShaderManager();
    ASSERT_EQ(shaders->m_drawn.size(), 1u);
    const std::string& shaderLine = shaders->m_drawn[0].text;
    // The counts depend on which shaders the engine has loaded, so only the fixed parts of the
    // line are compared.
    EXPECT_EQ(shaderLine.rfind("Shader Total: (", 0), 0u) << shaderLine;
    EXPECT_NE(shaderLine.find(" Unique, "), std::string::npos);
    EXPECT_NE(shaderLine.find(" Cached) ("), std::string::npos);
    EXPECT_NE(shaderLine.find(" ps)"), std::string::npos);
    EXPECT_LE(manager.UniqueShaderCount(), manager.CacheSize());
    ASSERT_EQ(gui->m_drawn.size(), 1u);
    EXPECT_EQ(gui->m_drawn[0].text.rfind("GUI Render Calls : <col=", 0), 0u);
    EXPECT_EQ(gui->GetExpandedHeight(), 4 * gui->GetContractedHeight() + 2);
}

TEST_F(SectionsTest, OcclusionWithNothingCulledHasThreeTransparentLines) {
    auto occlusion = make_shared<Recording<DebugOverlayOcclusion>>(m_core->GetEffectManager(), *m_overlay);
    m_overlay->AddSection(occlusion);
    DrawAt(1000);
    // Without scene passes the section has nothing to report and takes no height, and the
    // remaining checks do not apply.
    if (m_core->GetScenePasses() == nullptr) {
        EXPECT_EQ(occlusion->GetHeight(), 0);
        return;
    }
    const std::vector<std::string> texts = occlusion->Texts();
    ASSERT_EQ(texts.size(), 3u);
    // Compares from the first space on, which leaves the line's first word unchecked.
    EXPECT_EQ(texts[0].substr(texts[0].find(' ')), " Occlusion: Total 0, In: 0, Passed: 0, Culled: 0");
    EXPECT_EQ(texts[1], "Reflection Occlusion: Total 0, In: 0, Passed: 0, Culled: 0");
    EXPECT_EQ(texts[2], "Shadow Occlusion: Total 0, In: 0, Passed: 0, Culled: 0");
    // Both bounds 0: no ramp, the colour stays 0.
    for (const DrawnLine& line : occlusion->m_drawn) EXPECT_EQ(line.colour, 0u);
    // The lines take their full height although their alpha is 0.
    EXPECT_EQ(occlusion->GetHeight(), 3 * m_overlay->GetLineHeight());
}

TEST_F(SectionsTest, TheProfilerSaysItIsOff) {
    auto profiler = make_shared<Recording<DebugOverlayProfiler>>(*m_overlay);
    m_overlay->AddSection(profiler);
    DrawAt(1000);
    ASSERT_EQ(profiler->m_drawn.size(), 1u);
    EXPECT_EQ(profiler->m_drawn[0].text, "Profiler (Disabled)");
    EXPECT_EQ(profiler->m_drawn[0].colour, 0xFF0000FFu);
}

}  // namespace
}  // namespace tvk
