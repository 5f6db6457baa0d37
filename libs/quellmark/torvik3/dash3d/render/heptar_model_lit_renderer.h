#pragma once
// The version-7 model renderer on the logic thread: the scene hands it every
// model, tile highlight and light of a frame, between OnBeginWorldRender and
// OnEndWorldRender. It keeps a record of what it has sent under each model's
// key and sends the render thread (through the logic thread's render state)
// only what is new or changed; what a frame did not submit is removed at its
// end. A key submitted twice in one frame is a contract failure.
//
// Dynamic models are sent one by one. Static models of one draw level and
// one 8 x 8 tile zone are merged into one combined model, rebuilt at the end
// of a frame in which a member joined, left or moved; a static model that is
// highlighted is sent once more by itself while the highlight lasts, so a
// highlight never rebuilds its zone. Picking is done here against what is
// submitted, by box and, unless the model is picked by its box alone, by
// its faces; the sprites the models' textures need go to the render state.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "graphics/marrow7/model/picking_helper.h"
#include "math/matrix/matrix44.h"
#include "math/volumes/aabb.h"
#include "math/vector/vector2.h"
#include "math/vector/vector3.h"
#include "quellmark/quellrendercore/heptar_model_renderer_resources.h"
#include "quellmark/quellrendercore/render_state.h"
#include "quellmark/torvik3/dash3d/render/model_typecode_type.h"
#include "quellmark/torvik3/dash3d/world/entity_highlight.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::graphics {
class Model;
}

namespace tvk::quellmark::torvik3 {
class Cask;
}

namespace tvk::quellmark::dash3d {

class ModelHeptarLit;
class ResolvedModel;
class ModelLit;
class ModelSource;
class PointLightSource;
class world;

class HeptarModelLitRenderer final : public HeptarModelRendererResources {
public:
    using ModelSubmission = RenderState::ModelSubmissionHeptar;
    using LightSubmission = RenderState::LightSubmissionHeptar;
    // The render state the logic thread is writing this frame (it changes at
    // every frame hand-over).
    using RenderStateSource = std::function<RenderState&()>;

    static constexpr int64_t MAP_RESET_KEY = -1;

    explicit HeptarModelLitRenderer(RenderStateSource renderState);
    virtual ~HeptarModelLitRenderer();
    HeptarModelLitRenderer(const HeptarModelLitRenderer&) = delete;
    HeptarModelLitRenderer& operator=(const HeptarModelLitRenderer&) = delete;

    // The render state this frame's submissions go to.
    RenderState& GetRenderState() const { return m_renderState(); }
    void SetSpritesCask(torvik3::Cask* sprites) { m_sprites = sprites; }
    torvik3::Cask* GetSpritesCask() const { return m_sprites; }
    // The render side drops every model of the old map; the record here goes.
    void ResetMap();
    void OnFinishRebuild() {}
    // The render resources go: every record made for the render side is
    // dropped with its resolution cache, and nothing is active any more.
    void DestroyResources() override;

    // One frame: begin, the models and their tile highlights, the lights, end.
    void OnBeginWorldRender(const world& scene);
    // x, y, z in fine world units, y growing downward; drawLevel is the
    // square's layer, level its level; frameArg goes to the source's model.
    void SubmitModel(ModelSource& source, int drawLevel, int level, int yaw, int x, int y, int z, long long typeCode,
                     ModelTypecodeType kind, const EntityHighlight& highlight, int frameArg);
    // The tile area of the highlight whose south-west corner is (x, z) fine.
    void SubmitTileHighlight(int x, int z, int level, const EntityHighlight& highlight);
    void SubmitLightSource(PointLightSource& source, int x, int y, int z, long long typeCode, int frameArg);
    void OnEndWorldRender();
    // One interface model view: the model at position (y down) in front of
    // the view's camera, turned by yaw and pitched about x, drawn in the
    // viewport. The records of a frame's views are reused the next frame.
    void SubmitOverlayModel(ModelLit& model, int pitch, int yaw, math::Vector3T<int> position,
                            RenderState::OverlayViewportState& viewport);

    // The version-7 camera matching the classic one: angles are (pitch, yaw)
    // in 2048ths of a turn, the position fine with y growing downward.
    static math::Matrix44T<float> CreateViewMatrix(const math::Vector3T<int>& cameraPosition,
                                                   const math::Vector2T<int>& cameraAngles);
    // The classic projection of a view viewWidth x viewHeight pixels drawn
    // with the classic zoom (the viewport-scaled one): the field of view
    // follows the view's height, the aspect its width over its height.
    static math::Matrix44T<float> CreateProjectionMatrix(double zoom, double viewWidth, double viewHeight);
    // The vertical field of view (radians) of a classic zoom over a view
    // viewHeight pixels high.
    static double FieldOfView(double zoom, double viewHeight);

    // Keys: a model source with an identity of its own is keyed by it (kind
    // 0), any other by its slot's kind over its type code.
    static int64_t GetModelKey(const ModelSource& source, long long typeCode, ModelTypecodeType kind);
    static int64_t GetTileHighlightKey(int level, int width, int depth, int x, int z);
    // The zone of 8 x 8 tiles (1024 fine units) at (x, z) fine on drawLevel.
    static int64_t GetStaticBatchKey(int drawLevel, int x, int z);

