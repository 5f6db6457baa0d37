/*
 * Stores a gather's drawable elements per pass and group, then sorts, filters and draws them.
 * Entries come in through AddDrawable; SortGroup puts them in ascending key order, the filters
 * drop entries in place, and the RenderGroup forms draw what is left in stored order before
 * flushing the batch renderers. The asynchronous forms compute one flag per entry on the pool,
 * then compact or draw on the calling thread. No lock guards the entries, so a group must not
 * change while another thread reads it.
 */
#include "graphics/marrow7/renderer/drawable_queue.h"

#include <algorithm>
#include <array>
#include <future>

#include "core/assert.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/drawable_batch_renderer.h"
#include "hal/thread/thread_pool.h"
#include "logger/logger.h"

namespace tvk::graphics {

// PassIndex returns 0 after this call, so if the assert lets execution go on, the caller works on
// the groups of pass 0.
void DrawableQueue::BadPass(int index) {
    TVK_ASSERT_MSG(false, "Not a scene render pass: %d", index);
}

// The pool is borrowed, not owned: it must outlive the queue, since the asynchronous forms use it
// at each call.
DrawableQueue::DrawableQueue(ThreadPool* pThreadPool, const ConfigList& configs) : m_threadPool(pThreadPool) {
    TVK_ASSERT(pThreadPool);
    SetMaxGroupDrawables(configs);
}

// A pass with no config keeps a reserved count of 0, so its first AddDrawable already warns (0 >=
// 0). A later call with a smaller count lowers the warning threshold but does not shrink the
// vectors.
void DrawableQueue::SetMaxGroupDrawables(const ConfigList& configs) {
    for (const RenderPassDrawableGroupsConfig& renderPassConfig : configs) {
        if (!TVK_VERIFY(renderPassConfig.m_renderPass != RenderPassType::UNKNOWN)) continue;
        DrawableGroupList& groups = m_passes[DrawableQueue::PassIndex(renderPassConfig.m_renderPass)];
        groups.SetOpaqueGroupsSortKeyType(renderPassConfig.m_opaqueSortKeyType);
        // The count applies to each group, not to the pass as a whole: 100 here reserves room for
        // 1300 entries.
        for (unsigned g = 0; g < DRAWABLE_GROUP_TYPE_COUNT; ++g) groups[g].Reserve(renderPassConfig.m_reserveCount);
    }
}

// Runs for each entry added once a group holds its reserved count: with 4 reserved, the fifth add
// is the first to warn.
void DrawableQueue::WarnOverCapacity(RenderPassType pass, size_t capacity) {
    LOG_WARN("Drawable queue render pass drawable group has exceeded max capacity, RenderPass: %d, Capacity: %d",
             int(pass), int(capacity));
}

// The group reference stays valid as long as the queue, but references to its entries do not
// survive an add that grows the vector, a sort or a filter.
DrawableGroup& DrawableQueue::GetDrawableGroup(RenderPassType pass, DrawableGroupType group) {
    return m_passes[DrawableQueue::PassIndex(pass)][group];
}
const DrawableGroup& DrawableQueue::GetDrawableGroup(RenderPassType pass, DrawableGroupType group) const {
    return m_passes[DrawableQueue::PassIndex(pass)][group];
}
DrawableGroupList& DrawableQueue::GetRenderPassDrawableGroups(RenderPassType pass) {
    return m_passes[DrawableQueue::PassIndex(pass)];
}
size_t DrawableQueue::GetGroupSize(DrawableGroupType group, RenderPassType pass) const {
    return GetDrawableGroup(pass, group).GetDrawableElements().size();
}
bool DrawableQueue::IsDrawableGroupEmpty(RenderPassType pass, DrawableGroupType group) const {
    return GetDrawableGroup(pass, group).GetDrawableElements().empty();
}

// Ascending, and blind to the group's key layout: whoever builds a key must already have encoded
// the wanted order in it.
bool DrawableQueue::SortKeyLessThan(const DrawableElementInfo& lhs, const DrawableElementInfo& rhs) {
    return lhs.m_sortKey < rhs.m_sortKey;
}

namespace {
// Below this many entries a comparison sort beats the radix passes.
constexpr size_t RADIX_SORT_MIN = 256;
constexpr unsigned RADIX_BITS = 8;
// Rounded up so the top bits are covered even if the digit width does not divide 64: 8 bits give
// 71 / 8 = 8 passes, 11 bits would give 74 / 11 = 6.
constexpr unsigned RADIX_PASSES = (64 + RADIX_BITS - 1) / RADIX_BITS;
constexpr size_t RADIX_BUCKETS = size_t(1) << RADIX_BITS;

// Small enough to copy at each radix pass, while the entry it stands for stays put until the final
// order is known.
struct KeyIndex {
    DrawableSortKey key;
    uint32_t index;
};

// Least-significant digit first over the keys and their entry indices; a
// digit every key shares costs no pass. Equal keys keep their gather order.
void RadixSortKeys(std::vector<KeyIndex>& keys, std::vector<KeyIndex>& scratch) {
    // One read of the keys fills the histograms of all digits, because reordering the keys between
    // passes does not change how often a digit occurs.
    std::array<std::array<uint32_t, RADIX_BUCKETS>, RADIX_PASSES> counts {};
    for (const KeyIndex& k : keys) {
        for (unsigned p = 0; p < RADIX_PASSES; ++p) ++counts[p][(k.key >> (p * RADIX_BITS)) & (RADIX_BUCKETS - 1)];
    }
    scratch.resize(keys.size());
    for (unsigned p = 0; p < RADIX_PASSES; ++p) {
        std::array<uint32_t, RADIX_BUCKETS>& count = counts[p];
        const unsigned shift = p * RADIX_BITS;
        // If the first key's digit accounts for the whole count, all keys share it and the pass
        // would change nothing. Reading keys[0] requires a non-empty list, which the caller's size
        // threshold ensures.
        if (count[(keys[0].key >> shift) & (RADIX_BUCKETS - 1)] == keys.size()) continue;
        // Turns counts into start offsets: counts of 3, 0, 2 become 0, 3, 3, so the third bucket
        // starts writing at slot 3.
        uint32_t sum = 0;
        for (uint32_t& c : count) {
            const uint32_t here = c;
            c = sum;
            sum += here;
        }
        // Reading forwards and advancing the bucket's offset after each write keeps equal digits
        // in order; later passes rely on this to preserve the work of earlier ones.
        for (const KeyIndex& k : keys) scratch[count[(k.key >> shift) & (RADIX_BUCKETS - 1)]++] = k;
        // The result is back in keys after each pass, so skipped passes do not affect which buffer
        // the caller reads.
        keys.swap(scratch);
    }
}
}  // namespace

// Callers should not count on the order of equal keys: std::sort promises none, and only larger
// groups take the stable radix path.
void DrawableQueue::SortGroup(DrawableGroupType group, RenderPassType pass) {
    std::vector<DrawableElementInfo>& entries = GetDrawableGroup(pass, group).GetDrawableElements();
    for (const DrawableElementInfo& entry : entries) TVK_ASSERT(entry.m_drawableElement != nullptr);
    if (entries.size() < RADIX_SORT_MIN) {
        std::sort(entries.begin(), entries.end(), SortKeyLessThan);
        return;
    }
    // Sorting the bare keys then moving every entry once beats moving the
    // entries at every step of a comparison sort.
    thread_local std::vector<KeyIndex> keys;
    thread_local std::vector<KeyIndex> scratch;
    keys.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) keys[i] = {entries[i].m_sortKey, uint32_t(i)};
    RadixSortKeys(keys, scratch);
    // keys[j].index is the entry that belongs at j: follow each cycle once,
    // marking a placed slot by pointing it at itself.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (keys[i].index == i) continue;
        // With indices 2, 0, 1 the cycle from slot 0 holds e0, moves e2 to slot 0 and e1 to slot
        // 2, then puts e0 in slot 1. Holding the first entry frees the slot that starts the chain,
        // so no element is released by being overwritten.
        DrawableElementInfo held = std::move(entries[i]);
        size_t j = i;
        while (keys[j].index != i) {
            const size_t from = keys[j].index;
            entries[j] = std::move(entries[from]);
            keys[j].index = uint32_t(j);
            j = from;
        }
        entries[j] = std::move(held);
        keys[j].index = uint32_t(j);
    }
}

