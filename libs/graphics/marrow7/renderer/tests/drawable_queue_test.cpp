// The drawable queue on the device: sorted groups drawn as coloured quads
// whose winning colour shows the order, the layer-mask and tested forms, the
// batch flush after each group, filters on the core's immediate pool, and
// the capacity warning.
#include "graphics/marrow7/renderer/drawable_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "assert_capture.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/tests/core_draw_fixture.h"
#include "hal/render/state/draw_call_state.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

using test::BLACK;
using test::BLUE;
using test::GREEN;
using test::PixelRect;
using test::QuadElement;
using test::RED;

// The numeric value of this pass is 3, which the capacity test expects to find in the logged text.
constexpr RenderPassType kPass = RenderPassType::GEOMETRY;
constexpr DrawableGroupType kGroup = DrawableGroupType::GROUP_0;

// Configures kPass alone; tests that also fill FORWARD_LIGHTING use groups this list does not
// mention. The reserve is the entry count past which the queue warns.
DrawableQueue::ConfigList Configs(uint64_t reserve) {
    DrawableQueue::ConfigList configs;
    configs.push_back({kPass, reserve, DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR});
    return configs;
}

// Elements added through Add share m_log and append their id when drawn, so the log gives the draw
// order where overlapping colours cannot.
class DrawableQueueTest : public test::CoreDrawFixture {
protected:
    // The queue takes ownership of the new element through DrawableElementPtr. The drawable is
    // passed as null, so filter callbacks in these tests have to decide from the element alone.
    void Add(DrawableQueue& queue, DrawableSortKey key, PixelRect r, test::Colour c, uint32_t flags = 0, int id = 0,
             DrawableGroupType group = kGroup, RenderPassType pass = kPass) {
        queue.AddDrawable(key, DrawableElementPtr(new QuadElement(m_painter.get(), r, c, flags, &m_log, id)), nullptr,
                          group, pass);
    }
    render::DrawCallState m_state;
    SceneViewData m_view;
    std::vector<int> m_log;
};

TEST_F(DrawableQueueTest, EveryLayerOneEntryDrawsBeforeLayerTwoWhateverTheDistance) {
    // Types 0 to 3 are the layouts with the layer in the top bits. Types 4 and 5 compare distance
    // first and would not keep this order.
    for (int t = 0; t <= 3; ++t) {
        const auto type = DrawableSortKeyType(t);
        DrawableQueue queue(&m_core->GetImmediateThreadPool(), Configs(16));
        // Layer 2 is near, layer 1 far: by distance alone red would come last.
        Add(queue, MakeDrawableSortKey(type, 2, 0, 0, 1.0f), {10, 10, 40, 30}, GREEN);
        // Same layer as the blue quad but far behind it; the two do not overlap, so their order
        // relative to each other is left unchecked.
        Add(queue, MakeDrawableSortKey(type, 1, 0, 0, 5000.0f), {30, 20, 40, 30}, RED);
        Add(queue, MakeDrawableSortKey(type, 1, 0, 0, 2.0f), {0, 0, 20, 20}, BLUE);
        queue.SortGroup(kGroup, kPass);
        m_painter->Clear(BLACK);
        queue.RenderGroup(*m_core, m_state, m_view, kGroup, kPass, m_core->GetEffectManager());
        // Green covers x 10 to 49 and y 10 to 39, red x 30 to 69 and y 20 to 49, blue x and y 0 to
        // 19. So (35, 25) lies in green and red, and (15, 15) in green and blue; green at both
        // means layer 2 was drawn after both layer-1 quads.
        EXPECT_EQ(m_painter->Read(35, 25), GREEN) << "type " << t;  // overlap of the two layers
        EXPECT_EQ(m_painter->Read(15, 15), GREEN) << "type " << t;
        EXPECT_EQ(m_painter->Read(65, 45), RED) << "type " << t;
        EXPECT_EQ(m_painter->Read(5, 5), BLUE) << "type " << t;
        EXPECT_EQ(m_painter->Read(90, 60), BLACK) << "type " << t;
    }
}

