#pragma once
// The drawable elements of one gather, per scene pass (types 0 to 9) and per
// group, each under its sort key. Passes sort, filter and render groups; the
// asynchronous forms spread the element tests over the core's immediate
// pool and wait for them, so the test and keep functions must be safe to
// call at the same time from several threads.
#include <array>
#include <cstdint>
#include <functional>

#include "graphics/marrow7/renderer/drawable_group.h"
#include "tvl/fixed_vector.h"

namespace tvk {
class ThreadPool;
}

namespace tvk::graphics {

class DrawableQueue {
public:
    struct RenderPassDrawableGroupsConfig {
        RenderPassType m_renderPass = RenderPassType::UNKNOWN;
        uint64_t m_reserveCount = 0;
        DrawableSortKeyType m_opaqueSortKeyType = DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR;
    };
    using ConfigList = fixed_vector<RenderPassDrawableGroupsConfig, SCENE_RENDER_PASS_NTYPES>;
    // The test of the tested forms: the element's box and the caller's data.
    using TestFunction = bool (*)(const math::OBB& bounds, const void* data);
    using KeepFunction = std::function<bool(const Drawable* drawable, const DrawableElement& element)>;

    DrawableQueue(ThreadPool* pThreadPool, const ConfigList& configs);

    void SetMaxGroupDrawables(const ConfigList& configs);

    // Over the reserved capacity it warns and keeps the entry all the same.
    void AddDrawable(DrawableSortKey key, DrawableElementPtr element, Drawable* drawable, DrawableGroupType group,
                     RenderPassType pass) {
        DrawableGroup& target = m_passes[PassIndex(pass)][group];
        std::vector<DrawableElementInfo>& entries = target.GetDrawableElements();
        if (entries.size() >= target.GetReservedCapacity()) WarnOverCapacity(pass, target.GetReservedCapacity());
        entries.emplace_back(key, std::move(element), drawable);
    }

    DrawableGroup& GetDrawableGroup(RenderPassType pass, DrawableGroupType group);
    const DrawableGroup& GetDrawableGroup(RenderPassType pass, DrawableGroupType group) const;
    DrawableGroup& GetGroup(DrawableGroupType group, RenderPassType pass) { return GetDrawableGroup(pass, group); }
    DrawableGroupList& GetRenderPassDrawableGroups(RenderPassType pass);
    size_t GetGroupSize(DrawableGroupType group, RenderPassType pass) const;
    bool IsDrawableGroupEmpty(RenderPassType pass, DrawableGroupType group) const;

    void SortGroup(DrawableGroupType group, RenderPassType pass);

    // Every entry; then the core's batch renderers are flushed.
    void RenderGroup(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view,
                     DrawableGroupType group, RenderPassType pass, EffectManager& effects);
    // Entries whose key's top byte shares a bit with the mask.
    void RenderGroup(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view,
                     DrawableGroupType group, RenderPassType pass, EffectManager& effects, uint8_t layerMask);
    // Entries that are always visible or pass the test.
    void RenderGroup(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view,
                     DrawableGroupType group, RenderPassType pass, EffectManager& effects, TestFunction test,
                     const void* testData);
    // The tested form with the tests run on the pool; an empty group does
    // nothing at all.
    void RenderGroupWithAsyncTest(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view,
                                  DrawableGroupType group, RenderPassType pass, EffectManager& effects,
                                  TestFunction test, const void* testData);

    void Iter(DrawableGroupType group, RenderPassType pass,
              const std::function<void(const DrawableElementInfo&)>& f) const;
    void Iter(DrawableGroupType group, RenderPassType pass, const std::function<void(DrawableElementInfo&)>& f);

    // Keeps the entries keep() accepts, in order; the others are released.
    void Filter(DrawableGroupType group, RenderPassType pass, const KeepFunction& keep);
    void FilterAsync(DrawableGroupType group, RenderPassType pass, const KeepFunction& keep);
    // The decision on the main pass's entry also keeps or drops the entry at
    // the same index of the mirror pass's group.
    void FilterMulti(DrawableGroupType group, RenderPassType pass, RenderPassType mirrorPass, const KeepFunction& keep);
    void FilterMultiAsync(DrawableGroupType group, RenderPassType pass, RenderPassType mirrorPass,
                          const KeepFunction& keep);

    void RenderDebug(DrawableGroupType group, RenderPassType pass);
    void ClearGroup(DrawableGroupType group, RenderPassType pass);
    void ClearAllGroups(RenderPassType pass);
    void ClearAllGroupsInAllPasses();
    void BinTriangles(RenderPassType pass, const SceneViewData& view, void* binningRecord);

    ThreadPool& GetThreadPool() const { return *m_threadPool; }

private:
    static size_t PassIndex(RenderPassType pass) {
        const int index = int(pass);
        if (index >= 0 && index < int(SCENE_RENDER_PASS_NTYPES)) return size_t(index);
        BadPass(index);
        return 0;
    }
    static void BadPass(int index);
    static void WarnOverCapacity(RenderPassType pass, size_t capacity);
    static bool SortKeyLessThan(const DrawableElementInfo& lhs, const DrawableElementInfo& rhs);
    static void FlushBatchRenderers(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view,
                                    RenderPassType pass, EffectManager& effects);
    // One flag per entry, computed on the pool in disjoint ranges.
    std::vector<uint8_t> ComputeFlagsAsync(const std::vector<DrawableElementInfo>& entries,
                                           const std::function<bool(const DrawableElementInfo&)>& f) const;
    static void Compact(std::vector<DrawableElementInfo>& entries, const std::vector<uint8_t>& keep);
    // FilterMulti's work, its decisions taken on this thread or on the pool.
    void FilterPair(DrawableGroupType group, RenderPassType pass, RenderPassType mirrorPass, const KeepFunction& keep,
                    bool async);

    std::array<DrawableGroupList, SCENE_RENDER_PASS_NTYPES> m_passes;
    ThreadPool* m_threadPool;
};

}  // namespace tvk::graphics
