#include "quellmark/torvik3/dash3d/render/heptar_model_lit_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "core/assert.h"
#include "logger/logger.h"
#include "math/matrix/matrix33.h"
#include "math/matrix/projection.h"
#include "quellmark/quellrendercore/heptar_camera.h"
#include "quellmark/torvik3/dash3d/heptar/model_heptar.h"
#include "quellmark/torvik3/dash3d/heptar/model_submission_heptar.h"
#include "quellmark/torvik3/dash3d/model/model_source.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/render/point_light_source.h"
#include "quellmark/torvik3/dash3d/world/tile_highlight_generator.h"

namespace tvk::quellmark::dash3d {

namespace {

// 2048ths of a turn to radians.
constexpr float kAngleToRadians = 0.0030679617f;
constexpr uint64_t kLow60 = (uint64_t(1) << 60) - 1;
constexpr uint64_t kTileHighlightKind = 0xD;

}  // namespace

HeptarModelLitRenderer::HeptarModelLitRenderer(RenderStateSource renderState)
    : m_renderState(std::move(renderState)) {}

HeptarModelLitRenderer::~HeptarModelLitRenderer() = default;

int64_t HeptarModelLitRenderer::GetModelKey(const ModelSource& source, long long typeCode, ModelTypecodeType kind) {
    uint64_t id = 0;
    if (source.GetUniqueID(id)) return int64_t(id & kLow60);
    return int64_t(uint64_t(kind) << 60 | (uint64_t(typeCode) & kLow60));
}

int64_t HeptarModelLitRenderer::GetTileHighlightKey(int level, int width, int depth, int x, int z) {
    return int64_t(kTileHighlightKind << 60 | (uint64_t(uint32_t(level)) & 0xFFF) << 48 |
                   (uint64_t(uint32_t(width)) & 0xFF) << 40 | (uint64_t(uint32_t(depth)) & 0xFF) << 32 |
                   (uint64_t(uint32_t(x)) & 0xFFFF) << 16 | (uint64_t(uint32_t(z)) & 0xFFFF));
}

const HeptarModelLitRenderer::ModelSubmission* HeptarModelLitRenderer::GetLastSubmission(int64_t key) const {
    const auto found = m_activeModels.find(key);
    return found == m_activeModels.end() ? nullptr : found->second.m_lastSubmission.get();
}

void HeptarModelLitRenderer::PushSubmission(shared_ptr<ModelSubmission> submission) {
    std::vector<shared_ptr<ModelSubmission>>& list = m_renderState().m_modelSubmissionsHeptar;
    if (list.size() >= RenderState::MAX_MODEL_SUBMISSIONS_HEPTAR) {
        // Dropped: the render side keeps what it had for this key. Logged
        // once until the list has room again.
        if (!m_submissionsFullLogged)
            LOG_WARN("HeptarModelLitRenderer: the render state holds %zu model submissions; later ones are dropped",
                     RenderState::MAX_MODEL_SUBMISSIONS_HEPTAR);
        m_submissionsFullLogged = true;
        return;
    }
    m_submissionsFullLogged = false;
    list.push_back(std::move(submission));
}

void HeptarModelLitRenderer::PushRemoval(int64_t key) {
    auto removal = tvk::make_shared<ModelSubmission>();
    removal->m_key = key;
    PushSubmission(std::move(removal));
}

void HeptarModelLitRenderer::ResetMap() {
    auto reset = tvk::make_shared<ModelSubmission>();
    reset->m_key = MAP_RESET_KEY;
    reset->m_yaw = 1;
    PushSubmission(std::move(reset));
    m_activeModels.clear();
}

void HeptarModelLitRenderer::OnBeginWorldRender(const world& scene) {
    MousePickingHelper::SetupPickingHelper(m_pickingHelper);
    m_worldCurrentlyRendering = &scene;
    m_lights.clear();
}

void HeptarModelLitRenderer::ResolveAndUpdateSubmission(ModelHeptarLit& model,
                                                        shared_ptr<ModelSubmission>& submission, int yaw,
                                                        int drawLevel, int x, int y, int z, long long typeCode,
                                                        int64_t key, const EntityHighlight& highlight) {
    const OperationBuffer& operations = model.GetCommon().GetOperationBuffer();
    const OperationBuffer* previous = submission ? &submission->m_operations : nullptr;
    const ResolvedModel& resolved = operations.Resolve(previous);
    TVK_ASSERT_MSG(resolved.GetModel() != nullptr, "model.GetModel() != nullptr");
    // The render thread only reads: the editable copy it uploads is made here.
    if (resolved.GetModel() != nullptr) resolved.GetUploadableModel();

    auto updated = tvk::make_shared<ModelSubmission>();
    updated->m_operations = operations;
    updated->m_model = resolved;
    TVK_ASSERT_MSG(updated->m_model.GetModel() != nullptr, "submission.m_model.GetModel() != nullptr");
    updated->m_dynamic = model.GetCommon().IsDynamic();
    updated->m_yaw = yaw;
    updated->m_drawLevel = drawLevel;
    updated->m_x = x;
    updated->m_y = y;
    updated->m_z = z;
    updated->m_typeCode = typeCode;
    updated->m_key = key;
    updated->m_highlight = highlight;
    // A sent record is never edited: the old one is replaced.
    submission = std::move(updated);
}

void HeptarModelLitRenderer::ResolveAndSendToRenderThread(ModelHeptarLit& model, ActiveModel& active, int yaw,
                                                          int drawLevel, int x, int y, int z, long long typeCode,
                                                          int64_t key, const EntityHighlight& highlight) {
    ResolveAndUpdateSubmission(model, active.m_lastSubmission, yaw, drawLevel, x, y, z, typeCode, key, highlight);
    PushSubmission(active.m_lastSubmission);
}

void HeptarModelLitRenderer::SubmitModel(ModelSource& source, int drawLevel, int level, int yaw, int x, int y, int z,
                                         long long typeCode, ModelTypecodeType kind,
                                         const EntityHighlight& highlight, int frameArg) {
    const int64_t key = GetModelKey(source, typeCode, kind);
    const auto [found, wasNew] = m_activeModels.try_emplace(key);
    ActiveModel& active = found->second;
    bool needsUpdate = wasNew;
    if (!wasNew && active.m_lastSubmission) {
        const ModelSubmission& last = *active.m_lastSubmission;
        const bool changed = highlight != last.m_highlight;
        bool moved = true;
        if (!last.m_dynamic && last.m_drawLevel == drawLevel && last.m_yaw == yaw && last.m_x == x && last.m_y == -y)
            moved = last.m_z != z;
        needsUpdate = changed || moved;
    }
    TVK_ASSERT_MSG(wasNew || active.m_frameStamp != m_curFrameStamp,
                   "The same modelsource (or typecode) was submitted multiple times in the same frame.");
    active.m_frameStamp = m_curFrameStamp;

    if (needsUpdate) {
        const shared_ptr<ModelLit> lit = source.GetTempModel(frameArg);
        if (lit) {
            TVK_ASSERT_MSG(lit->IsForHeptar(), "litPtr->IsForHeptar()");
            if (lit->IsForHeptar())
                ResolveAndSendToRenderThread(static_cast<ModelHeptarLit&>(*lit), active, yaw, drawLevel, x, -y, z,
                                             typeCode, key, highlight);
        }
    }

    if (!highlight.HasTileHighlight()) return;
    const int width = highlight.m_tileWidth, depth = highlight.m_tileLength;
    int tileX = x - width * 64, tileZ = z - depth * 64;
    if (highlight.SnapToGrid()) {
        // The area's south-west corner on the tile grid: the tile nearest to
        // where the centred area would start.
        tileX = ((tileX + 64) >> 7) << 7;
        tileZ = ((tileZ + 64) >> 7) << 7;
    }
    SubmitTileHighlight(tileX, tileZ, level, highlight);
}

void HeptarModelLitRenderer::SubmitTileHighlight(int x, int z, int level, const EntityHighlight& highlight) {
    if (!highlight.HasTileHighlight()) return;
    TVK_ASSERT_MSG(m_worldCurrentlyRendering, "m_worldCurrentlyRendering");
    if (m_worldCurrentlyRendering == nullptr) return;
    EntityHighlight drawn = highlight;
    drawn.TransferTileOptionsToModel();
    drawn.m_flags |= EntityHighlight::DRAWN_ALONE;
    const int width = highlight.m_tileWidth, depth = highlight.m_tileLength;
    const int64_t key = GetTileHighlightKey(level, width, depth, x, z);

    ActiveModel& active = m_activeModels[key];
    if (active.m_lastSubmission && active.m_lastSubmission->m_highlight == drawn) {
        active.m_frameStamp = m_curFrameStamp;
        return;
    }
    active.m_frameStamp = m_curFrameStamp;
    TileHighlightGenerator generator(math::Rect<int>(x, z, width * 128, depth * 128), level,
                                     *m_worldCurrentlyRendering);
    const shared_ptr<ModelLit>& model = generator.Generate();
    TVK_ASSERT_MSG(model && model->IsForHeptar(), "modelForHighlight->IsForHeptar()");
    if (!model || !model->IsForHeptar()) return;
    ResolveAndSendToRenderThread(static_cast<ModelHeptarLit&>(*model), active, 0, level, 0, 0, 0, 0, key, drawn);
}

void HeptarModelLitRenderer::SubmitLightSource(PointLightSource& source, int x, int y, int z, long long typeCode,
                                               int frameArg) {
    const shared_ptr<::tvk::graphics::PointLight> light = source.GetLight(frameArg);
    if (!light) return;
    uint64_t id = 0;
    if (source.GetUniqueID(id)) typeCode = (long long)id;
    LightSubmission submission;
    submission.m_light = *light;
    math::Vector3T<float> p = light->GetPosition() + math::Vector3T<float>(float(x), float(y), float(z));
    p.y = -p.y;
    submission.m_light.SetPosition(p);
    submission.m_typeCode = typeCode;
    auto& list = m_renderState().m_lightSubmissionsHeptar;
    if (list.size() >= RenderState::MAX_LIGHT_SUBMISSIONS_HEPTAR) return;
    list.push_back(submission);
    m_lights.push_back(submission);
}

HeptarModelLitRenderer::ActiveOverlay& HeptarModelLitRenderer::GetNextOverlay() {
    const size_t sent = m_renderState().m_overlaysHeptar.size();
    TVK_ASSERT_MSG(sent <= m_overlays.size(), "Overlays were sent to the render thread without being stored.");
    if (sent >= m_overlays.size()) {
        m_overlays.resize(sent + 1);
        return m_overlays.back();
    }
    return m_overlays[sent];
}

void HeptarModelLitRenderer::SubmitOverlayModel(ModelLit& model, int pitch, int yaw, math::Vector3T<int> position,
                                                RenderState::OverlayViewportState& viewport) {
    TVK_ASSERT_MSG(model.IsForHeptar(), "Attempted to submit SD model to the MW7 renderer.");
    if (!model.IsForHeptar()) return;
    std::vector<RenderState::OverlayHeptar>& sent = m_renderState().m_overlaysHeptar;
    if (sent.size() >= RenderState::MAX_OVERLAYS_HEPTAR) {
        TVK_LOG_ONCE(logger::LOGLEVEL_WARN,
                     "HeptarModelLitRenderer: the render state holds %zu overlays; later ones are dropped",
                     RenderState::MAX_OVERLAYS_HEPTAR);
        return;
    }
    ActiveOverlay& overlay = GetNextOverlay();
    overlay.m_viewport = viewport;
    ResolveAndUpdateSubmission(static_cast<ModelHeptarLit&>(model), overlay.m_submission, yaw, 0, position.x,
                               -position.y, position.z, 0, 0, EntityHighlight());
    // The view's pitch turns the model about x before its own transform.
    const math::Matrix44T<float> pitchTurn(math::Matrix33RotationX(float(pitch) * kAngleToRadians),
                                           math::Vector3T<float>(0.0f, 0.0f, 0.0f));
    ResolvedModel& resolved = overlay.m_submission->m_model;
    resolved.SetLocalTransform(pitchTurn * resolved.GetLocalTransform());
    sent.push_back({overlay.m_submission, overlay.m_viewport});
    overlay.m_frameStamp = m_curFrameStamp;
}

void HeptarModelLitRenderer::DeleteUnusedOverlays() {
    const auto unused = std::find_if(m_overlays.begin(), m_overlays.end(),
                                     [this](const ActiveOverlay& o) { return o.m_frameStamp != m_curFrameStamp; });
    m_overlays.erase(unused, m_overlays.end());
}

void HeptarModelLitRenderer::OnEndWorldRender() {
    DeleteUnusedOverlays();
    for (auto it = m_activeModels.begin(); it != m_activeModels.end();) {
        if (it->second.m_frameStamp == m_curFrameStamp) {
            ++it;
            continue;
        }
        PushRemoval(it->first);
        it = m_activeModels.erase(it);
    }
    m_worldCurrentlyRendering = nullptr;
    ++m_curFrameStamp;
}

math::Matrix44T<float> HeptarModelLitRenderer::CreateViewMatrix(const math::Vector3T<int>& cameraPosition,
                                                                const math::Vector2T<int>& cameraAngles) {
    return HeptarViewMatrix(cameraPosition, cameraAngles);
}

double HeptarModelLitRenderer::FieldOfViewForZoom(double zoom) { return HeptarFieldOfViewForZoom(zoom); }

math::Matrix44T<float> HeptarModelLitRenderer::CreateProjectionMatrix(double zoom, double aspect) {
    return HeptarProjectionMatrix(zoom, aspect);
}

}  // namespace tvk::quellmark::dash3d