// Runs after a group's own elements so that batches they left pending are drawn with this group's
// state and pass, not mixed into the next group. Empty slots in the core's list are allowed.
void DrawableQueue::FlushBatchRenderers(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view,
                                        RenderPassType pass, EffectManager& effects) {
    for (DrawableBatchRenderer* renderer : core.GetDrawableBatchRenderers()) {
        if (renderer != nullptr) renderer->RenderPendingBatch(MW7Core::GetRenderContext(), state, view, pass, effects);
    }
}

void DrawableQueue::RenderGroup(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view,
                                DrawableGroupType group, RenderPassType pass, EffectManager& effects) {
    for (DrawableElementInfo& drawable : GetDrawableGroup(pass, group).GetDrawableElements()) {
        TVK_ASSERT(drawable.m_drawableElement != nullptr);
        drawable.m_drawableElement->Render(core, state, view, pass, effects);
    }
    FlushBatchRenderers(core, state, view, pass, effects);
}

void DrawableQueue::RenderGroup(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view,
                                DrawableGroupType group, RenderPassType pass, EffectManager& effects,
                                uint8_t layerMask) {
    for (DrawableElementInfo& drawable : GetDrawableGroup(pass, group).GetDrawableElements()) {
        TVK_ASSERT(drawable.m_drawableElement != nullptr);
        // A layer of 0x04 passes mask 0x06 but not 0x03. A mask of 0 draws no entry, yet the flush
        // below still runs.
        if ((GetLayer(drawable.m_sortKey) & layerMask) != 0) {
            drawable.m_drawableElement->Render(core, state, view, pass, effects);
        }
    }
    FlushBatchRenderers(core, state, view, pass, effects);
}

