#pragma once
// A character of the scene: an entity that walks its route, turns towards
// where it goes, and is drawn from an apparent position eased towards the
// logical one the game gives it, so that steps of the server's grid read as
// a walk. The kind (an NPC) supplies the body model and the appearance.
#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "game/marrow5/characters/link_constants.h"
#include "game/marrow5/animation/animated_model.h"
#include "game/marrow5/animation/mw5_animation_resource_manager.h"
#include "graphics/marrow7/animation/asm/animation_state_machine_descriptor.h"
#include "graphics/marrow7/animation/asm/animation_state_system.h"
#include "graphics/marrow7/animation/asm/variable_list.h"
#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/build_model.h"
#include "game/marrow5/animation/spot_animation.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/scene/entities/components/route/entity_route.h"
#include "game/marrow5/scene/entities/entity_chat_line.h"
#include "game/marrow5/scene/entities/facing_controller.h"
#include "game/marrow5/scene/entities/hitmarks_and_headbars.h"
#include "game/marrow5/scene/entity.h"
#include "game/marrow5/types/bas_type.h"
#include "game/marrow5/world/server_syncing.h"
#include "graphics/marrow7/sprites/hard_coded_sprites.h"
#include "game/shared/game_constants.h"
#include "math/easing/transitionable.h"
#include "tvl/fixed_vector.h"

namespace tvk::game {
class AssetBuilder;
class LinkMap;
class SceneManager;
}  // namespace tvk::game

namespace tvk {

using game::LinkConstants;

struct PathingEntityParams {
    game::AssetBuilder* assetBuilder = nullptr;
    const game::ConfigProvider* configProvider = nullptr;
    game::SceneManager* sceneManager = nullptr;
    graphics::MW7Core* mw7Core = nullptr;
    int32_t slotID = -1;
};

// What the world priority of a kind is computed from.
struct PathingEntityPriorityData {
    int32_t relation = 0;
    bool flagA = false;
    bool flagB = false;
};

class PathingEntity;

// One model set of a character: the latest finished build of its body and
// its own copy, sharing the built batches, which it animates.
struct PathingEntityModels {
    void Clear() {
        request.Clear();
        model.reset();
    }
    game::BuildRequest<graphics::Model, game::BuildModelMain> request;
    shared_ptr<graphics::Model> model;
};

// A spot animation waiting to become ready, or a timed removal of the
// active one of its slot once a synced cycle comes.
class PendingSpotAnimation {
public:
    PendingSpotAnimation() = default;
    explicit PendingSpotAnimation(SpotAnimation::Pool::unique_ptr spot) : m_spot(std::move(spot)) {}
    explicit PendingSpotAnimation(int cycle);
    PendingSpotAnimation(PendingSpotAnimation&& other) noexcept { swap(other); }
    PendingSpotAnimation& operator=(PendingSpotAnimation&& other) noexcept {
        swap(other);
        return *this;
    }
    void swap(PendingSpotAnimation& other) noexcept {
        std::swap(m_spot, other.m_spot);
        std::swap(m_sync, other.m_sync);
    }

    SpotAnimation::Pool::unique_ptr m_spot;
    std::unique_ptr<game::ServerSyncingUser> m_sync = std::make_unique<game::ServerSyncingUser>(0);
};

// The animated model of a pathing entity: it asks its owner for the models.
class PathingEntityAnimatedModel final : public game::AnimatedModel {
public:
    PathingEntityAnimatedModel(PathingEntity& owner, graphics::MW7Core& core, game::AssetBuilder& builder,
                               const game::ConfigProvider& config, const game::Entity::AnimationSoundCallback& sound);

    // Resets what aborts on movement; whether the entity's request is gone.
    bool AbortAnimationsOnMove();

protected:
    void OnOverrideAnimationFinished(int32_t seqID) override;
    bool RepeatLastOverrideAnimationFrameWhenFinished(int32_t seqID) const override;
    bool GetDefaultModels(game::AnimatedModelPair& pair, int32_t seqID) const override;
    bool GetOverrideModels(game::AnimatedModelPair& pair, int32_t seqID) const override;

private:
    PathingEntity& m_owner;
};

class PathingEntity : public game::Entity, public tvk::enable_shared_from_this<PathingEntity> {
public:
    static constexpr const char* TITLE_TAG = "<name>";
    static constexpr int NO_ROOF = 255;
    using RequestedAnimations = fixed_vector<int32_t, 4>;