    int32_t GetCurrentFrameStamp() const { return m_curFrameStamp; }
    bool IsActive(int64_t key) const { return m_activeModels.count(key) != 0; }
    size_t GetActiveModelCount() const { return m_activeModels.size(); }
    // The last record made for a key; null when it is not active.
    const ModelSubmission* GetLastSubmission(int64_t key) const;
    // The zone batch a static model belongs to; 0 for none.
    int64_t GetStaticBatchId(int64_t key) const;
    size_t GetStaticBatchCount() const { return m_staticBatches.size(); }
    bool IsStaticBatchActive(int64_t batchId) const { return m_staticBatches.count(batchId) != 0; }
    size_t GetStaticBatchMemberCount(int64_t batchId) const;
    // The last record sent for a batch's combined model; null before its
    // first rebuild or when the batch is gone.
    const ModelSubmission* GetStaticBatchSubmission(int64_t batchId) const;
    const std::vector<LightSubmission>& GetLights() const { return m_lights; }
    size_t GetOverlayRecordCount() const { return m_overlays.size(); }
    bool IsWorldRendering() const { return m_worldCurrentlyRendering != nullptr; }
    // Set up for the mouse at the start of each frame.
    const ::tvk::graphics::PickingHelper& GetPickingHelper() const { return m_pickingHelper; }

private:
    struct ActiveModel {
        int64_t m_staticBatchId = 0;
        shared_ptr<ModelSubmission> m_lastSubmission;
        int32_t m_frameStamp = 0;
        // Picked by its box alone (an object stack's model).
        bool m_pickByBox = false;
    };
    struct ActiveStaticBatch {
        shared_ptr<ModelHeptarLit> m_combined;
        shared_ptr<ModelSubmission> m_submission;
        // A placed copy of each member's model, under its key.
        std::unordered_map<int64_t, shared_ptr<ModelHeptarLit>> m_members;
        // The current stamp when the combined model is to be rebuilt at the
        // end of this frame, else 0.
        int32_t m_rebuildStamp = 0;
        int32_t m_drawLevel = 0;
        // Some member has an active picking type code.
        bool m_pickable = false;
    };
    struct ActiveOverlay {
        shared_ptr<ModelSubmission> m_submission;
        RenderState::OverlayViewportState m_viewport;
        int32_t m_frameStamp = 0;
    };
    class StaticBatchAppendList;

    void SubmitStaticModel(ModelHeptarLit& lit, ModelSource& source, ActiveModel& active, bool wasNew,
                           bool highlightOnly, int drawLevel, int yaw, int x, int y, int z, long long typeCode,
                           int64_t key, const EntityHighlight& highlight);
    // The model leaves its batch, which is rebuilt at the frame's end.
    void LeaveStaticBatch(int64_t key, ActiveModel& active);
    // The end of a frame for one batch: rebuilt when asked, then picked.
    void RebuildStaticBatch(int64_t batchId, ActiveStaticBatch& batch);
    void TestStaticBatchMouseIntersection(ActiveStaticBatch& batch);
    // Sprites of the model's textures the render state does not hold yet.
    void UploadModelTextures(const ::tvk::graphics::Model& model);
    // Picking of a model sent by itself: box, then faces unless it is picked
    // by its box.
    void TestModelMouseIntersection(const ActiveModel& queued);
    void TestModelMouseIntersectionFine(const ResolvedModel& resolved, const ModelSubmission& submission);
    // The box (engine space, y up) widened for picking, against the mouse ray
    // and the view distance; false while picking is off.
    bool TestStaticAabbMouseIntersection(const math::AABB& box, bool pickByBox) const;

    // Replaces submission by a new record of the model resolved against it
    // (so unchanged steps are reused); nothing is sent.
    void ResolveAndUpdateSubmission(ModelHeptarLit& model, shared_ptr<ModelSubmission>& submission, int yaw,
                                    int drawLevel, int x, int y, int z, long long typeCode, int64_t key,
                                    const EntityHighlight& highlight);
    // The overlay record for the next view of this frame: the one at the
    // render state's count, or a new one.
    ActiveOverlay& GetNextOverlay();
    // The records past the last one used this frame go.
    void DeleteUnusedOverlays();

    // A new record of the model resolved against the key's last one (so
    // unchanged steps are reused), sent to the render state.
    void ResolveAndSendToRenderThread(ModelHeptarLit& model, shared_ptr<ModelSubmission>& submission, int yaw,
                                      int drawLevel, int x, int y, int z, long long typeCode, int64_t key,
                                      const EntityHighlight& highlight);
    void PushRemoval(int64_t key);
    void PushSubmission(shared_ptr<ModelSubmission> submission);

    RenderStateSource m_renderState;
    ::tvk::graphics::PickingHelper m_pickingHelper{true};
    torvik3::Cask* m_sprites = nullptr;
    const world* m_worldCurrentlyRendering = nullptr;
    std::unordered_map<int64_t, ActiveModel> m_activeModels;
    std::unordered_map<int64_t, ActiveStaticBatch> m_staticBatches;
    std::vector<ActiveOverlay> m_overlays;
    std::vector<LightSubmission> m_lights;
    int64_t m_frameStartNanos = 0;
    int32_t m_curFrameStamp = 1;
    bool m_submissionsFullLogged = false;
};

}  // namespace tvk::quellmark::dash3d