void DrawableQueue::RenderGroup(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view,
                                DrawableGroupType group, RenderPassType pass, EffectManager& effects,
                                TestFunction test, const void* testData) {
    for (DrawableElementInfo& drawable : GetDrawableGroup(pass, group).GetDrawableElements()) {
        TVK_ASSERT(drawable.m_drawableElement != nullptr);
        DrawableElement& element = *drawable.m_drawableElement;
        // The flag is checked first, so the test is never called for an always-visible element.
        if (element.IsAlwaysVisible() || test(element.GetOBB(), testData)) {
            element.Render(core, state, view, pass, effects);
        }
    }
    FlushBatchRenderers(core, state, view, pass, effects);
}

// The entries must not change until this returns, since the workers read them through a raw
// pointer.
std::vector<uint8_t> DrawableQueue::ComputeFlagsAsync(const std::vector<DrawableElementInfo>& entries,
                                                      const std::function<bool(const DrawableElementInfo&)>& f) const {
    // Bytes rather than vector<bool>, whose packed bits would make workers on neighbouring ranges
    // write to the same byte.
    std::vector<uint8_t> flags(entries.size(), 0);
    const auto workGroups = m_threadPool->InitialiseWorkGroups(unsigned(entries.size()), 0);
    const size_t numWorkers = workGroups.size();
    TVK_ASSERT(numWorkers > 0 || (numWorkers == 0 && entries.size() == 0));
    // Pointers are enough here because the waits below keep f, the entries and the flags alive
    // until the workers finish.
    const std::function<bool(const DrawableElementInfo&)>* test = &f;
    const DrawableElementInfo* first = entries.data();
    uint8_t* out = flags.data();
    const auto run = [test, first, out](unsigned begin, unsigned end) {
        for (unsigned i = begin; i < end; ++i) out[i] = (*test)(first[i]) ? 1 : 0;
    };
    // The calling thread takes the last range itself rather than wait idle.
    std::vector<std::future<void>> workers;
    workers.reserve(numWorkers);
    // With three ranges, the first two go to the pool and the third runs here. Writing g + 1
    // avoids the wrap-around that numWorkers - 1 would give for an empty list.
    for (size_t g = 0; g + 1 < numWorkers; ++g) {
        workers.push_back(m_threadPool->AddTask(
            "Occlusion", [run, begin = workGroups[g].first, end = workGroups[g].second]() { run(begin, end); }));
    }
    if (numWorkers > 0) run(workGroups.back().first, workGroups.back().second);
    for (size_t i = 0; i < workers.size(); ++i) {
        TVK_ASSERT(workers[i].valid());
        workers[i].wait();
    }
    return flags;
}

