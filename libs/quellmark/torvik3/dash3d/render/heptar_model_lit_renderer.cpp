/*
 * Turns one frame's scene calls into records for the render state and works out what the mouse
 * touches on the way. SubmitModel compares a call with the record kept under its key, then either
 * sends the model alone or places a copy in a zone batch. Frame stamps tie the steps together:
 * what was submitted carries the current stamp, and OnEndWorldRender treats an older stamp as
 * gone. Its order matters: stale models leave first, then the batches they changed are rebuilt,
 * then the batches are picked, and the stamp advances last.
 */
#include "quellmark/torvik3/dash3d/render/heptar_model_lit_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <utility>

#include "core/assert.h"
#include "logger/logger.h"
#include "graphics/marrow7/model/model.h"
#include "hal/thread/thread_pool.h"
#include "math/matrix/matrix33.h"
#include "math/matrix/projection.h"
#include "quellmark/quellrendercore/heptar_camera.h"
#include "quellmark/torvik3/dash3d/heptar/model_heptar.h"
#include "quellmark/torvik3/dash3d/heptar/model_submission_heptar.h"
#include "quellmark/torvik3/dash3d/heptar/operation.h"
#include "quellmark/torvik3/dash3d/heptar/pose_state_heptar.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/render/model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/texture/texture.h"
#include "quellmark/torvik3/dash3d/texture/texture_provider.h"
#include "quellmark/torvik3/dash3d/model/model_source.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/render/point_light_source.h"
#include "quellmark/torvik3/dash3d/world/tile_highlight_generator.h"

