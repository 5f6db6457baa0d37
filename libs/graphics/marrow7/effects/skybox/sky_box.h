#pragma once
// The sky: cube maps or sky models cross-faded from a current to a target
// one over a transition time. The sky box manager renders each sky box into
// its own "SkyBoxMap" texture; in reflection views a sky box draws itself
// directly: its models at the camera pushed to the far plane, tinted by the
// exposure, then its maps as a full-screen quad behind the scene.
#include <cstdint>
#include <vector>

#include "graphics/marrow7/renderer/drawable.h"
#include "graphics/marrow7/renderer/drawable_element_pool.h"
#include "graphics/marrow7/materials/render_material.h"
#include "math/vector/vector4.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class RenderTargets;
class TextureCube;
}  // namespace tvk::render

namespace tvk::graphics {

class BillboardBatchInstance;
class GeometryBatchInstance;
class Model;
class SkyBox;

// One geometry batch of a sky model in the order the sky draws them.
struct SkyModelBatchOrder {
    uint8_t m_batchIndex = 0;
    // The batch's first source sequence; -1 when it has none.
    int m_sequenceId = -1;
};
using SkyModelRenderOrder = std::vector<SkyModelBatchOrder>;

// No sky chosen yet; -1 as a pending identifier is "no sky".
constexpr int SKYBOX_ID_UNINITIALISED = -2;

// Draws in the reflection and forward-lighting passes with the sky's
// lighting, fog and transition effects.
class SkyBoxMaterial : public RenderMaterial {
public:
    void Init();
};

class SkyBox_DE final : public DrawableElementPool<SkyBox_DE, 64> {
public:
    SkyBox_DE(uint32_t renderFlags, SkyBox* skyBox, float progress)
        : DrawableElementPool(math::OBB(), renderFlags, 0.0f), m_skyBox(skyBox), m_progress(progress) {}
    void Render(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view, RenderPassType pass,
                EffectManager& effects) override;
    DrawableRenderer* GetRenderer(MW7Core& core) override;

    // A sky model's batches in `order`, at the camera and behind everything.
    static void RenderSkyModel(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view,
                               RenderPassType pass, EffectManager& effects, Model& model,
                               const SkyModelRenderOrder& order);

    SkyBox* m_skyBox;
    float m_progress;
};

class SkyBox : public Drawable {
public:
    static constexpr uint32_t DRAWABLE_VALUE = 4;
    static constexpr size_t POOL_BLOCK = 16;

    SkyBox();
    ~SkyBox() override;
    // From the shared pool of sky boxes.
    static shared_ptr<SkyBox> Create();

    // Duration 0 shows the map at once; otherwise the target (if any)
    // becomes current and the map is faded to from `nowMs`.
    void SetCubeMap(const shared_ptr<render::TextureCube>& map, uint64_t durationMs, uint64_t nowMs);
    // The same clock for sky models; fading to the current model during a
    // fade reverses it from where it stands.
    void SetModel(const shared_ptr<Model>& model, uint64_t durationMs, uint64_t nowMs);
    void SetPendingSkyID(int id, uint64_t durationMs);
    int GetPendingSkyID() const { return m_pendingSkyID; }
    uint64_t GetPendingSkyTransitionTime() const { return m_pendingSkyTransitionTime; }
    // 0 without a transition, 1 at or past its end or without transitions.
    float GetTransitionProgress(uint64_t timeMs, bool useTransitions) const;
    // Folds a finished transition: the targets become current.
    void MainLogic();
    void MainLogic(uint64_t nowMs);
    void Clear();