void DrawableQueue::RenderGroupWithAsyncTest(MW7Core& core, const render::DrawCallState& state,
                                             const SceneViewData& view, DrawableGroupType group, RenderPassType pass,
                                             EffectManager& effects, TestFunction test, const void* testData) {
    DrawableGroup& drawableGroup = GetDrawableGroup(pass, group);
    std::vector<DrawableElementInfo>& entries = drawableGroup.GetDrawableElements();
    // Returns before the flush too, unlike the RenderGroup forms, which flush even when the group
    // is empty.
    if (entries.empty()) return;
    const std::vector<uint8_t> visible = ComputeFlagsAsync(entries, [test, testData](const DrawableElementInfo& e) {
        return e.m_drawableElement->IsAlwaysVisible() || test(e.m_drawableElement->GetOBB(), testData);
    });
    // Drawing starts after all tests are done and stays on this thread, so the sorted order holds
    // however the workers were scheduled.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (visible[i] != 0) entries[i].m_drawableElement->Render(core, state, view, pass, effects);
    }
    FlushBatchRenderers(core, state, view, pass, effects);
}

void DrawableQueue::Iter(DrawableGroupType group, RenderPassType pass,
                         const std::function<void(const DrawableElementInfo&)>& f) const {
    // The callback must not add to or remove from this group, as that can invalidate the loop's
    // iterators.
    for (const DrawableElementInfo& entry : GetDrawableGroup(pass, group).GetDrawableElements()) f(entry);
}

void DrawableQueue::Iter(DrawableGroupType group, RenderPassType pass,
                         const std::function<void(DrawableElementInfo&)>& f) {
    for (DrawableElementInfo& entry : GetDrawableGroup(pass, group).GetDrawableElements()) f(entry);
}

// Needs one flag per entry. With flags 1, 0, 1, 1 the entries 2 and 3 move to slots 1 and 2, the
// move into slot 1 releases the dropped element, and slot 3 is erased.
void DrawableQueue::Compact(std::vector<DrawableElementInfo>& entries, const std::vector<uint8_t>& keep) {
    size_t out = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (keep[i] == 0) continue;
        // The check avoids moving an entry onto itself while nothing has been dropped yet.
        if (out != i) entries[out] = std::move(entries[i]);
        ++out;
    }
    // The dropped entries were moved over or sit past `out`; erasing
    // releases their elements.
    entries.erase(entries.begin() + ptrdiff_t(out), entries.end());
}

void DrawableQueue::Filter(DrawableGroupType group, RenderPassType pass, const KeepFunction& keep) {
    std::vector<DrawableElementInfo>& entries = GetDrawableGroup(pass, group).GetDrawableElements();
    size_t out = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!keep(entries[i].m_drawable, *entries[i].m_drawableElement)) {
            // Releases the rejected element at once; the emptied entry is later overwritten or
            // erased.
            entries[i].m_drawableElement.reset();
            continue;
        }
        if (out != i) entries[out] = std::move(entries[i]);
        ++out;
    }
    entries.erase(entries.begin() + ptrdiff_t(out), entries.end());
}

void DrawableQueue::FilterAsync(DrawableGroupType group, RenderPassType pass, const KeepFunction& keep) {
    std::vector<DrawableElementInfo>& entries = GetDrawableGroup(pass, group).GetDrawableElements();
    const std::vector<uint8_t> flags = ComputeFlagsAsync(
        entries, [&keep](const DrawableElementInfo& e) { return keep(e.m_drawable, *e.m_drawableElement); });
    // Workers only decide; the elements are released here on the calling thread, which matters
    // because the element pools take no lock.
    Compact(entries, flags);
}

