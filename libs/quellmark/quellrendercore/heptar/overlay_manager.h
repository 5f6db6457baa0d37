#pragma once
// The interface model views of the version-7 path: one model overlay per
// entry of the frame's overlay list, each drawn after the scene view into
// its own window rectangle with the forward lighting pass, a projection
// that reproduces the classic perspective, no sky box texture and clamped
// atlas sampling. Index i of the list always maps to overlay i, so an
// overlay keeps its finished model while its entry keeps the same source.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "graphics/marrow7/renderer/renderer.h"
#include "hal/render/context/render_context_state_cache.h"
#include "hal/render/state/sampler_state.h"
#include "math/matrix/matrix44.h"
#include "quellmark/quellrendercore/render_state.h"
#include "tvl/shared_ptr.h"


namespace tvk::graphics {
class EffectManager;
class GraphRoot;
class MW7Core;
class SceneViewData;
class TextureAtlas;
}  // namespace tvk::graphics

namespace tvk::quellmark::heptar {

class DynamicGeometry;

// While it lives every texture atlas of the core samples with the given
// state; each atlas it changed gets its own state back at the end (atlases
// made in between keep theirs).
class SamplerOverride {
public:
    SamplerOverride(::tvk::graphics::MW7Core& core, const render::SamplerState* state);
    ~SamplerOverride();
    SamplerOverride(const SamplerOverride&) = delete;
    SamplerOverride& operator=(const SamplerOverride&) = delete;

private:
    ::tvk::graphics::MW7Core& m_core;
    const render::SamplerState* m_samplerState;
    std::unordered_map<::tvk::graphics::TextureAtlas*, render::SamplerState> m_previous;
};

class OverlayManager {
public:
    struct ModelOverlay {
        // Empty while the entry has no model.
        shared_ptr<DynamicGeometry> m_geometry;
        RenderState::OverlayViewportState m_viewport;
    };
    using VisibilityTest = std::function<bool()>;

    explicit OverlayManager(::tvk::graphics::MW7Core& core);
    ~OverlayManager();
    OverlayManager(const OverlayManager&) = delete;
    OverlayManager& operator=(const OverlayManager&) = delete;

    void UpdateModels(const RenderState::OverlayHeptar* first, const RenderState::OverlayHeptar* last);
    void UpdateModel(ModelOverlay& overlay, const RenderState::OverlayHeptar& entry);
    // Row vectors: the classic perspective (x and y times 512 x scale over
    // depth), moved to the origin point, then the rectangle's orthographic
    // window with y up.
    static ::tvk::math::Matrix44T<float> CreateProjectionMatrix(const render::Viewport& viewport,
                                                         const RenderState::OverlayViewportState& state);
    // The window area overlay `state` draws into.
    static render::Viewport OverlayViewport(const render::Viewport& viewport,
                                            const RenderState::OverlayViewportState& state);
    void Render(uint32_t frame, int32_t unused, ::tvk::graphics::EffectManager& effects, const ::tvk::graphics::SceneViewData& view,
                const render::Viewport& viewport, const VisibilityTest& visibilityTest, ::tvk::graphics::GraphRoot* root);

    const std::vector<ModelOverlay>& GetOverlays() const { return m_overlays; }

private:
    ::tvk::graphics::MW7Core& m_mw7Core;
    ::tvk::graphics::Renderer m_renderer;
    std::vector<ModelOverlay> m_overlays;
};

}  // namespace tvk::quellmark::heptar
