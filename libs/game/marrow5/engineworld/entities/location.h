#pragma once
// One standalone placed location of the version-7 scene (a wall, a
// decoration, a roof piece, scenery). Its container makes it from map data
// or from a change request; the combined-location job makes one from a
// finished model for the pieces it does not merge. Built step by step on
// the logic thread: the type is fetched (a multi-location's variant picked
// from the player's variables), the node placed on the ground, the model
// fitted to the ground by the single-location job, then animated when the
// type or the server asks for it: an animated model plays the type's
// default animation and the override (the type's, or one the server asked
// for) on the fitted model, built for the type's untransformed model. It
// can be hidden and roof-removed, and raises the ground of what stands on
// it while it is shown. With its type it carries the type's particle
// effects, its background and random sounds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/assetbuilder/jobs/buildlocation/build_single_location.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/build_model.h"
#include "game/marrow5/engineworld/entities/location_interface.h"
#include "game/marrow5/scene/entities/components/visual/entity_highlight_state.h"
#include "game/marrow5/scene/loc_data.h"
#include "game/marrow5/types/loc_type.h"
#include "graphics/marrow7/model/model.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::graphics {
class ModularParticleSystem;
class ParticleManager;
class VFXAttachmentInfo;
}  // namespace tvk::graphics

namespace tvk {
class CaskResourceProvider;
}

namespace tvk::game {

struct AnimatedModelPair;
class AssetBuilder;
class ChangeLocationRequest;
class ConfigProvider;
class LocationAnimatedModel;
class LocationContainer;
class LocTypeCustomisation;
class PlayerVarDomain;
class RemoveRoof;

class Location final : public LocationInterface {
public:
    using Pool = MakeSharedPool<Location, 256>;
    using ModelRequest = BuildRequest<graphics::Model, BuildModelMain>;
    // How a location changes the ground height map when it is next built.
    enum HeightChangeType : int { HEIGHT_CHANGE_NONE = 0, HEIGHT_CHANGE_ADD = 1, HEIGHT_CHANGE_REMOVE = 2 };

    // Switches of every location.
    static bool m_ShowLocations;
    static bool m_enableFadeIn;
    static bool m_debugPrimitiveText;
    static bool m_debugPrimitiveTextOnMouseover;
    static bool m_debugPrimitiveAABBOnHighlight;
    // What list searches that find nothing hand out.
    static const shared_ptr<Location> NullLocation;

    // From map data.
    Location(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, int level, int id, const LocData& locData,
             bool mirror, bool secondary, int worldX, int worldZ, int containerX, int containerZ,
             int maxRemoveRoofLevel, int attachedWallWidth, bool isWDDBothOffsetMember);
    // From a change request: it replaces whatever stands there once its own
    // model is ready. Its remove-roof level is worked out by the build.
    Location(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, int level, int id, const LocData& locData,
             bool mirror, bool secondary, int worldX, int worldZ, int containerX, int containerZ,
             const shared_ptr<ChangeLocationRequest>& request,
             const shared_ptr<LocTypeCustomisation>& customisation);
    // From a finished model. Nothing is in the height map for it yet: the
    // pending change adds it at the first build.
    Location(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, int level, int id, const LocData& locData,
             bool mirror, bool secondary, int worldX, int worldZ, int containerX, int containerZ,
             const shared_ptr<graphics::Model>& model);
    ~Location() override;

    int GetID() const override { return m_id; }
    bool IsAnimatable() const override { return true; }
    // Kept until the next build of the animated model plays it.
    void RequestOverrideAnimation(int seqID, int seqDelay, unsigned sourceLogicTick,
                                  unsigned sourceServerCycle) override;
    const shared_ptr<LocType>& GetLocationType() const override { return m_locType; }
    const shared_ptr<LocType>& GetParentLocationType() const override { return m_parentType; }
    LocShape GetShape() const override { return m_locData.GetShape(); }
    Rotation90 GetRotation90() const override { return m_locData.GetRot(); }
    math::RotTransScale GetTransform() const override { return m_locData.GetTransform(); }
    int GetLocationLength() const override;
    int GetLocationWidth() const override;
    int GetAttachedWallWidth() const override { return m_attachedWallWidth; }