namespace tvk::quellmark::dash3d {

namespace {

// 2048ths of a turn to radians.
constexpr float kAngleToRadians = 0.0030679617f;
// Keys hold their kind in the top four bits and the payload in the 60 below, so the kinds cannot
// run into each other. The kinds 0xC and 0xD make negative int64_t keys, but neither equals
// MAP_RESET_KEY, whose top four bits are 0xF.
constexpr uint64_t kLow60 = (uint64_t(1) << 60) - 1;
constexpr uint64_t kTileHighlightKind = 0xD;
constexpr uint64_t kStaticBatchKind = 0xC;

// Taken from the steady clock, so only the difference of two readings means anything, and changes
// of the wall clock do not disturb it.
int64_t NowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// An engine-space box (y up) as the mouse ray test takes it, widened so that
// thin models can still be found.
ModelLit::AABB PickingBox(const math::AABB& box, bool pickByBox) {
    // The ray test works in whole units and the casts cut toward zero: a box from 10 to 13 on one
    // axis has centre 11.5 and half extent 1.5, which become 11 and 1.
    const math::Vector3T<float> centre = box.GetCentrePos();
    const math::Vector3T<float> half = (box.GetMax() - box.GetMin()) * 0.5f;
    ModelLit::AABB out(math::Vector3T<int>(int(centre.x), int(centre.y), int(centre.z)),
                       math::Vector3T<int>(int(half.x), int(half.y), int(half.z)));
    MousePickingHelper::AdjustAABBRadiiForPicking(out.m_halfExtents.x, out.m_halfExtents.z, pickByBox);
    return out;
}

// The engine model's box moved by the resolution's local transform.
math::AABB PlacedBox(const ResolvedModel& resolved) {
    ::tvk::graphics::Model& model = *resolved.GetModel();
    // The box is worked out on first need and then stays with the engine model. The transform
    // below goes to a local copy, so the stored box remains in model space for the next caller. An
    // invalid box is returned as it is, and the callers have to test for that; they also have to
    // make sure that the model is not null.
    if (!model.GetAABB().IsValid()) model.UpdateAABB();
    math::AABB box = model.GetAABB();
    if (box.IsValid()) box.Transform(resolved.GetLocalTransform());
    return box;
}

}  // namespace

// The members of a batch after the first, which the combined model starts
// from; each computes its bounds before it is appended.
class HeptarModelLitRenderer::StaticBatchAppendList final : public ModelAppendList {
public:
    // Walks the map from begin(), as RebuildStaticBatch does when it takes the first member for
    // the base, so the base is not appended to itself. The map must not change between the two.
    // The list holds plain pointers: the batch owns the members and has to outlive it.
    explicit StaticBatchAppendList(const ActiveStaticBatch& batch) {
        m_members.reserve(batch.m_members.size());
        bool first = true;
        for (const auto& [key, member] : batch.m_members) {
            if (first) {
                first = false;
                continue;
            }
            member->CalcBoundingCylinder();
            m_members.push_back(member.get());
        }
    }
    size_t Count() const override { return m_members.size(); }
    const ModelLit* GetBaseModel(size_t index) const override { return m_members[index]; }
    const ModelLit* GetTempModel(size_t index) const override { return m_members[index]; }

private:
    std::vector<const ModelHeptarLit*> m_members;
};

// The function is kept rather than the state it returns, and is called again at each use, because
// the state being written changes with the frame hand-over. A reference to it must not be stored
// across frames.
HeptarModelLitRenderer::HeptarModelLitRenderer(RenderStateSource renderState)
    : m_renderState(std::move(renderState)) {}

HeptarModelLitRenderer::~HeptarModelLitRenderer() = default;

// A source's own id wins over the type code, so such a model keeps its record even if its type
// code changes. The id is cut to 60 bits, which leaves the top four at 0; ids that differ only in
// those top bits would share a key.
int64_t HeptarModelLitRenderer::GetModelKey(const ModelSource& source, long long typeCode, ModelTypecodeType kind) {
    uint64_t id = 0;
    if (source.GetUniqueID(id)) return int64_t(id & kLow60);
    return int64_t(uint64_t(kind) << 60 | (uint64_t(typeCode) & kLow60));
}

// From the top the fields are kind 4 bits, level 12, width 8, depth 8, x 16 and z 16. Level 1, 2
// by 3 tiles at (256, 512) gives 0xD001020301000200. The casts through uint32_t and the masks keep
// the sign bits of a negative value out of the fields above it.
int64_t HeptarModelLitRenderer::GetTileHighlightKey(int level, int width, int depth, int x, int z) {
    return int64_t(kTileHighlightKind << 60 | (uint64_t(uint32_t(level)) & 0xFFF) << 48 |
                   (uint64_t(uint32_t(width)) & 0xFF) << 40 | (uint64_t(uint32_t(depth)) & 0xFF) << 32 |
                   (uint64_t(uint32_t(x)) & 0xFFFF) << 16 | (uint64_t(uint32_t(z)) & 0xFFFF));
}

// The shift by 10 rounds down to the zone. On drawLevel 1, x 3000 and z 5000 fall in zone (2, 4),
// which gives 0xC000000100040002. The kind bits make sure that a batch key is never 0, so 0 can
// stand for no batch in m_staticBatchId.
int64_t HeptarModelLitRenderer::GetStaticBatchKey(int drawLevel, int x, int z) {
    return int64_t(kStaticBatchKind << 60 | (uint64_t(uint32_t(drawLevel)) & 0xFFFFFFF) << 32 |
                   (uint64_t(uint32_t(z >> 10)) & 0xFFFF) << 16 | (uint64_t(uint32_t(x >> 10)) & 0xFFFF));
}

// The pointer is borrowed from the active record. Submitting the key again can replace that record
// and the end of the frame can drop it, so callers should not keep the pointer.
const HeptarModelLitRenderer::ModelSubmission* HeptarModelLitRenderer::GetLastSubmission(int64_t key) const {
    const auto found = m_activeModels.find(key);
    return found == m_activeModels.end() ? nullptr : found->second.m_lastSubmission.get();
}

int64_t HeptarModelLitRenderer::GetStaticBatchId(int64_t key) const {
    const auto found = m_activeModels.find(key);
    return found == m_activeModels.end() ? 0 : found->second.m_staticBatchId;
}

size_t HeptarModelLitRenderer::GetStaticBatchMemberCount(int64_t batchId) const {
    const auto found = m_staticBatches.find(batchId);
    return found == m_staticBatches.end() ? 0 : found->second.m_members.size();
}

const HeptarModelLitRenderer::ModelSubmission* HeptarModelLitRenderer::GetStaticBatchSubmission(
    int64_t batchId) const {
    const auto found = m_staticBatches.find(batchId);
    return found == m_staticBatches.end() ? nullptr : found->second.m_submission.get();
}

// All model records, removals and map resets go through here and so count against the same limit.
// The caller may keep its own reference to the record, which is why a record must not be edited
// once it has been pushed.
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
    // Reached only when there was room, so the next time the list fills up a new warning is
    // logged.
    m_submissionsFullLogged = false;
    list.push_back(std::move(submission));
}

// The record carries the key and nothing else: its resolved model stays empty, which sets it apart
// from a record made by ResolveAndUpdateSubmission.
void HeptarModelLitRenderer::PushRemoval(int64_t key) {
    auto removal = tvk::make_shared<ModelSubmission>();
    removal->m_key = key;
    PushSubmission(std::move(removal));
}

// One record under the reserved key stands for the removal of all models, so no removal is pushed
// per key. Batches are cleared together with the models, since a model's m_staticBatchId refers to
// them. The frame stamp runs on.
void HeptarModelLitRenderer::ResetMap() {
    auto reset = tvk::make_shared<ModelSubmission>();
    reset->m_key = MAP_RESET_KEY;
    reset->m_yaw = 1;
    PushSubmission(std::move(reset));
    m_activeModels.clear();
    m_staticBatches.clear();
}