    PathingEntity(const PathingEntityParams& params, graphics::GraphNode* node,
                  const shared_ptr<game::WorldBase>& world, game::EntityType type, int level);
    ~PathingEntity() override;

    // Once a logic update, before Build and MainLogic.
    void UpdateEntity(int cycle);
    virtual bool Build(int time, bool flag, PathingEntityPriorityData data);
    virtual int CalculateWorldPriority(unsigned /*time*/, PathingEntityPriorityData /*data*/) const { return -1; }
    virtual bool IsFullySoftHidden() const { return false; }
    virtual bool GetWalkSmoothing() const { return false; }
    virtual void TeleportFine(const game::CoordFine& target, bool instant);
    virtual void TeleportFine(int cycle, const game::CoordFine& target, bool instant);
    virtual bool CanSetFacing() const { return CanRender(); }
    virtual bool UpdatePosition(int cycle);
    virtual void ClearAppearance();
    virtual const DataStatus& GetBodyModel(game::BuildRequest<graphics::Model, game::BuildModelMain>& request) = 0;
    virtual const DataStatus& GetHeadModel(game::BuildRequest<graphics::Model, game::BuildModelMain>& request) = 0;
    virtual bool IsAppearanceChangePending() const = 0;
    virtual int GetBasID() const { return m_basID; }
    virtual bool RepeatLastOverrideAnimationFrameWhenFinished(int /*seq*/) const { return false; }
    virtual void RequestAnimationInner(const std::array<int, 4>& ids, int delay, bool holdRoute, unsigned sourceTick1,
                                       unsigned sourceTick2);
    virtual void UpdateAABB() = 0;
    virtual void UpdateHighlighting(unsigned /*time*/) {}
    virtual void OnModelChange() {}

    // Of the entity.
    void SetTranslation(const math::Vector3T<float>& target) override;
    const math::Vector3T<float>& GetTranslation() const override { return m_translation; }
    const math::Vector3T<float>& GetTranslation() override { return m_translation; }
    void SetTranslationY(float y) override { m_translation.y = y; }
    math::Vector3T<float> GetSmoothPosition() const override;
    void MainLogic(graphics::MW7Core& core, unsigned time, const math::Matrix44T<float>& world) override;
    // Only while it can render, has a world priority and is not hidden by
    // another entity; its point-light bounds cover its footprint.
    void GatherDrawableElements(graphics::DrawableQueue& queue, graphics::MW7Core& core,
                                const math::Matrix44T<float>& world, const graphics::SceneViewData& view,
                                const graphics::EffectManager& effects) override;
    void AddPickableEntity(game::WorldBase& world, const math::Matrix44T<float>& worldMatrix) override;
    void Destruct() override;
    int GetWorldPriority() const override { return m_worldPriority; }
    int GetTrackableID() const override { return m_slotID; }
    bool CanRender() const override;
    int GetOverlayHeight() const override;

    // 0 while the animated model is not loaded, 1 without a current model,
    // else the share of what the world waits for (textures, shaders) ready.
    float GetLoadProgress() const override;
    // A ray from start towards end against the node's box in the world.
    bool LineIntersectionSupport() const override { return true; }
    bool TestIntersection(const math::Vector3T<float>& start, const math::Vector3T<float>& end,
                          int flags) const override;
    // An odd footprint off its tile's centre, or an even one off a corner.
    bool IsNonCentredEntity() const;
    // The node's matrix, tilted by the hill transform while that is active.
    math::Matrix44T<float> CalculateWorldTransformationMatrix();