    void SetPlayerVarDomain(PlayerVarDomain* domain, ConfigProvider* config) {
        m_playerVarDomain = domain;
        m_configProvider = config;
    }

    // One step of building, on the logic thread; true once the location is
    // complete at its target level. Called again while it answers false.
    bool Build(graphics::MW7Core& core, CaskResourceProvider* resources, ConfigProvider& config,
               AssetBuilder& builder, unsigned tick, PlayerVarDomain* vars);
    // Each logic tick: follows the multi-location variant, the animations,
    // the sounds.
    void MainLogic(graphics::MW7Core& core, unsigned tick, const math::Matrix44T<float>& parent) override;
    void AddPickableEntity(WorldBase& world, const math::Matrix44T<float>& worldMatrix) override;

    // Drawing, picking and highlighting (location_drawing.cpp). A location
    // draws once its model (or animated model) is ready, in the views its
    // shape and type belong to, unless its roof is removed there.
    bool CanRender() const override;
    bool FilterRenderPasses(const graphics::SceneViewData& view) const;
    bool IsLocationRoofRemoved(const graphics::SceneViewData& view) const;
    // Roof removal that names tiles: the location's own tile, or for a
    // centre piece larger than a tile any tile it covers.
    bool IsLocationRoofRemovedSelective(const RemoveRoof& roofs, const WorldBase& world) const;
    // Roof removal by level: every tile the location covers must be seen
    // from level 0 only for it to stay.
    bool IsLocationRoofRemovedNonSelective(const graphics::SceneViewData& view, const WorldBase& world) const;
    void GatherDrawableElements(graphics::DrawableQueue& queue, graphics::MW7Core& core,
                                const math::Matrix44T<float>& world, const graphics::SceneViewData& view,
                                const graphics::EffectManager& effects) override;
    // The developer display: the box while highlighted, and a label of the
    // location's tile, types, shape and placement in the forward view,
    // through the default debug collector.
    void DebugPrimitiveOutput(const graphics::SceneViewData& view) const;
    // The label's text.
    std::string DebugText() const;
    bool UsesTrianglePicking() const override;
    bool UsesFastPickingTests() const override;
    bool PickTest(graphics::PickingHelper& helper) override;
    // 8 is none: a type without options highlights only after an
    // interaction (then as 5).
    static constexpr int HIGHLIGHT_TYPE_NONE = 8;
    static constexpr int HIGHLIGHT_TYPE_LOCATION = 5;
    int GetHighlightType() const;
    void UpdateHighlighting(unsigned logicTick);
    void NotifyPickable(unsigned tick, bool visibleNow, float distanceSquared) override;
    void NotifyInteracted(unsigned tick) override { m_highlightState.NotifyInteracted(tick); }
    void NotifyMouseover(unsigned tick) override { m_highlightState.NotifyVisible(tick); }
    EntityHighlightState& GetHighlightState() { return m_highlightState; }
    const EntityHighlightState& GetHighlightState() const { return m_highlightState; }
    // The variant of a multi-location shown now; null otherwise.
    const shared_ptr<LocType>& GetCurrentVariant() const { return m_currentVariant; }

    // Visibility without a rebuild. The ground under it drops when it stops
    // being shown (hidden or roof-removed, whichever comes first) and rises
    // again only when it is neither.
    void Hide();
    void Unhide();
    void ActivateRoofRemove();
    void DeactivateRoofRemove();
    bool IsHidden() const { return m_hidden; }
    bool IsRoofRemoved() const { return m_roofRemoved; }
    bool IsShown() const { return !m_hidden && !m_roofRemoved; }

    bool IsStillBuilding() const;
    int GetParentTypeID() const;
    void SetMultiLocState(int index);
    void IncrementMultiLocIndex();
    void ClearAnimationState();
    void BlockFadeIn() { m_fadeBlocked = true; }
    bool IsFadeInBlocked() const { return m_fadeBlocked; }
    // Applies a change of the ground raise: false while it cannot be told
    // yet (no type, model still building, no world).
    bool UpdateHeightMap(HeightChangeType change);

