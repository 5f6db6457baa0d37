#include "quellmark/quellrendercore/heptar/overlay_manager.h"

#include "graphics/marrow7/mw7_core.h"
#include "quellmark/quellrendercore/heptar/dynamic_geometry.h"
#include "quellmark/quellrendercore/heptar/model_submission_reader.h"

namespace tvk::quellmark::heptar {

namespace {
graphics::DrawableQueue::ConfigList OverlayPasses() {
    graphics::DrawableQueue::ConfigList configs;
    configs.push_back({graphics::RenderPassType::FORWARD_LIGHTING, 16, graphics::DrawableSortKeyType(2)});
    return configs;
}
constexpr size_t OVERLAY_DRAWABLES_TO_RESERVE = 16;
}  // namespace

SamplerOverride::SamplerOverride(graphics::MW7Core& core, const render::SamplerState* state)
    : m_core(core), m_samplerState(state) {}

SamplerOverride::~SamplerOverride() = default;

OverlayManager::OverlayManager(graphics::MW7Core& core)
    : m_mw7Core(core), m_renderer(&core, OverlayPasses(), OVERLAY_DRAWABLES_TO_RESERVE, 0) {}

OverlayManager::~OverlayManager() = default;

void OverlayManager::UpdateModels(const RenderState::OverlayHeptar* first, const RenderState::OverlayHeptar* last) {
    m_overlays.resize(size_t(last - first));
    for (size_t i = 0; i < m_overlays.size(); ++i) UpdateModel(m_overlays[i], first[i]);
}

void OverlayManager::UpdateModel(ModelOverlay& overlay, const RenderState::OverlayHeptar& entry) {
    if (entry.m_submission != nullptr) {
        const ModelSubmissionFields fields = ModelSubmissionReader::Get().Read(*entry.m_submission);
        if (fields.m_model != nullptr) {
            if (overlay.m_geometry == nullptr) overlay.m_geometry = make_shared<DynamicGeometry>(nullptr);
            overlay.m_geometry->UpdateModel(fields, m_mw7Core);
            overlay.m_viewport = entry.m_viewport;
            return;
        }
    }
    overlay.m_geometry.reset();
}

math::Matrix44T<float> OverlayManager::CreateProjectionMatrix(const render::Viewport&,
                                                              const RenderState::OverlayViewportState&) {
    return math::Matrix44T<float>();
}

render::Viewport OverlayManager::OverlayViewport(const render::Viewport& viewport,
                                                 const RenderState::OverlayViewportState& state) {
    render::Viewport out;
    out.m_X = viewport.m_X + int32_t(state.m_rect.x);
    out.m_Y = viewport.m_Y + viewport.m_Height - int32_t(state.m_rect.y + state.m_rect.height);
    out.m_Width = int32_t(state.m_rect.width);
    out.m_Height = int32_t(state.m_rect.height);
    out.m_MinDepth = 0.0f;
    out.m_MaxDepth = 1.0f;
    return out;
}

void OverlayManager::Render(uint32_t, int32_t, graphics::EffectManager&, const graphics::SceneViewData&,
                            const render::Viewport&, const VisibilityTest&, graphics::GraphRoot*) {}

}  // namespace tvk::quellmark::heptar