    // Movement.
    // A scripted move from where the route ends: to position 1 (dx1, dz1
    // tiles, dLevel1 levels) by now + startDelay, then blended to position 2
    // by now + endDelay, facing `direction` (radians).
    void SetExactMove(int dx1, int dz1, int dx2, int dz2, int dLevel1, int dLevel2, int startDelay, int endDelay,
                      float direction, unsigned now);
    bool IsDoingAnExactMove() const;
    const game::CoordFine& GetExactMovePosition1() const { return m_exactMovePosition1; }
    const game::CoordFine& GetExactMovePosition2() const { return m_exactMovePosition2; }
    int GetExactMoveTime1() const { return m_exactMoveTime1; }
    int GetExactMoveTime2() const { return m_exactMoveTime2; }
    // The floor of a level (one higher over a bridge) at a point, plus 5.
    float GetHeightForLevel(int level, const math::Vector3T<float>& at) const;
    void AddRouteWaypointFine(const game::CoordFine& target, const MoveSpeed* speed, bool fromTeleport);
    // Before the first placement the size is kept and applied there.
    void SetGridSize(int size);
    int GetGridSize() const { return m_gridSize; }
    void DecrementAnimationRoutePending() {
        if (m_animationRoutePending > 0) --m_animationRoutePending;
    }
    int GetAnimationRoutePending() const { return m_animationRoutePending; }
    const EntityRoute& GetRoute() const { return *m_route; }
    bool IsPlaced() const;

    void GetPositionFine(game::CoordFine& out) const { out = game::CoordFine(GetLevel(), m_translation); }
    void GetPositionGrid(game::CoordGrid& out, bool centre) const;
    void GetDestinationPositionFine(game::CoordFine& out) const;
    const MoveSpeed* GetCurrentMoveSpeed() const;
    void GetDestinationPositionGrid(game::CoordGrid& out) const;
    // The drawn position now, 1,024 units up.
    void GetCameraFollowPosition(math::Vector3T<float>& out) const;
    // The drawn position now.
    math::Vector3T<double> GetApparentNow() const { return ApparentNow(); }
    // The apparent translation's end value and its easing end in ns.
    const math::Vector3T<double>& GetApparentTarget() const { return m_apparentTranslation.GetTarget(); }
    uint64_t GetApparentEndTime() const { return m_apparentTranslation.GetEndTime(); }

    // The models for the default and the override animations: false while
    // the body is still being built (the previous copy stays in use).
    bool GetDefaultModel(game::AnimatedModelPair& pair) { return GetRequestedDefaultOrOverrideModel(pair, m_defaultModels); }
    bool GetOverrideModel(game::AnimatedModelPair& pair) {
        return GetRequestedDefaultOrOverrideModel(pair, m_overrideModels);
    }
    bool GetRequestedDefaultOrOverrideModel(game::AnimatedModelPair& pair, PathingEntityModels& set);

    // Animation.
    void SetBasID(int id);
    void EnsureBASType();
    const shared_ptr<game::BASType>& GetBASType() const { return m_basType; }
    const RequestedAnimations& GetRequestedAnimations() const { return m_requestedAnimations; }
    PathingEntityAnimatedModel& GetAnimatedModel() { return m_animatedModel; }
    const PathingEntityAnimatedModel& GetAnimatedModelConst() const { return m_animatedModel; }
    bool IsAnimationBlockingMovement();
    void OnOverrideAnimationFinished(int seq);
    // The base animation for a speed and a movement angle (radians), from
    // the set: ready or ready-turn standing; forward, sideways, backward or
    // turning walk, run or crawl moving.
    void SelectBaseAnimation(const MoveSpeed* speed, float moveAngle);
    void RequestReadyAnimation();
    // A default animation of the override's sequence continues in step with it.
    void CheckAnimationJoinsOnMovement(int cycle);
    // The state machine a kind asks for (-1 none) and its variables.
    void SetAnimationStateMachineID(int id) { m_animationStateMachineID = id; }
    int GetAnimationStateMachineID() const { return m_animationStateMachineID; }
    // With a current model: makes, replaces or (id -1) releases the state
    // system that drives the model in place of its own animations.
    void BuildAnimStateMachine();
    const shared_ptr<graphics::AnimationStateSystem>& GetAnimationStateSystem() const { return m_stateSystem; }
    graphics::VariableList& GetAnimationVariables() { return m_stateVariables; }
    // The spherical-harmonics light of the map square under the entity.
    void UpdateIrradianceForModel(graphics::Model& model);
    // Hill tilt about x (pitch) and z (roll) from corner heights; a limit
    // of 0 is none, and a limit caps only from above.
    static float LimitHillAngle(float angle, int limit);
    void CalculateHillRotateTransform(int width, int length, int xLimit, int zLimit);
    bool IsHillRotationActive() const { return m_hillRotationActive; }
    float GetHillPitch() const { return m_hillPitch; }