TEST_F(DrawableQueueTest, LayerMaskZeroDrawsNothingButStillFlushes) {
    DrawableQueue queue(&m_core->GetImmediateThreadPool(), Configs(16));
    Add(queue, MakeDrawableSortKey(DrawableSortKeyType::LAYER_NEAR_TO_FAR, 1, 0, 0, 1.0f), {0, 0, 96, 64}, RED);
    Add(queue, MakeDrawableSortKey(DrawableSortKeyType::LAYER_NEAR_TO_FAR, 2, 0, 0, 1.0f), {0, 0, 48, 64}, GREEN);
    m_painter->Clear(BLACK);
    // Both quads cover (10, 10), so black there means neither was drawn. The flush belongs to the
    // RenderGroup call, not to a drawn element: the count is 1 after this call and 2 after the
    // next.
    queue.RenderGroup(*m_core, m_state, m_view, kGroup, kPass, m_core->GetEffectManager(), uint8_t(0));
    EXPECT_EQ(m_painter->Read(10, 10), BLACK);
    EXPECT_EQ(m_batches.m_flushes, 1);
    // Mask 2 admits only the layer-2 quad.
    queue.RenderGroup(*m_core, m_state, m_view, kGroup, kPass, m_core->GetEffectManager(), uint8_t(2));
    EXPECT_EQ(m_painter->Read(10, 10), GREEN);
    // Only the full-width red quad reaches x = 80, so black here shows that layer 1 was masked out
    // and not merely covered by green.
    EXPECT_EQ(m_painter->Read(80, 10), BLACK);
    EXPECT_EQ(m_batches.m_flushes, 2);
}

// Rejects every box and counts the calls. The counter is atomic because the async form may call
// this from pool threads. Casting away const is valid only because the callers pass the address of
// a non-const std::atomic<int>.
bool RejectAll(const math::OBB&, const void* data) {
    ++*static_cast<std::atomic<int>*>(const_cast<void*>(data));
    return false;
}

TEST_F(DrawableQueueTest, TestedFormsDrawAlwaysVisibleElementsTheTestRejects) {
    for (bool async : {false, true}) {
        DrawableQueue queue(&m_core->GetImmediateThreadPool(), Configs(16));
        // Keys 1, 2 and 3 are added in ascending order, so the group is already in draw order and
        // needs no SortGroup. Only the green element lacks the always-visible flag, so it is the
        // only one the test can reject.
        Add(queue, 1, {0, 0, 48, 64}, RED, DRAWABLE_RENDER_FLAG_ALWAYS_VISIBLE, 1);
        Add(queue, 2, {48, 0, 48, 64}, GREEN, 0, 2);
        Add(queue, 3, {0, 0, 10, 10}, BLUE, DRAWABLE_RENDER_FLAG_ALWAYS_VISIBLE, 3);
        std::atomic<int> tests{0};
        // The fixture lives through both loop turns, so the log is emptied and the flush count is
        // compared with its value before the call.
        m_log.clear();
        m_painter->Clear(BLACK);
        const int flushesBefore = m_batches.m_flushes;
        if (async) {
            queue.RenderGroupWithAsyncTest(*m_core, m_state, m_view, kGroup, kPass, m_core->GetEffectManager(),
                                           RejectAll, &tests);
        } else {
            queue.RenderGroup(*m_core, m_state, m_view, kGroup, kPass, m_core->GetEffectManager(), RejectAll, &tests);
        }
        // Ids 1 and 3 in this order show that the async form also draws in group order, whatever
        // order its tests finish in. Blue on top of red at (5, 5) confirms it on the target.
        EXPECT_EQ(m_log, (std::vector<int>{1, 3})) << async;
        EXPECT_EQ(tests.load(), 1) << async;  // always-visible elements are not tested
        EXPECT_EQ(m_painter->Read(30, 30), RED) << async;
        EXPECT_EQ(m_painter->Read(5, 5), BLUE) << async;
        // Inside the green quad's area, x 48 to 95, which stays at the clear colour because its
        // element was rejected.
        EXPECT_EQ(m_painter->Read(70, 30), BLACK) << async;
        EXPECT_EQ(m_batches.m_flushes, flushesBefore + 1) << async;
    }
}

