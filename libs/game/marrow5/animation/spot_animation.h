#pragma once
// A short effect of the version-7 scene (a spell hitting an NPC, a splash on
// the ground): the model of an effect animation record, played by its
// sequence and emitting its particles, at a fixed place or carried by a
// pathing entity. It builds over several updates; a synced one shows only
// when its server cycle has come, so effects the server starts together
// appear together. Once its animation ends it waits for its particles to
// die out, and when it goes it hands them to the world so they finish on
// their own. Logic thread only.
#include <cstdint>
#include <vector>

#include "game/marrow5/animation/animation_wrapper.h"
#include "game/marrow5/scene/entity.h"
#include "game/marrow5/types/effect_anim_type.h"
#include "game/marrow5/world/server_syncing.h"
#include "graphics/marrow7/animation/animation_state.h"
#include "graphics/marrow7/model/model.h"
#include "tvl/memory/make_unique_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

class AssetBuilder;
class ConfigProvider;
class SeqType;

struct SpotAnimPosition {
    int32_t x = 0, y = 0, z = 0;  // fine units
    float rotation = 0.0f;        // about the up axis, radians
    int32_t level = 0;
};

struct SpotAnimData {
    bool attached = false;  // rides on an entity: the entity's roofs count
    int32_t effectAnimID = -1;
    int32_t delay = 0;
    bool loop = false;  // loops always, whatever the record says
    bool synced = false;
    uint32_t syncCycle = 0;
};

}  // namespace tvk::game

namespace tvk {

class SpotAnimation final : public game::Entity {
public:
    using Pool = MakeUniquePool<SpotAnimation, 64>;

    SpotAnimation(graphics::MW7Core& core, game::AssetBuilder& builder, game::ConfigProvider& config,
                  graphics::GraphNode* node, const shared_ptr<game::WorldBase>& world, const game::SpotAnimPosition& position,
                  const game::SpotAnimData& data);
    ~SpotAnimation() override;

    // Fetches the record, copies its model and makes its animation; false
    // while something is still loading. Called on every update of the owner.
    bool Build(unsigned tick);
    // Built and, when synced, its cycle has come.
    bool IsReady();
    // Its animation has ended (at once without one) and no particle of
    // either kind is alive.
    bool IsFinished();
    bool IsDelayed() const;
    bool MayMove(int moving) const;
    bool AbortOnMove() const;

    void SetHidden(bool hidden) { m_hidden = hidden; }
    void TranslateParticles(const math::Vector3T<float>& offset);
    // Waits for the new cycle, then restarts the loop count and applies the
    // new delay without resetting the animation.
    void ReSync(const game::SpotAnimData& data);

    int32_t GetEffectAnimID() const { return m_effectAnimID; }
    const shared_ptr<game::SeqType>& GetSeqType() const;
    int32_t GetDuplicateBehaviour() const;
    // False for shadow views when the effect casts no shadow.
    bool FilterRenderPasses(const graphics::SceneViewData& view) const;

    void MainLogic(graphics::MW7Core& core, unsigned tick, const math::Matrix44T<float>& world) override;
    void GatherDrawableElements(graphics::DrawableQueue& queue, graphics::MW7Core& core,
                                const math::Matrix44T<float>& world, const graphics::SceneViewData& view,
                                const graphics::EffectManager& effects) override;
    bool CanRender() const override;
    void Destruct() override;
    game::EntityCombinedID GetCombinedID() const override { return m_combinedID; }

    const shared_ptr<graphics::Model>& GetModel() const { return m_model; }
    const shared_ptr<game::AnimationWrapper>& GetAnimation() const { return m_animation; }
    graphics::Model::ParticleSystemList& GetParticleSystems() { return m_particleSystems; }
    graphics::Model::ModularParticleSystemList& GetModularParticleSystems() { return m_modularParticleSystems; }
    bool IsBuilt() const { return m_built; }
    bool IsDrawable() const { return m_drawable; }

private:
    // The application's frame count, or the tick when there is none.
    static uint32_t FrameCount(unsigned tick);

    graphics::MW7Core& m_core;
    game::AssetBuilder& m_assetBuilder;
    game::ConfigProvider& m_configProvider;
    bool m_attached;
    int32_t m_effectAnimID;
    int32_t m_x, m_y, m_z;
    int32_t m_spotLevel;
    float m_rotation;
    int32_t m_loopBehaviour;  // -1 until the record says
    int32_t m_delay;
    shared_ptr<game::EffectAnimType> m_effectType;
    shared_ptr<graphics::Model> m_model;
    graphics::Model::ParticleSystemList m_particleSystems;
    graphics::Model::ModularParticleSystemList m_modularParticleSystems;
    shared_ptr<game::AnimationWrapper> m_animation;
    shared_ptr<graphics::AnimationState> m_animationState;
    shared_ptr<graphics::AnimationState> m_appliedState;
    bool m_built = false;
    bool m_started = false;
    game::EntityCombinedID m_combinedID = game::NO_ENTITY;
    bool m_finished = false;
    bool m_drawable = false;
    bool m_synced;
    game::ServerSyncingUser m_syncUser;
    bool m_resyncPending = false;
    bool m_hidden = false;
    uint32_t m_frameCount = 0;
};

}  // namespace tvk
