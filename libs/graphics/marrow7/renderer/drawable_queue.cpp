#include "graphics/marrow7/renderer/drawable_queue.h"

#include <algorithm>
#include <future>

#include "core/assert.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/drawable_batch_renderer.h"
#include "hal/thread/thread_pool.h"
#include "logger/logger.h"

namespace tvk::graphics {

namespace {
size_t PassIndex(RenderPassType pass) {
    const int index = int(pass);
    TVK_ASSERT_MSG(index >= 0 && index < SCENE_RENDER_PASS_NTYPES, "Not a scene render pass: %d", index);
    return index >= 0 && index < SCENE_RENDER_PASS_NTYPES ? size_t(index) : 0;
}
}  // namespace

DrawableQueue::DrawableQueue(ThreadPool* pThreadPool, const ConfigList& configs) : m_threadPool(pThreadPool) {
    TVK_ASSERT(pThreadPool);
    SetMaxGroupDrawables(configs);
}

void DrawableQueue::SetMaxGroupDrawables(const ConfigList& configs) {
    for (const RenderPassDrawableGroupsConfig& renderPassConfig : configs) {
        if (!TVK_VERIFY(renderPassConfig.m_renderPass != RenderPassType::UNKNOWN)) continue;
        DrawableGroupList& groups = m_passes[PassIndex(renderPassConfig.m_renderPass)];
        groups.SetOpaqueGroupsSortKeyType(renderPassConfig.m_opaqueSortKeyType);
        for (unsigned g = 0; g < DRAWABLE_GROUP_TYPE_COUNT; ++g) groups[g].Reserve(renderPassConfig.m_reserveCount);
    }
}

void DrawableQueue::AddDrawable(DrawableSortKey key, DrawableElementPtr element, Drawable* drawable,
                                DrawableGroupType group, RenderPassType pass) {
    DrawableGroup& target = GetDrawableGroup(pass, group);
    std::vector<DrawableElementInfo>& entries = target.GetDrawableElements();
    if (entries.size() >= target.GetReservedCapacity()) {
        LOG_WARN("Drawable queue render pass drawable group has exceeded max capacity, RenderPass: %d, Capacity: %d",
                 int(pass), int(target.GetReservedCapacity()));
    }
    entries.emplace_back(key, std::move(element), drawable);
}

DrawableGroup& DrawableQueue::GetDrawableGroup(RenderPassType pass, DrawableGroupType group) {
    return m_passes[PassIndex(pass)][group];
}
const DrawableGroup& DrawableQueue::GetDrawableGroup(RenderPassType pass, DrawableGroupType group) const {
    return m_passes[PassIndex(pass)][group];
}
DrawableGroupList& DrawableQueue::GetRenderPassDrawableGroups(RenderPassType pass) {
    return m_passes[PassIndex(pass)];
}
size_t DrawableQueue::GetGroupSize(DrawableGroupType group, RenderPassType pass) const {
    return GetDrawableGroup(pass, group).GetDrawableElements().size();
}
bool DrawableQueue::IsDrawableGroupEmpty(RenderPassType pass, DrawableGroupType group) const {
    return GetDrawableGroup(pass, group).GetDrawableElements().empty();
}

bool DrawableQueue::SortKeyLessThan(const DrawableElementInfo& lhs, const DrawableElementInfo& rhs) {
    TVK_ASSERT(lhs.m_drawableElement != nullptr && rhs.m_drawableElement != nullptr);
    return lhs.m_sortKey < rhs.m_sortKey;
}

void DrawableQueue::SortGroup(DrawableGroupType group, RenderPassType pass) {
    std::vector<DrawableElementInfo>& entries = GetDrawableGroup(pass, group).GetDrawableElements();
    std::sort(entries.begin(), entries.end(), SortKeyLessThan);
}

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
        if (element.IsAlwaysVisible() || test(element.GetOBB(), testData)) {
            element.Render(core, state, view, pass, effects);
        }
    }
    FlushBatchRenderers(core, state, view, pass, effects);
}

std::vector<uint8_t> DrawableQueue::ComputeFlagsAsync(const std::vector<DrawableElementInfo>& entries,
                                                      const std::function<bool(const DrawableElementInfo&)>& f) const {
    std::vector<uint8_t> flags(entries.size(), 0);
    const auto workGroups = m_threadPool->InitialiseWorkGroups(unsigned(entries.size()), 0);
    const size_t numWorkers = workGroups.size();
    TVK_ASSERT(numWorkers > 0 || (numWorkers == 0 && entries.size() == 0));
    std::vector<std::future<void>> workers;
    workers.reserve(numWorkers);
    const std::function<bool(const DrawableElementInfo&)>* test = &f;
    const DrawableElementInfo* first = entries.data();
    uint8_t* out = flags.data();
    for (const auto& [begin, end] : workGroups) {
        workers.push_back(m_threadPool->AddTask("Occlusion", [test, first, out, begin = begin, end = end]() {
            for (unsigned i = begin; i < end; ++i) out[i] = (*test)(first[i]) ? 1 : 0;
        }));
    }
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
    if (entries.empty()) return;
    const std::vector<uint8_t> visible = ComputeFlagsAsync(entries, [test, testData](const DrawableElementInfo& e) {
        return e.m_drawableElement->IsAlwaysVisible() || test(e.m_drawableElement->GetOBB(), testData);
    });
    for (size_t i = 0; i < entries.size(); ++i) {
        if (visible[i] != 0) entries[i].m_drawableElement->Render(core, state, view, pass, effects);
    }
    FlushBatchRenderers(core, state, view, pass, effects);
}