    bool IsReady() const;
    bool HasSkyTexture() const;
    bool HasVisibleSkyTexture() const { return m_ShowSkyBox && HasSkyTexture(); }
    bool HasModel() const { return m_currentModel != nullptr; }
    // The fades of a cross-fade at `progress`: the current model fades out
    // by -progress, the target in by progress - 1.
    void SetModelFades(float progress);
    // One entry a batch, by sequence ascending (equal sequences in no fixed order).
    static void SetupRenderOrderForSkyModel(SkyModelRenderOrder& order, const Model& model);
    static void SortSkyModelRenderOrder(SkyModelRenderOrder& order);
    const SkyModelRenderOrder& GetCurrentModelRenderOrder() const { return m_currentModelRenderOrder; }
    const SkyModelRenderOrder& GetTargetModelRenderOrder() const { return m_targetModelRenderOrder; }
    // What the sky's target is cleared to: nothing shows through a map.
    math::Vector4T<float> GetDesiredClearColour(const math::Vector4T<float>& colour) const;
    void SetExposure(float exposure) { m_exposure = exposure; }
    float GetExposure() const { return m_exposure; }
    void SetClearColour(const math::Vector4T<float>& colour) { m_clearColour = colour; }
    const math::Vector4T<float>& GetClearColour() const { return m_clearColour; }

    // The reflection pass only; the forward form adds the forward pass.
    void GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                const EffectManager& effects) override;
    void GatherForwardDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                       const EffectManager& effects);
    // Re-registers "SkyBoxMap" at a new size; whether targets exist.
    bool UpdateRenderTargets(MW7Core& core, unsigned width, unsigned height);
    shared_ptr<render::RenderTargets>& GetRenderTargets() { return m_renderTargets; }
    void DestroyRenderingResources();

    const shared_ptr<render::TextureCube>& GetCurrentMap() const { return m_currentMap; }
    const shared_ptr<render::TextureCube>& GetTargetMap() const { return m_targetMap; }
    const shared_ptr<Model>& GetCurrentModel() const { return m_currentModel; }
    const shared_ptr<Model>& GetTargetModel() const { return m_targetModel; }
    uint64_t GetTransitionStartTime() const { return m_transitionStartTime; }
    uint64_t GetTransitionEndTime() const { return m_transitionEndTime; }
    SkyBoxMaterial& GetMaterial() { return m_material; }

    static inline bool m_ShowSkyBox = true;
    // Read by the world: models (true) or cube maps for the sky.
    static inline bool m_UseModels = true;

private:
    void GatherDrawableElementsImpl(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                    const EffectManager& effects, bool forward);
    void UpdateForwardPassEffect(DrawableSortKey& sortKey, RenderPassEffect& passEffect, MW7Core& core,
                                 const EffectManager& effects, bool drawFirst, bool transitioning);
    // Chooses the sky shaders of a model's batches for the view's passes.
    void GatherSkyModel(MW7Core& core, const SceneViewData& view, const EffectManager& effects, Model& model,
                        bool forward);
    void UpdateSkyBatchForwardPassEffect(RenderPassEffect& passEffect, MW7Core& core, const EffectManager& effects,
                                         const GeometryBatchInstance& instance);
    void UpdateSkyBillboardBatchForwardPassEffect(RenderPassEffect& passEffect, MW7Core& core,
                                                  const EffectManager& effects, const BillboardBatchInstance& instance);
    void RebuildRenderOrders();

    uint64_t m_lastUpdateTime = 0;
    uint64_t m_transitionStartTime = 0;
    uint64_t m_transitionEndTime = 0;
    SkyBoxMaterial m_material;
    shared_ptr<render::TextureCube> m_currentMap;
    shared_ptr<render::TextureCube> m_targetMap;
    shared_ptr<Model> m_currentModel;
    shared_ptr<Model> m_targetModel;
    SkyModelRenderOrder m_currentModelRenderOrder;
    SkyModelRenderOrder m_targetModelRenderOrder;
    shared_ptr<render::RenderTargets> m_renderTargets;
    int m_pendingSkyID = SKYBOX_ID_UNINITIALISED;
    uint64_t m_pendingSkyTransitionTime = 0;
    float m_exposure = 0.0f;
    math::Vector4T<float> m_clearColour{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace tvk::graphics