// Differs from the zero layer mask case, where the group has entries and a flush follows although
// nothing is drawn. With no entries at all, the async form returns without touching the batches.
TEST_F(DrawableQueueTest, AsyncTestOfAnEmptyGroupDoesNotFlush) {
    DrawableQueue queue(&m_core->GetImmediateThreadPool(), Configs(16));
    std::atomic<int> tests{0};
    queue.RenderGroupWithAsyncTest(*m_core, m_state, m_view, kGroup, kPass, m_core->GetEffectManager(), RejectAll,
                                   &tests);
    EXPECT_EQ(m_batches.m_flushes, 0);
}

TEST_F(DrawableQueueTest, EntryPastTheReservedCapacityWarnsAndIsKept) {
    DrawableQueue queue(&m_core->GetImmediateThreadPool(), Configs(1024));
    tvk::test::LogCapture log;
    // Entries 0 to 1023 fill the reservation exactly, and a full group is not yet an overflow, so
    // nothing may be logged.
    for (int i = 0; i < 1024; ++i) Add(queue, uint64_t(i), {0, 0, 1, 1}, RED);
    EXPECT_EQ(log.Count("exceeded max capacity"), 0u);
    // Entry 1025 is the first past the limit. It logs one warning carrying the pass number and the
    // configured capacity, and the group still grows to hold it, so the reservation is a hint and
    // not a bound.
    Add(queue, 5000, {0, 0, 1, 1}, RED);
    EXPECT_EQ(log.Count("Drawable queue render pass drawable group has exceeded max capacity, RenderPass: 3, "
                        "Capacity: 1024"),
              1u);
    EXPECT_EQ(queue.GetGroupSize(kGroup, kPass), 1025u);
}

TEST_F(DrawableQueueTest, FiltersKeepOrderReleaseTheRestAndMirrorByIndex) {
    for (bool async : {false, true}) {
        DrawableQueue queue(&m_core->GetImmediateThreadPool(), Configs(64));
        // Both passes get the same 40 keys in the same order, which gives entry i of one group its
        // partner at index i of the other. The ids differ by 100.
        for (int i = 0; i < 40; ++i) {
            Add(queue, uint64_t(i), {0, 0, 1, 1}, RED, 0, i);
            Add(queue, uint64_t(i), {0, 0, 1, 1}, RED, 0, 100 + i, kGroup, RenderPassType::FORWARD_LIGHTING);
        }
        // The release counter is static and runs on across tests and loop turns, so only the
        // difference means anything.
        const int releasedBefore = QuadElement::s_released;
        // Keep every third entry of the main pass by its key.
        auto keepThird = [&queue](const Drawable*, const DrawableElement& element) {
            // The callback is given the element but not its key, so the key is found by searching
            // the main group for the element's address. This reads the queue while it is being
            // filtered and needs the entries to be still in place when the callback runs.
            for (const DrawableElementInfo& e : queue.GetDrawableGroup(kPass, kGroup).GetDrawableElements()) {
                if (e.m_drawableElement.get() == &element) return e.m_sortKey % 3 == 0;
            }
            return false;
        };
        if (async) {
            queue.FilterMultiAsync(kGroup, kPass, RenderPassType::FORWARD_LIGHTING, keepThird);
        } else {
            queue.FilterMulti(kGroup, kPass, RenderPassType::FORWARD_LIGHTING, keepThird);
        }
        // Keys 0, 3, up to 39 are kept, which is 14 of 40. Each group therefore releases 26
        // elements, 52 in all.
        EXPECT_EQ(QuadElement::s_released - releasedBefore, 2 * (40 - 14)) << async;
        std::vector<uint64_t> keys;
        queue.Iter(kGroup, kPass, [&](const DrawableElementInfo& e) { keys.push_back(e.m_sortKey); });
        std::vector<uint64_t> mirror;
        queue.Iter(kGroup, RenderPassType::FORWARD_LIGHTING,
                   [&](const DrawableElementInfo& e) { mirror.push_back(e.m_sortKey); });
        std::vector<uint64_t> expected;
        for (uint64_t k = 0; k < 40; k += 3) expected.push_back(k);
        EXPECT_EQ(keys, expected) << async;
        // The callback searches only the main group, so it would answer false for any mirror
        // element. The mirror can hold these keys only if it was filtered by the index of the main
        // group's decisions.
        EXPECT_EQ(mirror, expected) << async;

        // A callback that keeps nothing must leave an empty group, not one with released entries
        // still in it.
        queue.FilterAsync(kGroup, kPass, [](const Drawable*, const DrawableElement&) { return false; });
        EXPECT_TRUE(queue.IsDrawableGroupEmpty(kPass, kGroup));
    }
}