    // The animations it plays: the type's single default one (else the
    // parent's), and the override asked for, else the type's, else the
    // parent's; -1 for none.
    int GetDefaultAnimation() const;
    int GetOverrideAnimation() const;
    int GetPendingOverrideSeqID() const { return m_pendingOverrideSeqID; }
    bool IsOnFlatGround() const { return m_onFlatGround; }
    const shared_ptr<ChangeLocationRequest>& GetChangeRequest() const { return m_changeRequest; }
    const shared_ptr<ChangeLocationRequest>& GetHideRequest() const { return m_hideRequest; }
    const shared_ptr<LocTypeCustomisation>& GetCustomisation() const { return m_customisation; }
    bool HasLocalTransform() const { return m_localTransformValid; }
    const math::Matrix44T<float>& GetLocalTransform() const { return m_localTransform; }
    const math::Matrix44T<float>& GetWorldTransform() const { return m_worldTransform; }
    const ModelRequest& GetOriginalModel() const { return m_originalModel; }
    // Present while the location needs animating.
    LocationAnimatedModel* GetAnimatedModel() const { return m_animatedModel.get(); }

    // What the animated model asks of its location. A finished override
    // that is the location's own starts again; a one-off from the server
    // hands over to the location's own, tweened from its last frame.
    // False when the location has no override to play.
    bool RepeatLastOverrideAnimationFrameWhenFinished(int seqID);
    // The fitted model to show and the untransformed one the animation is
    // built for; false while there is no fitted model.
    bool GetDefaultModels(AnimatedModelPair& pair, int seqID) const;
    bool GetOverrideModels(AnimatedModelPair& pair, int seqID) const;

    void SetAttachedWallWidth(int width) { m_attachedWallWidth = width; }
    bool IsWDDBothOffsetMember() const { return m_isWDDBothOffsetMember; }
    void SetIsWDDBothOffsetMember(bool member) { m_isWDDBothOffsetMember = member; }
    void SetBuiltGridSize(int width, int length) {
        m_builtGridWidth = width;
        m_builtGridLength = length;
    }
    int GetBuiltGridWidth() const { return m_builtGridWidth; }
    int GetBuiltGridLength() const { return m_builtGridLength; }
    uint8_t GetLocationLOD() const { return m_locationLOD; }
    void SetLocationLOD(uint8_t lod) { m_locationLOD = lod; }

    const LocData& GetLocData() const { return m_locData; }
    bool IsMirrored() const { return m_mirror; }
    bool IsSecondary() const { return m_secondary; }
    int GetServerX() const { return m_worldX; }
    int GetServerZ() const { return m_worldZ; }
    int GetContainerX() const { return m_containerX; }
    int GetContainerZ() const { return m_containerZ; }
    int GetHeight() const { return m_height; }
    HeightChangeType GetPendingHeightChange() const { return m_pendingHeightChange; }
    int GetAppliedHeightChange() const { return m_appliedHeightChange; }
    const ModelRequest& GetModel() const { return m_model; }

    // One running effect: the system, where it is attached, and the index
    // of the type's effect record it was made from.
    struct VFXData {
        shared_ptr<graphics::ModularParticleSystem> m_system;
        shared_ptr<graphics::VFXAttachmentInfo> m_attachment;
        size_t m_rawIndex = 0;
    };

    // The type the location shows now; its sounds and effects follow it.
    void SetLocType(const shared_ptr<LocType>& type) { m_locType = type; }
    const shared_ptr<LocType>& GetLocType() const { return m_locType; }

    // After a completed build: one effect for each of the type's records
    // that the particle manager makes a system for. Nothing while effects
    // are already there.
    void BuildVFX(graphics::MW7Core& core);
    void BuildVFX(graphics::ParticleManager& particles);
    const std::vector<VFXData>& GetVFX() const { return m_vfx; }
    // Each drawn view: every attachment follows the location's world matrix
    // by its own record, and every system's drawable joins the queue.
    void UpdateVFXAttachments();
    void GatherVFXDrawables(graphics::DrawableQueue& queue, graphics::MW7Core& core,
                            const graphics::SceneViewData& view, const graphics::EffectManager& effects);