    // Developer drawing into the default debug collector, when there is one:
    // the route (on the floor), the turn, and the line from the drawn
    // position to the logical one with both places named.
    void DebugRenderRouting(uint32_t colour) const;
    void DebugRenderFacing() const;
    void DebugRenderPosition(uint32_t colour) const;
    const std::map<int32_t, SpotAnimation::Pool::unique_ptr>& GetSpotAnimations() const { return m_spotAnimations; }

    // Roofs.
    static int GetMaxRemoveRoofLevel(const game::LinkMap& linkMap, int level, int x, int z, int size);
    void RecalculateMaxRemoveRoofLevel();

    // Appearance and overlays.
    void SetFadeInTime(int ms) { m_fadeInTime = ms; }
    int GetFadeInTime() const { return m_fadeInTime; }
    void SetFadeInFlag(bool on) { m_fadeInFlag = on; }
    bool GetFadeInFlag() const { return m_fadeInFlag; }
    bool GetHiddenByOtherEntity() const { return m_hiddenByOtherEntity; }
    void SetHiddenByOtherEntity(bool hidden) { m_hiddenByOtherEntity = hidden; }
    void SetDisplayName(const char* name) { m_displayName = name; }
    const char* GetDisplayName() const { return m_displayName.c_str(); }
    // A title text with "<name>" where the name goes; an empty one clears it.
    void SetTitleText(const std::string& title);
    // The title of an id in the customisation defaults' title list for the
    // gender (1 the second list); -1 clears it. Unchanged while the list is
    // not loaded.
    void SetTitle(int titleId, int gender);
    const std::string& GetTitle() const { return m_title; }
    // The display name (or the second name) in its title.
    std::string GetDisplayNameWithExtras(bool useDisplayName) const;
    // A tint of a packed R8G8B8A8 colour and an amount out of 128, between
    // two logic times.
    void SetupTint(unsigned start, unsigned end, unsigned colour, unsigned amount);
    // The tint at a time: zero outside its window or without an amount.
    std::array<float, 4> GetTintAt(unsigned time) const;
    void SetPathingEntityChatLine(const std::string& text, EntityChatLine::ChatColour colour,
                                  EntityChatLine::ChatEffect effect, uint64_t endTime);
    // None while the kind hides it or none is set.
    const EntityChatLine* GetChatLine() const;
    virtual bool HideChatLine() const { return false; }
    // The kind says how long a line it is given stays.
    virtual void SetChatLine(const std::string& text, EntityChatLine::ChatColour colour,
                             EntityChatLine::ChatEffect effect) = 0;
    int32_t GetSlotID() const { return m_slotID; }
    // Hits and health bars: the owner makes the record before the first.
    void ResetHitmarksAndHeadbars();
    void AddHitmark(int type, int param, int secondType, int secondParam, unsigned tick, unsigned delay);
    void AddHeadbar(int type, int overlayType, unsigned startTime, int v1, int v2, int v3, int v4, unsigned duration);
    void ClearHeadbar(int type);
    const HitmarksAndHeadbars* GetHitmarksAndHeadbars() const { return m_hitmarksAndHeadbars.get(); }
    const game::ConfigProvider& GetConfigProvider() const { return *m_configProvider; }

    // Spot animations by slot.
    void SetSpotAnimation(SpotAnimation::Pool::unique_ptr&& spot, int slot);
    void ResetSpotAnimation(int slot, int cycle);
    SpotAnimation::Pool::unique_ptr& GetSpotAnimation(int slot) { return m_spotAnimations[slot]; }
    void UpdateSpotAnimations(unsigned time);
    void DestroySpotAnimations();
    void DestroyPendingSpotAnimations();
    void TranslateParticles(const math::Vector3T<float>& offset);