void HeptarModelLitRenderer::DestroyResources() {
    // The cache is cleared on the record itself before the reference is let go, because the render
    // state's list may share the record and would keep it, cache included, alive after the reset.
    auto drop = [](shared_ptr<ModelSubmission>& submission) {
        if (!submission) return;
        submission->m_operations.ClearCache();
        submission.reset();
    };
    for (auto& [key, active] : m_activeModels) drop(active.m_lastSubmission);
    for (auto& [id, batch] : m_staticBatches) drop(batch.m_submission);
    m_renderState().m_modelSubmissionsHeptar.clear();
    m_activeModels.clear();
    m_staticBatches.clear();
}

// Has to come before the frame's submissions: the picking helper must be set up for the mouse
// before models are tested as they arrive, and SubmitTileHighlight needs the world. The world is
// only borrowed, and OnEndWorldRender lets go of the pointer.
void HeptarModelLitRenderer::OnBeginWorldRender(const world& scene) {
    m_frameStartNanos = NowNanos();
    MousePickingHelper::SetupPickingHelper(m_pickingHelper);
    m_worldCurrentlyRendering = &scene;
    m_lights.clear();
}

void HeptarModelLitRenderer::ResolveAndUpdateSubmission(ModelHeptarLit& model,
                                                        shared_ptr<ModelSubmission>& submission, int yaw,
                                                        int drawLevel, int x, int y, int z, long long typeCode,
                                                        int64_t key, const EntityHighlight& highlight) {
    const OperationBuffer& operations = model.GetCommon().GetOperationBuffer();
    // Points into the old record, so that record has to live until Resolve is done. This is why
    // submission is replaced only in the last step. A null pointer means there is nothing to reuse
    // and all steps are resolved afresh.
    const OperationBuffer* previous = submission ? &submission->m_operations : nullptr;
    const ResolvedModel& resolved = operations.Resolve(previous);
    TVK_ASSERT_MSG(resolved.GetModel() != nullptr, "model.GetModel() != nullptr");
    // The render thread only reads: the editable copy it uploads is made
    // here, and the first time, the sprites its textures are made of go too.
    if (resolved.GetModel() != nullptr && !resolved.TryGetUploadableModel())
        UploadModelTextures(*resolved.GetUploadableModel());

    // Here y already grows upward, as callers negate it before the call. SubmitModel depends on
    // this when it compares the stored m_y with -y.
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

// After the call the caller's pointer and the render state's list share the same record. If the
// list was full the caller still holds the new record, and later change tests compare against it.
void HeptarModelLitRenderer::ResolveAndSendToRenderThread(ModelHeptarLit& model,
                                                          shared_ptr<ModelSubmission>& submission, int yaw,
                                                          int drawLevel, int x, int y, int z, long long typeCode,
                                                          int64_t key, const EntityHighlight& highlight) {
    ResolveAndUpdateSubmission(model, submission, yaw, drawLevel, x, y, z, typeCode, key, highlight);
    PushSubmission(submission);
}

void HeptarModelLitRenderer::UploadModelTextures(const ::tvk::graphics::Model& model) {
    const shared_ptr<TextureProvider>& textures = Pix3D::GetTextures();
    // Without a texture provider or a sprite cask there is nothing to look up, and the model is
    // sent without its sprites.
    if (!textures || m_sprites == nullptr) return;
    auto& sprites = m_renderState().m_textureDataHeptar;
    fixed_vector<int, 128> materials;
    for (const ::tvk::graphics::GeometryBatchInstancePtr& instance : model.GetBatchList()) {
        if (!instance) continue;
        materials.clear();
        instance->BuildMaterialIDListFromSource(materials);
        for (const int id : materials) {
            // An id of -1 names no material. Textures the provider does not return are passed over
            // too, so one gap does not stop the rest.
            if (id == -1) continue;
            const shared_ptr<Texture> texture = textures->GetTexture(id);
            if (!texture) continue;
            for (uint64_t i = 0; i < texture->m_spriteIds.size(); ++i) {
                const int32_t sprite = texture->m_spriteIds[i];
                // Models share sprites, so one that is already held is not read again. A sprite
                // whose file was not ready gets no entry below, and the next model that uses it
                // asks for it again.
                if (sprites.count(sprite) != 0) continue;
                torvik3::CaskPacketPtr file;
                const torvik3::CaskStatus e = m_sprites->GetFile(file, sprite);
                TVK_ASSERT_MSG(e == torvik3::StatusReady(), "e == DataStatus::READY");
                if (e == torvik3::StatusReady() && file) sprites.emplace(sprite, std::move(file));
            }
        }
    }
}

bool HeptarModelLitRenderer::TestStaticAabbMouseIntersection(const math::AABB& box, bool pickByBox) const {
    if (!MousePickingHelper::IsMousePickingEnabled() || !box.IsValid()) return false;
    const ModelLit::AABB picking = PickingBox(box, pickByBox);
    // The members of a batch were placed in the world before they were combined, so their boxes
    // are already in world position and the offset is 0. The distance test therefore takes the
    // box's own centre, where a model sent alone uses its submitted x and z.
    return MousePickingHelper::IsMouseIntersectingModelAABB(picking, 0, 0, 0, false) &&
           MousePickingHelper::IsAABBWithinMaxViewDistanceFromCamera(picking, picking.m_centre.x,
                                                                     picking.m_centre.z);
}

// Needs a record with a resolved model, which the dynamic path has just made. The records of
// static models without a highlight hold no model; those models are picked through their batch in
// TestStaticBatchMouseIntersection.
void HeptarModelLitRenderer::TestModelMouseIntersection(const ActiveModel& queued) {
    TVK_ASSERT_MSG(queued.m_lastSubmission && queued.m_lastSubmission->m_model.GetModel() != nullptr,
                   "queued.m_lastSubmission && (queued.m_lastSubmission->m_model.GetModel() != nullptr)");
    if (!queued.m_lastSubmission || queued.m_lastSubmission->m_model.GetModel() == nullptr) return;
    const ModelSubmission& submission = *queued.m_lastSubmission;
    // The cheap tests come first: type code, then box and distance, and only then the faces. A
    // model without an active type code could not be reported anyway, so its box is not even
    // worked out.
    if (!MousePickingHelper::IsMousePickingEnabled() ||
        !MousePickingHelper::IsActiveEntityTypecode(submission.m_typeCode))
        return;
    const math::AABB placed = PlacedBox(submission.m_model);
    if (!placed.IsValid()) return;
    const ModelLit::AABB box = PickingBox(placed, queued.m_pickByBox);
    // The ray and the box are both in the engine's space: the height as
    // stored, already turned upward.
    if (!MousePickingHelper::IsMouseIntersectingModelAABB(box, submission.m_x, submission.m_y, submission.m_z,
                                                          false) ||
        !MousePickingHelper::IsAABBWithinMaxViewDistanceFromCamera(box, submission.m_x, submission.m_z))
        return;
    if (queued.m_pickByBox) {
        MousePickingHelper::AddPickingEntity(submission.m_typeCode);
        return;
    }
    TestModelMouseIntersectionFine(submission.m_model, submission);
}

void HeptarModelLitRenderer::TestModelMouseIntersectionFine(const ResolvedModel& resolved,
                                                            const ModelSubmission& submission) {
    // A local reference, because an animated model is swapped for a clone below. Setting the pose
    // on the shared model would change it for its other holders as well.
    shared_ptr<::tvk::graphics::Model> model = resolved.GetModel();
    if (!model) return;
    if (resolved.GetAnimationState()) {
        // The faces where the pose puts them: a copy that shares the
        // geometry and draws from the pose.
        model = Operation::CloneModel(*model, ::tvk::graphics::ModelCopyType::SHARE);
        model->SetAnimationStateProvider(tvk::make_shared<PoseStateProviderHeptar>(resolved.GetAnimationState()));
        model->UpdateAnimation(ThreadPoolSingleton::Instance(), 0);
    }
    // The faces are tested where the model is drawn, using the yaw and position stored in the
    // record, with y already upward. The label -1 at the end lets all the faces count.
    const math::Matrix44T<float> world =
        resolved.GetWorldTransform(submission.m_yaw, submission.m_x, submission.m_y, submission.m_z);
    if (m_pickingHelper.PickTest(world, model->GetBatchList(), false, true, -1))
        MousePickingHelper::AddPickingEntity(submission.m_typeCode);
}

void HeptarModelLitRenderer::SubmitModel(ModelSource& source, int drawLevel, int level, int yaw, int x, int y, int z,
                                         long long typeCode, ModelTypecodeType kind,
                                         const EntityHighlight& highlight, int frameArg) {
    ++ModelLitRenderer_lastModelLitWorldRenderTotal;
    const int64_t key = GetModelKey(source, typeCode, kind);
    const auto [found, wasNew] = m_activeModels.try_emplace(key);
    ActiveModel& active = found->second;
    // With an earlier record, an update is due if the highlight or the place changed. A dynamic
    // model always counts as moved, since its pose can change while it stands still. A static
    // model that matches in layer, yaw and position is left alone, and its source is not even
    // asked for a model. highlightOnly is true just for a static model in the same place whose
    // highlight differs.
    bool needsUpdate = wasNew, highlightOnly = false;
    if (!wasNew && active.m_lastSubmission) {
        const ModelSubmission& last = *active.m_lastSubmission;
        const bool changed = highlight != last.m_highlight;
        bool moved = true;
        if (!last.m_dynamic && last.m_drawLevel == drawLevel && last.m_yaw == yaw && last.m_x == x && last.m_y == -y)
            moved = last.m_z != z;
        needsUpdate = changed || moved;
        highlightOnly = changed && !moved;
    }
    TVK_ASSERT_MSG(wasNew || active.m_frameStamp != m_curFrameStamp,
                   "The same modelsource (or typecode) was submitted multiple times in the same frame.");
    // Set even when nothing is sent. Without the new stamp OnEndWorldRender would take an
    // unchanged model for one that has left the scene and remove it.
    active.m_frameStamp = m_curFrameStamp;

    if (needsUpdate) {
        const shared_ptr<ModelLit> lit = source.GetTempModel(frameArg);
        if (lit) {
            ++ModelLitRenderer_lastModelLitUploadTotal;
            active.m_pickByBox = lit->m_isObjModel;
            TVK_ASSERT_MSG(lit->IsForHeptar(), "litPtr->IsForHeptar()");
            if (lit->IsForHeptar()) {
                ModelHeptarLit& model = static_cast<ModelHeptarLit&>(*lit);
                if (model.GetCommon().IsDynamic()) {
                    TVK_ASSERT_MSG(wasNew || active.m_staticBatchId == 0, "wasNew || active.m_staticBatchId == 0");
                    // A key that was static and now brings a dynamic model has to leave its zone;
                    // otherwise the combined model would go on drawing the old copy beside the new
                    // one.
                    if (active.m_staticBatchId != 0) LeaveStaticBatch(key, active);
                    // The record must exist before the picking test that follows, as that test
                    // reads the model, position and type code from it.
                    ResolveAndSendToRenderThread(model, active.m_lastSubmission, yaw, drawLevel, x, -y, z, typeCode,
                                                 key, highlight);
                    TestModelMouseIntersection(active);
                } else {
                    SubmitStaticModel(model, source, active, wasNew, highlightOnly, drawLevel, yaw, x, y, z,
                                      typeCode, key, highlight);
                }
            }
        }
    }

    // Runs whether or not the model was sent above, because the tile highlight has its own key and
    // needs its own stamp in this frame to survive the frame's end.
    if (!highlight.HasTileHighlight()) return;
    const int width = highlight.m_tileWidth, depth = highlight.m_tileLength;
    // The model stands at the centre of the area and a tile is 128 units wide, so the corner lies
    // 64 units per tile to the south-west. For x 1000 and a width of 2 this gives 872.
    int tileX = x - width * 64, tileZ = z - depth * 64;
    // Adding half a tile and then clearing the low seven bits rounds to the nearest multiple of
    // 128: 872 becomes 936, which is cut to 896. Negative corners also go to the nearest one, as
    // the shift rounds down: -100 becomes -36 and then -128.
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
    // The options are brought into their drawn form first, because that form is what the record
    // stores. Comparing the caller's highlight with the record would mix the two forms.
    EntityHighlight drawn = highlight;
    drawn.TransferTileOptionsToModel();
    drawn.m_flags |= EntityHighlight::DRAWN_ALONE;
    const int width = highlight.m_tileWidth, depth = highlight.m_tileLength;
    const int64_t key = GetTileHighlightKey(level, width, depth, x, z);

    // The key is made of level, size and corner alone, so two entities that highlight the same
    // area share one record. If their options differ, the later call replaces the earlier one.
    ActiveModel& active = m_activeModels[key];
    if (active.m_lastSubmission && active.m_lastSubmission->m_highlight == drawn) {
        active.m_frameStamp = m_curFrameStamp;
        return;
    }
    active.m_frameStamp = m_curFrameStamp;
    active.m_staticBatchId = 0;
    // The generator is given the area in world units, so the record goes out with yaw 0 and
    // position 0. Type code 0 is used and no picking test is made, so a highlight is not reported
    // as an entity.
    TileHighlightGenerator generator(math::Rect<int>(x, z, width * 128, depth * 128), level,
                                     *m_worldCurrentlyRendering);
    const shared_ptr<ModelLit>& model = generator.Generate();
    TVK_ASSERT_MSG(model && model->IsForHeptar(), "modelForHighlight->IsForHeptar()");
    if (!model || !model->IsForHeptar()) return;
    ResolveAndSendToRenderThread(static_cast<ModelHeptarLit&>(*model), active.m_lastSubmission, 0, level, 0, 0, 0, 0,
                                 key, drawn);
}

void HeptarModelLitRenderer::SubmitLightSource(PointLightSource& source, int x, int y, int z, long long typeCode,
                                               int frameArg) {
    const shared_ptr<::tvk::graphics::PointLight> light = source.GetLight(frameArg);
    if (!light) return;
    uint64_t id = 0;
    if (source.GetUniqueID(id)) typeCode = (long long)id;
    LightSubmission submission;
    submission.m_light = *light;
    // The light's own position and the scene's are added while y still grows downward, and the sum
    // is turned once. A light at -50 on a source at -200 gives -250, which is stored as 250.
    math::Vector3T<float> p = light->GetPosition() + math::Vector3T<float>(float(x), float(y), float(z));
    p.y = -p.y;
    submission.m_light.SetPosition(p);
    submission.m_typeCode = typeCode;
    auto& list = m_renderState().m_lightSubmissionsHeptar;
    // Returns before either list grows, so a light that was dropped for the render side does not
    // show up in GetLights either.
    if (list.size() >= RenderState::MAX_LIGHT_SUBMISSIONS_HEPTAR) return;
    list.push_back(submission);
    m_lights.push_back(submission);
}

HeptarModelLitRenderer::ActiveOverlay& HeptarModelLitRenderer::GetNextOverlay() {
    // The number of overlays already sent serves as the index of the next record, so it advances
    // only when the caller pushes. The first view of a frame takes record 0 again, provided the
    // render state's list starts out empty. The reference returned is good until the next call, as
    // a resize can move the records.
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
    // Checked before a record is fetched, so a dropped view neither adds a record nor marks one as
    // used.
    if (sent.size() >= RenderState::MAX_OVERLAYS_HEPTAR) {
        TVK_LOG_ONCE(logger::LOGLEVEL_WARN,
                     "HeptarModelLitRenderer: the render state holds %zu overlays; later ones are dropped",
                     RenderState::MAX_OVERLAYS_HEPTAR);
        return;
    }
    ActiveOverlay& overlay = GetNextOverlay();
    overlay.m_viewport = viewport;
    // Resolving against the record in the same slot reuses the steps of the view drawn there the
    // frame before. Overlays are told apart by their slot and not by a key, so key and type code
    // are 0.
    ResolveAndUpdateSubmission(static_cast<ModelHeptarLit&>(model), overlay.m_submission, yaw, 0, position.x,
                               -position.y, position.z, 0, 0, EntityHighlight());
    // The view's pitch turns the model about x before its own transform.
    const math::Matrix44T<float> pitchTurn(math::Matrix33RotationX(float(pitch) * kAngleToRadians),
                                           math::Vector3T<float>(0.0f, 0.0f, 0.0f));
    // The new record has not been pushed yet, so its transform may still be changed. After the
    // push_back below it would have to stay as it is. A pitch of 512 is a quarter turn, about
    // 1.571 radians.
    ResolvedModel& resolved = overlay.m_submission->m_model;
    resolved.SetLocalTransform(pitchTurn * resolved.GetLocalTransform());
    sent.push_back({overlay.m_submission, overlay.m_viewport});
    overlay.m_frameStamp = m_curFrameStamp;
}

void HeptarModelLitRenderer::DeleteUnusedOverlays() {
    // Records are handed out from the front, so the first one without the current stamp ends the
    // used part and all behind it can go. This has to run before the stamp advances, or no record
    // would match.
    const auto unused = std::find_if(m_overlays.begin(), m_overlays.end(),
                                     [this](const ActiveOverlay& o) { return o.m_frameStamp != m_curFrameStamp; });
    m_overlays.erase(unused, m_overlays.end());
}

void HeptarModelLitRenderer::OnEndWorldRender() {
    DeleteUnusedOverlays();
    // Models come before batches because a model that leaves marks its batch for rebuilding or
    // leaves it empty, and the second loop acts on both. The key is read for the removal and the
    // batch before the entry is erased.
    for (auto it = m_activeModels.begin(); it != m_activeModels.end();) {
        if (it->second.m_frameStamp == m_curFrameStamp) {
            ++it;
            continue;
        }
        PushRemoval(it->first);
        if (it->second.m_staticBatchId != 0) LeaveStaticBatch(it->first, it->second);
        it = m_activeModels.erase(it);
    }
    for (auto it = m_staticBatches.begin(); it != m_staticBatches.end();) {
        ActiveStaticBatch& batch = it->second;
        // Tested before the rebuild stamp: LeaveStaticBatch also stamps a batch that has just lost
        // its last member, and RebuildStaticBatch cannot work without a first member.
        if (batch.m_members.empty()) {
            PushRemoval(it->first);
            it = m_staticBatches.erase(it);
            continue;
        }
        // The rebuild goes first so that picking sees the combined model, and the member labels in
        // it, as they are after this frame's changes.
        if (batch.m_rebuildStamp == m_curFrameStamp) RebuildStaticBatch(it->first, batch);
        if (batch.m_pickable) TestStaticBatchMouseIntersection(batch);
        ++it;
    }
    m_worldCurrentlyRendering = nullptr;
    ModelLitRenderer_lastModelLitWorldRenderTotalNanos = NowNanos() - m_frameStartNanos;
    // Advanced only after the loops above have compared against the old value. Stamps start at 1,
    // which leaves 0 free to mean that no rebuild is asked for.
    ++m_curFrameStamp;
    ModelLitRenderer_lastCachedModelsTotal = ::tvk::graphics::Model::GetNumExtant();
}

void HeptarModelLitRenderer::SubmitStaticModel(ModelHeptarLit& lit, ModelSource& source, ActiveModel& active,
                                               bool wasNew, bool highlightOnly, int drawLevel, int yaw, int x, int y,
                                               int z, long long typeCode, int64_t key,
                                               const EntityHighlight& highlight) {
    const int64_t batchId = GetStaticBatchKey(drawLevel, x, z);
    // Its stand-alone copy on the render side goes: it is drawn in the zone now.
    if (!wasNew && active.m_staticBatchId == 0) PushRemoval(key);
    TVK_ASSERT_MSG(wasNew || active.m_staticBatchId == batchId || active.m_staticBatchId == 0,
                   "wasNew || active.m_staticBatchId == staticBatchID || active.m_staticBatchId == 0");
    // A model that moved to another zone leaves the old one, which would
    // otherwise keep drawing it where it was.
    if (active.m_staticBatchId != 0 && active.m_staticBatchId != batchId) LeaveStaticBatch(key, active);
    // Set before the batch is looked up; from here on LeaveStaticBatch finds the model's zone
    // through this id.
    active.m_staticBatchId = batchId;

    const auto [found, newBatch] = m_staticBatches.try_emplace(batchId);
    ActiveStaticBatch& batch = found->second;
    if (newBatch) batch.m_drawLevel = drawLevel;

    // The copy placed where the scene has it. A member that moved in its
    // zone is placed anew; a highlight alone keeps the copy it has.
    if (!highlightOnly || batch.m_members.count(key) == 0) {
        // The source's model is left as it is and a copy is placed instead. The turn comes before
        // the move, so that the model turns about its own origin and not about the world's. Here y
        // still grows downward, unlike in the records. Putting in a key that is already there
        // replaces the old copy, so a moved model is not drawn twice.
        shared_ptr<ModelHeptarLit> placed = lit.Copy();
        placed->RotateYAxis(yaw);
        placed->Translate(x, y, z);
        batch.m_members.insert_or_assign(key, std::move(placed));
    }

    // Gives a new model an empty record, so that its old highlight can be read below without a
    // null test.
    if (!active.m_lastSubmission) active.m_lastSubmission = tvk::make_shared<ModelSubmission>();
    if (highlight.HasModelHighlight()) {
        // Drawn once more by itself, highlighted, while its zone stays as it is.
        EntityHighlight alone = highlight;
        alone.m_flags |= EntityHighlight::DRAWN_ALONE;
        // Sends the model as the source gave it, with yaw and position in the record; the copy in
        // the batch has them in its geometry.
        ResolveAndSendToRenderThread(lit, active.m_lastSubmission, yaw, drawLevel, x, -y, z, typeCode, key, alone);
    } else {
        // The highlighted copy was sent under the model's own key, so it takes a removal of that
        // key to end it. The zone still contains the model and does not change.
        if (active.m_lastSubmission->m_highlight.HasModelHighlight()) PushRemoval(key);
        // Kept for the next frame's change tests only; never sent.
        auto record = tvk::make_shared<ModelSubmission>();
        record->m_yaw = yaw;
        record->m_drawLevel = drawLevel;
        record->m_x = x;
        record->m_y = -y;
        record->m_z = z;
        record->m_typeCode = typeCode;
        record->m_key = key;
        record->m_dynamic = false;
        record->m_highlight = highlight;
        active.m_lastSubmission = std::move(record);
    }

    // Only the stamp is set here, so many members can join or move in one frame and the zone is
    // still combined once, at the frame's end.
    if (!highlightOnly) batch.m_rebuildStamp = m_curFrameStamp;
    // Stays set for as long as the batch lives, even if that member leaves. This costs some tests
    // but reports nothing wrong, as the type code of each member is checked again when picking.
    if (MousePickingHelper::IsActiveEntityTypecode(typeCode)) batch.m_pickable = true;
    // The height is read from the bounds, so these have to be worked out first. The source gets it
    // from the unplaced model.
    lit.CalcBoundingCylinder();
    source.m_height = lit.m_height;
}

// Only the tie to the batch is cut; the active record stays and the caller decides what becomes of
// it. An emptied batch is not erased here but in OnEndWorldRender, which also sends its removal.
void HeptarModelLitRenderer::LeaveStaticBatch(int64_t key, ActiveModel& active) {
    const auto found = m_staticBatches.find(active.m_staticBatchId);
    active.m_staticBatchId = 0;
    if (found == m_staticBatches.end()) return;
    const size_t nRemoved = found->second.m_members.erase(key);
    TVK_ASSERT_MSG(nRemoved > 0, "nRemoved > 0");
    found->second.m_rebuildStamp = m_curFrameStamp;
}

void HeptarModelLitRenderer::RebuildStaticBatch(int64_t batchId, ActiveStaticBatch& batch) {
    batch.m_rebuildStamp = 0;
    const auto first = batch.m_members.begin();
    // The batch must have a member. The base is a copy, since appending to the first member itself
    // would put the whole zone into that member's model and its box, and the next rebuild would
    // start from there.
    batch.m_combined = first->second->Copy();
    batch.m_combined->CalcBoundingCylinder();
    TVK_ASSERT_MSG(batch.m_combined.get() != first->second.get(), "batch.m_combined.get() != iterModel->second.get()");
    const StaticBatchAppendList rest(batch);
    ModelAppender appender(batch.m_combined, rest);
    batch.m_combined = static_pointer_cast<ModelHeptarLit>(appender.Resolve());
    // With no old record to resolve against, the combined model is resolved from the start. Yaw
    // and position are 0 because the members were placed when they joined.
    batch.m_submission.reset();
    ResolveAndSendToRenderThread(*batch.m_combined, batch.m_submission, 0, batch.m_drawLevel, 0, 0, 0, 0, batchId,
                                 EntityHighlight());
    // The members' resolutions are in the combined model now; only their
    // boxes (kept apart from the cache) are read again.
    for (const auto& [key, member] : batch.m_members) member->GetCommon().GetOperationBuffer().ClearCache();
    batch.m_combined->GetCommon().GetOperationBuffer().ClearCache();
}

void HeptarModelLitRenderer::TestStaticBatchMouseIntersection(ActiveStaticBatch& batch) {
    if (!batch.m_submission || !batch.m_submission->m_model.GetModel()) return;
    const ResolvedModel& combined = batch.m_submission->m_model;
    // The box of the whole zone is tried first, so a mouse ray that misses the zone costs one test
    // and not one per member.
    if (!TestStaticAabbMouseIntersection(PlacedBox(combined), true)) return;
    int member = 0;
    for (const auto& [key, model] : batch.m_members) {
        // Counted before any member is skipped, because the number is the member's place in the
        // map and has to match the labels of the combined model. With three members of which the
        // second has no active type code, the third must still be tested with label 3.
        ++member;
        const auto active = m_activeModels.find(key);
        if (active == m_activeModels.end() || !active->second.m_lastSubmission) continue;
        const long long typeCode = active->second.m_lastSubmission->m_typeCode;
        if (!MousePickingHelper::IsActiveEntityTypecode(typeCode)) continue;
        // Object stacks need no face test: once their widened box is hit they are reported, and
        // the condition below does not reach PickTest.
        const bool pickByBox = active->second.m_pickByBox;
        if (!TestStaticAabbMouseIntersection(model->GetCommon().GetOperationBuffer().ResolveAABB(), pickByBox))
            continue;
        // Without the flag the member's own faces in the combined model
        // decide: the combination labels member n's batches with n. A lone
        // member is no combination: all the faces are its own.
        const int label = batch.m_members.size() == 1 ? -1 : member;
        if (pickByBox || m_pickingHelper.PickTest(combined.GetLocalTransform(), combined.GetModel()->GetBatchList(),
                                                  false, true, label))
            MousePickingHelper::AddPickingEntity(typeCode);
    }
}

math::Matrix44T<float> HeptarModelLitRenderer::CreateViewMatrix(const math::Vector3T<int>& cameraPosition,
                                                                const math::Vector2T<int>& cameraAngles) {
    return HeptarViewMatrix(cameraPosition, cameraAngles);
}

double HeptarModelLitRenderer::FieldOfView(double zoom, double viewHeight) {
    return HeptarFieldOfView(zoom, viewHeight);
}

math::Matrix44T<float> HeptarModelLitRenderer::CreateProjectionMatrix(double zoom, double viewWidth,
                                                                      double viewHeight) {
    return HeptarProjectionMatrix(zoom, viewWidth, viewHeight);
}

}  // namespace tvk::quellmark::dash3d