    // Each tick: starts the type's background sound when it is not playing,
    // stops it when the type has none, suspends an instance gone quiet.
    bool UpdateAudio() override;
    // Each tick with the ticks since the last: a random sound of the type's
    // list once the countdown has run out and no random sound still plays.
    void UpdateRandomSounds(unsigned ticksElapsed);
    int GetRandomSoundCountdown() const { return m_randomSoundCountdown; }

    // Back to the unbuilt state: the ground raise taken away, effects,
    // models, variant and animations dropped. The parent type, position and
    // height stay for the next build.
    void Destruct() override;

private:
    // The placement every way of making a location shares.
    Location(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, int level, int id, const LocData& locData,
             bool mirror, bool secondary, int worldX, int worldZ, int containerX, int containerZ);

    bool BuildModel(graphics::MW7Core& core, AssetBuilder& builder, int fineX, int fineZ);
    bool NeedsAnimatedModel() const;
    bool BuildAnimatedModel(graphics::MW7Core& core, const ConfigProvider& config, AssetBuilder& builder);
    void BeginPlayingDefaultAnimation();
    // Only an override that is not the default one: that already plays.
    void BeginPlayingOverrideAnimation();
    // The animated model's frame count: the application's, else the tick.
    static uint32_t FrameCount(unsigned tick);
    void PlaceNode(int height);
    // The container whose node carries this location's node; null when
    // there is none.
    LocationContainer* GetParentContainer() const;
    // The predecessor goes (or is hidden) and the request is dropped.
    void ReplacePredecessor();
    void ReapplyHideRequest();
    void SetAtTargetLevel() { SetCurrentLOD(GetTargetLOD()); }
    // Forgets the running single-location build and its inputs.
    void ClearJobResources();
    int FadeTime() const { return (m_fadeBlocked || !m_enableFadeIn) ? 0 : 300; }
    void ChangeShown(bool wasShown);

    ConfigProvider* m_configProvider = nullptr;
    PlayerVarDomain* m_playerVarDomain = nullptr;
    int m_id;
    uint8_t m_locationLOD = 6;
    bool m_fadeBlocked = false;
    shared_ptr<LocType> m_parentType;
    shared_ptr<LocType> m_locType;
    LocType::MultiLocTypeCache m_multiLocCache;
    LocData m_locData;
    bool m_mirror;
    bool m_secondary;
    bool m_onFlatGround = false;
    shared_ptr<LocTypeCustomisation> m_customisation;
    int m_worldX, m_worldZ;
    int m_containerX, m_containerZ;
    int m_height = -1;
    int m_builtGridWidth = 1, m_builtGridLength = 1;
    int m_attachedWallWidth = -1;
    bool m_isWDDBothOffsetMember = false;
    bool m_hidden = false;
    bool m_roofRemoved = false;
    HeightChangeType m_pendingHeightChange = HEIGHT_CHANGE_ADD;
    int m_appliedHeightChange = HEIGHT_CHANGE_ADD;
    shared_ptr<LocType> m_currentVariant;
    int m_builtVariantID;
    shared_ptr<ChangeLocationRequest> m_changeRequest;
    shared_ptr<ChangeLocationRequest> m_hideRequest;
    math::Matrix44T<float> m_localTransform;
    bool m_localTransformValid = false;
    math::Matrix44T<float> m_worldTransform;
    bool m_worldTransformValid = false;
    ModelRequest m_model;
    ModelRequest m_typeModels;
    ModelRequest m_originalModel;
    shared_ptr<BuildSingleLocationMain> m_singleLocationJob;
    bool m_rebuildPending = false;
    std::unique_ptr<LocationAnimatedModel> m_animatedModel;
    // The latest logic tick seen, at which a finished override restarts.
    unsigned m_logicTick = 0;
    int m_pendingOverrideSeqID = -1;
    int m_pendingOverrideSeqDelay = 0;
    unsigned m_pendingOverrideSourceLogicTick = 0;
    unsigned m_pendingOverrideSourceServerCycle = 0;
    std::vector<VFXData> m_vfx;
    int m_randomSoundCountdown = 0;
    EntityHighlightState m_highlightState;
};

}  // namespace tvk::game
