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
#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/build_model.h"
#include "game/marrow5/animation/spot_animation.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/scene/entities/components/route/entity_route.h"
#include "game/marrow5/scene/entities/entity_chat_line.h"
#include "game/marrow5/scene/entities/facing_controller.h"
#include "game/marrow5/scene/entity.h"
#include "game/marrow5/types/bas_type.h"
#include "game/marrow5/world/server_syncing.h"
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
    void Destruct() override;
    int GetWorldPriority() const override { return m_worldPriority; }
    int GetTrackableID() const override { return m_slotID; }
    bool CanRender() const override;
    int GetOverlayHeight() const override;

    // Movement.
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
    // Hill tilt about x (pitch) and z (roll) from corner heights; a limit
    // of 0 is none, and a limit caps only from above.
    static float LimitHillAngle(float angle, int limit);
    void CalculateHillRotateTransform(int width, int length, int xLimit, int zLimit);
    bool IsHillRotationActive() const { return m_hillRotationActive; }
    float GetHillPitch() const { return m_hillPitch; }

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
    int32_t GetSlotID() const { return m_slotID; }
    const game::ConfigProvider& GetConfigProvider() const { return *m_configProvider; }

    // Spot animations by slot.
    void SetSpotAnimation(SpotAnimation::Pool::unique_ptr&& spot, int slot);
    void ResetSpotAnimation(int slot, int cycle);
    SpotAnimation::Pool::unique_ptr& GetSpotAnimation(int slot) { return m_spotAnimations[slot]; }
    void UpdateSpotAnimations(unsigned time);
    void DestroySpotAnimations();
    void DestroyPendingSpotAnimations();
    void TranslateParticles(const math::Vector3T<float>& offset);

protected:
    bool AttachToWorld();
    void SetFacingGradual();
    void SetFacingImmediate(float angle);
    FacingController& GetFacingController() { return m_facing; }

    graphics::MW7Core* m_mw7Core;
    game::AssetBuilder* m_assetBuilder;
    const game::ConfigProvider* m_configProvider;
    game::SceneManager* m_sceneManager;

private:
    bool MoveAlongRoute(int cycle, const MoveSpeed** speed, float* angle);
    void SelectMovementAnimation(const MoveSpeed* speed, float angle);
    void UpdateGroundHeight();
    void UpdatePostTransform();
    void SetApparentNow(const math::Vector3T<float>& at);
    math::Vector3T<double> ApparentNow() const;
    int SequencePriority(int id) const;

    int32_t m_slotID;
    fixed_string<64> m_displayName;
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
    EntityChatLine m_chatLine;
    int32_t m_basID = -1;
    shared_ptr<game::BASType> m_basType;
    std::map<int32_t, SpotAnimation::Pool::unique_ptr> m_spotAnimations;
    std::map<int32_t, PendingSpotAnimation> m_pendingSpotAnimations;
    bool m_aabbDirty = true;
    bool m_removeRoofLevelDirty = true;
};

}  // namespace tvk