    // The head icons a kind fills (up to 8).
    using HeadIcons = std::vector<HardCodedSprites::SpriteReference>;
    const HeadIcons& GetHeadIconList() const { return m_headIcons; }

protected:
    bool AttachToWorld();
    // A route of the other walking style, when the style changes; a route
    // in progress is skipped to its end first.
    void SetWalkSmoothingRoute(bool smoothing);
    void ExpireChatLine();
    bool IsAABBDirty() const { return m_aabbDirty; }
    void SetAABBDirty(bool dirty) { m_aabbDirty = dirty; }
    HeadIcons m_headIcons;
    void SetFacingGradual();
    void SetFacingImmediate(float angle);
    FacingController& GetFacingController() { return m_facing; }

    graphics::MW7Core* m_mw7Core;
    game::AssetBuilder* m_assetBuilder;
    const game::ConfigProvider* m_configProvider;
    game::SceneManager* m_sceneManager;

private:
    bool MoveAlongRoute(int cycle, const MoveSpeed** speed, float* angle);
    bool DoPendingExactMoves(int cycle);
    void DoExactMove1(int cycle);
    void DoExactMove2(int cycle);
    int32_t BasMove(const MoveSpeed* speed, int move) const;
    void SelectMovementAnimation(const MoveSpeed* speed, float angle);
    void UpdateGroundHeight();
    void UpdatePostTransform();
    void SetApparentNow(const math::Vector3T<float>& at);
    math::Vector3T<double> ApparentNow() const;
    int SequencePriority(int id) const;

    int32_t m_slotID;
    fixed_string<64> m_displayName;
    std::string m_secondName;
    std::string m_title;
    size_t m_titleTagPosition = 0;
    std::array<float, 4> m_tint{0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t m_tintStart = 0;
    uint32_t m_tintEnd = 0;
    int32_t m_currentCycle = 0;
    int32_t m_gridSize = 1;
    // A size asked for before the first placement.
    int32_t m_pendingGridSize = 0;
    int32_t m_fadeInTime = 300;
    bool m_fadeInFlag = false;
    FacingController m_facing;
    std::unique_ptr<EntityRoute> m_route;
    math::Vector3T<float> m_translation{0.0f};
    math::Transitionable<math::Vector3T<double>> m_apparentTranslation;
    int32_t m_animationRoutePending = 0;
    RequestedAnimations m_requestedAnimations;
    PathingEntityAnimatedModel m_animatedModel;
    const graphics::Model* m_lastModel = nullptr;
    PathingEntityModels m_defaultModels;
    PathingEntityModels m_overrideModels;
    bool m_hillRotationActive = false;
    float m_hillPitch = 0.0f;
    math::Matrix44T<float> m_hillTransform = math::Matrix44T<float>::IDENTITY;
    int16_t m_worldPriority = -1;
    bool m_hiddenByOtherEntity = true;
    game::CoordFine m_exactMovePosition1{-1, 0.0f, 0.0f, 0.0f};
    game::CoordFine m_exactMovePosition2{-1, 0.0f, 0.0f, 0.0f};
    int32_t m_exactMoveTime1 = -1;
    int32_t m_exactMoveTime2 = -1;
    float m_exactMoveDirection = 0.0f;
    int32_t m_animationStateMachineID = -1;
    shared_ptr<game::MW5AnimationResourceManager> m_resourceManager;
    shared_ptr<graphics::AnimationStateMachineProvider> m_stateMachineProvider;
    shared_ptr<graphics::AnimationStateSystem> m_stateSystem;
    graphics::VariableList m_stateVariables;
    const graphics::Model* m_stateMachineModel = nullptr;
    void ReleaseAnimStateMachine();
    // A character's look cuts no stipple holes in its geometry or lit passes.
    static void SwitchOffStippleCutout(graphics::Model& model);
    EntityChatLine m_chatLine;
    std::unique_ptr<HitmarksAndHeadbars> m_hitmarksAndHeadbars;
    int32_t m_basID = -1;
    shared_ptr<game::BASType> m_basType;
    std::map<int32_t, SpotAnimation::Pool::unique_ptr> m_spotAnimations;
    std::map<int32_t, PendingSpotAnimation> m_pendingSpotAnimations;
    bool m_aabbDirty = true;
    bool m_removeRoofLevelDirty = true;
};

}  // namespace tvk