void DrawableQueue::FilterMulti(DrawableGroupType group, RenderPassType pass, RenderPassType mirrorPass,
                                const KeepFunction& keep) {
    FilterPair(group, pass, mirrorPass, keep, false);
}

void DrawableQueue::FilterMultiAsync(DrawableGroupType group, RenderPassType pass, RenderPassType mirrorPass,
                                     const KeepFunction& keep) {
    FilterPair(group, pass, mirrorPass, keep, true);
}

// Both groups must hold matching entries at the same index, so sorting or filtering just one of
// them beforehand breaks the pairing. The two passes must differ, or the second Compact would
// apply the flags to an already shortened list.
void DrawableQueue::FilterPair(DrawableGroupType group, RenderPassType pass, RenderPassType mirrorPass,
                               const KeepFunction& keep, bool async) {
    std::vector<DrawableElementInfo>& drawableElements = GetDrawableGroup(pass, group).GetDrawableElements();
    std::vector<DrawableElementInfo>& mirrorElements = GetDrawableGroup(mirrorPass, group).GetDrawableElements();
    // Only the sizes are compared; on a mismatch both groups are left unfiltered.
    if (!TVK_VERIFY(drawableElements.size() == mirrorElements.size())) return;
    const auto kept = [&keep](const DrawableElementInfo& e) { return keep(e.m_drawable, *e.m_drawableElement); };
    std::vector<uint8_t> flags;
    if (async) {
        flags = ComputeFlagsAsync(drawableElements, kept);
    } else {
        flags.resize(drawableElements.size());
        for (size_t i = 0; i < drawableElements.size(); ++i) flags[i] = kept(drawableElements[i]);
    }
    // All decisions are taken before either list is compacted, so one set of flags fits both.
    Compact(drawableElements, flags);
    Compact(mirrorElements, flags);
}

void DrawableQueue::RenderDebug(DrawableGroupType group, RenderPassType pass) {
    for (DrawableElementInfo& entry : GetDrawableGroup(pass, group).GetDrawableElements()) {
        // An entry may have no drawable here, and is then skipped.
        if (entry.m_drawable != nullptr) entry.m_drawable->RenderDebug(pass, *entry.m_drawableElement);
    }
}

void DrawableQueue::ClearGroup(DrawableGroupType group, RenderPassType pass) {
    // Releases the elements but keeps the vector's memory and reserved count for the next gather.
    GetDrawableGroup(pass, group).ClearDrawableElements();
}

void DrawableQueue::ClearAllGroups(RenderPassType pass) {
    DrawableGroupList& groups = m_passes[DrawableQueue::PassIndex(pass)];
    for (unsigned g = 0; g < DRAWABLE_GROUP_TYPE_COUNT; ++g) groups[g].ClearDrawableElements();
}

void DrawableQueue::ClearAllGroupsInAllPasses() {
    for (DrawableGroupList& groups : m_passes) {
        for (unsigned g = 0; g < DRAWABLE_GROUP_TYPE_COUNT; ++g) groups[g].ClearDrawableElements();
    }
}

void DrawableQueue::BinTriangles(RenderPassType pass, const SceneViewData& view, void* binningRecord) {
    DrawableGroupList& groups = m_passes[DrawableQueue::PassIndex(pass)];
    for (unsigned g = 0; g < DRAWABLE_GROUP_TYPE_COUNT; ++g) {
        // Goes by entry, so a drawable that emitted three elements in this pass is called three
        // times.
        for (DrawableElementInfo& drawable : groups[g].GetDrawableElements()) {
            TVK_ASSERT(drawable.m_drawable != nullptr);
            if (drawable.m_drawable != nullptr) drawable.m_drawable->BinTriangles(view, binningRecord);
        }
    }
}

}  // namespace tvk::graphics