void DrawableQueue::Iter(DrawableGroupType group, RenderPassType pass,
                         const std::function<void(const DrawableElementInfo&)>& f) const {
    for (const DrawableElementInfo& entry : GetDrawableGroup(pass, group).GetDrawableElements()) f(entry);
}

void DrawableQueue::Iter(DrawableGroupType group, RenderPassType pass,
                         const std::function<void(DrawableElementInfo&)>& f) {
    for (DrawableElementInfo& entry : GetDrawableGroup(pass, group).GetDrawableElements()) f(entry);
}

void DrawableQueue::Compact(std::vector<DrawableElementInfo>& entries, const std::vector<uint8_t>& keep) {
    size_t out = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (keep[i] == 0) continue;
        if (out != i) entries[out] = std::move(entries[i]);
        ++out;
    }
    // The dropped entries were moved over or sit past `out`; erasing
    // releases their elements.
    entries.erase(entries.begin() + ptrdiff_t(out), entries.end());
}

void DrawableQueue::Filter(DrawableGroupType group, RenderPassType pass, const KeepFunction& keep) {
    std::vector<DrawableElementInfo>& entries = GetDrawableGroup(pass, group).GetDrawableElements();
    std::vector<uint8_t> flags(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) flags[i] = keep(entries[i].m_drawable, *entries[i].m_drawableElement);
    Compact(entries, flags);
}

void DrawableQueue::FilterAsync(DrawableGroupType group, RenderPassType pass, const KeepFunction& keep) {
    std::vector<DrawableElementInfo>& entries = GetDrawableGroup(pass, group).GetDrawableElements();
    const std::vector<uint8_t> flags = ComputeFlagsAsync(
        entries, [&keep](const DrawableElementInfo& e) { return keep(e.m_drawable, *e.m_drawableElement); });
    Compact(entries, flags);
}

void DrawableQueue::FilterMulti(DrawableGroupType group, RenderPassType pass, RenderPassType mirrorPass,
                                const KeepFunction& keep) {
    std::vector<DrawableElementInfo>& drawableElements = GetDrawableGroup(pass, group).GetDrawableElements();
    std::vector<DrawableElementInfo>& mirrorElements = GetDrawableGroup(mirrorPass, group).GetDrawableElements();
    if (!TVK_VERIFY(drawableElements.size() == mirrorElements.size())) return;
    std::vector<uint8_t> flags(drawableElements.size());
    for (size_t i = 0; i < drawableElements.size(); ++i) {
        flags[i] = keep(drawableElements[i].m_drawable, *drawableElements[i].m_drawableElement);
    }
    Compact(drawableElements, flags);
    Compact(mirrorElements, flags);
}

void DrawableQueue::FilterMultiAsync(DrawableGroupType group, RenderPassType pass, RenderPassType mirrorPass,
                                     const KeepFunction& keep) {
    std::vector<DrawableElementInfo>& drawableElements = GetDrawableGroup(pass, group).GetDrawableElements();
    std::vector<DrawableElementInfo>& mirrorElements = GetDrawableGroup(mirrorPass, group).GetDrawableElements();
    if (!TVK_VERIFY(drawableElements.size() == mirrorElements.size())) return;
    const std::vector<uint8_t> flags = ComputeFlagsAsync(
        drawableElements, [&keep](const DrawableElementInfo& e) { return keep(e.m_drawable, *e.m_drawableElement); });
    Compact(drawableElements, flags);
    Compact(mirrorElements, flags);
}

void DrawableQueue::RenderDebug(DrawableGroupType group, RenderPassType pass) {
    for (DrawableElementInfo& entry : GetDrawableGroup(pass, group).GetDrawableElements()) {
        if (entry.m_drawable != nullptr) entry.m_drawable->RenderDebug(pass, *entry.m_drawableElement);
    }
}

void DrawableQueue::ClearGroup(DrawableGroupType group, RenderPassType pass) {
    GetDrawableGroup(pass, group).ClearDrawableElements();
}

void DrawableQueue::ClearAllGroups(RenderPassType pass) {
    DrawableGroupList& groups = m_passes[PassIndex(pass)];
    for (unsigned g = 0; g < DRAWABLE_GROUP_TYPE_COUNT; ++g) groups[g].ClearDrawableElements();
}

void DrawableQueue::ClearAllGroupsInAllPasses() {
    for (DrawableGroupList& groups : m_passes) {
        for (unsigned g = 0; g < DRAWABLE_GROUP_TYPE_COUNT; ++g) groups[g].ClearDrawableElements();
    }
}

void DrawableQueue::BinTriangles(RenderPassType pass, const SceneViewData& view, void* binningRecord) {
    DrawableGroupList& groups = m_passes[PassIndex(pass)];
    for (unsigned g = 0; g < DRAWABLE_GROUP_TYPE_COUNT; ++g) {
        for (DrawableElementInfo& drawable : groups[g].GetDrawableElements()) {
            TVK_ASSERT(drawable.m_drawable != nullptr);
            if (drawable.m_drawable != nullptr) drawable.m_drawable->BinTriangles(view, binningRecord);
        }
    }
}

}  // namespace tvk::graphics