TEST_F(DrawableQueueTest, FilterMultiWithGroupsOfDifferentSizesAsserts) {
    tvk::test::AssertCapture capture;
    DrawableQueue queue(&m_core->GetImmediateThreadPool(), Configs(8));
    // The main group has one entry and the FORWARD_LIGHTING group none, so entries cannot be
    // paired by index.
    Add(queue, 1, {0, 0, 1, 1}, RED);
    queue.FilterMulti(kGroup, kPass, RenderPassType::FORWARD_LIGHTING,
                      [](const Drawable*, const DrawableElement&) { return false; });
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "drawableElements.size() == mirrorElements.size()");
    // The callback would reject the entry, so a size of 1 shows that the filter stopped at the
    // assert before changing anything.
    EXPECT_EQ(queue.GetGroupSize(kGroup, kPass), 1u);
}

TEST_F(DrawableQueueTest, ConfigurationsSetOpaqueKeyTypesAndClearingResetsFlags) {
    DrawableQueue::ConfigList configs;
    // The configured type differs from LAYER_SHADER_NEAR_TO_FAR, the type expected of the
    // remaining groups, so the groups that took it from the configuration can be told apart.
    configs.push_back({RenderPassType::SUN_SHADOW_CASCADE, 768, DrawableSortKeyType::LAYER_NEAR_TO_FAR});
    DrawableQueue queue(&m_core->GetImmediateThreadPool(), configs);
    DrawableGroupList& groups = queue.GetRenderPassDrawableGroups(RenderPassType::SUN_SHADOW_CASCADE);
    for (unsigned g = 0; g < DRAWABLE_GROUP_TYPE_COUNT; ++g) {
        // Groups 0, 1, 7 and 8 take the configured type. Groups 2 to 6 and group 10 sort far to
        // near whatever was configured, but the reservation of 768 applies to every group.
        const DrawableSortKeyType expected =
            (g == 0 || g == 1 || g == 7 || g == 8) ? DrawableSortKeyType::LAYER_NEAR_TO_FAR
            : (g >= 2 && g <= 6)                   ? DrawableSortKeyType::LAYER_FAR_TO_NEAR
            : g == 10                              ? DrawableSortKeyType::FAR_TO_NEAR_LAYER
                                                   : DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR;
        EXPECT_EQ(groups[g].GetDrawableSortKeyType(), expected) << g;
        EXPECT_GE(groups[g].GetDrawableElements().capacity(), 768u);
    }
    // The flag is set by hand, so the zero read after clearing can come only from the clear
    // resetting it along with the entries.
    groups[0u].SetFlags(DrawableGroup::FLAG_KEYS_RECOMPUTED);
    Add(queue, 1, {0, 0, 1, 1}, RED, 0, 0, kGroup, RenderPassType::SUN_SHADOW_CASCADE);
    queue.ClearAllGroupsInAllPasses();
    EXPECT_EQ(groups[0u].GetFlags(), 0u);
    EXPECT_TRUE(queue.IsDrawableGroupEmpty(RenderPassType::SUN_SHADOW_CASCADE, kGroup));
}

TEST_F(DrawableQueueTest, LargeGroupsSortByKeyAndKeepTheGatherOrderOfEqualKeys) {
    // Keys over every digit, keys sharing their top bits, and many repeats:
    // the order must be that of a stable sort by key, every element once.
    std::mt19937_64 random(65);
    for (int shape = 0; shape < 3; ++shape) {
        DrawableQueue queue(&m_core->GetImmediateThreadPool(), Configs(4096));
        std::vector<std::pair<uint64_t, int>> expected;
        for (int i = 0; i < 3000; ++i) {
            uint64_t key = random();
            // Shape 1 fixes the top byte at 2 and leaves bits 32 to 55 zero, so only the low 32
            // bits decide the order.
            if (shape == 1) key = (uint64_t(0x02) << 56) | (key & 0xFFFFFFFFull);
            // Shape 2 has at most 37 distinct keys for 3000 entries, about 81 entries to a key, so
            // a sort that is not stable would show.
            if (shape == 2) key = (key % 37) << 40;
            Add(queue, key, {0, 0, 1, 1}, RED, 0, i);
            // The id is the gather index, so entries with equal keys must come out with rising
            // ids.
            expected.emplace_back(key, i);
        }
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        queue.SortGroup(kGroup, kPass);
        m_log.clear();
        queue.RenderGroup(*m_core, m_state, m_view, kGroup, kPass, m_core->GetEffectManager());
        std::vector<uint64_t> keys;
        queue.Iter(kGroup, kPass, [&](const DrawableElementInfo& e) { keys.push_back(e.m_sortKey); });
        // A fatal check, because the loop below indexes m_log by the expected size and would read
        // past the end of a shorter log.
        ASSERT_EQ(m_log.size(), expected.size()) << shape;
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(keys[i], expected[i].first) << shape << " at " << i;
            // Keys are read from the sorted group and ids from the draw log, so this also ties the
            // drawing order to the sorted order.
            ASSERT_EQ(m_log[i], expected[i].second) << shape << " at " << i;
        }
    }
}

TEST_F(DrawableQueueTest, FiltersOfManyEntriesKeepTheSameEntriesInOrderAndReleaseTheRest) {
    for (bool async : {false, true}) {
        DrawableQueue queue(&m_core->GetImmediateThreadPool(), Configs(2048));
        // Every seventh entry is marked through its render flags. The callback then needs nothing
        // but the element itself, and concurrent calls share no state.
        for (int i = 0; i < 2000; ++i) Add(queue, uint64_t(i), {0, 0, 1, 1}, RED, uint32_t(i % 7 == 0 ? 1 : 0), i);
        const int releasedBefore = QuadElement::s_released;
        const DrawableQueue::KeepFunction keep = [](const Drawable*, const DrawableElement& element) {
            return element.GetRenderFlags() != 0;
        };
        if (async) {
            queue.FilterAsync(kGroup, kPass, keep);
        } else {
            queue.Filter(kGroup, kPass, keep);
        }
        // Multiples of 7 from 0 to 1995 make 286 kept entries, so 1714 are released.
        EXPECT_EQ(QuadElement::s_released - releasedBefore, 2000 - 286) << async;
        std::vector<uint64_t> keys;
        queue.Iter(kGroup, kPass, [&](const DrawableElementInfo& e) { keys.push_back(e.m_sortKey); });
        std::vector<uint64_t> expected;
        for (uint64_t k = 0; k < 2000; k += 7) expected.push_back(k);
        EXPECT_EQ(keys, expected) << async;
    }
}

}  // namespace
}  // namespace tvk::graphics
