/*
 * Carries one effect from its record to drawn model and particles. Build is polled and takes
 * record, model and animation in that order, keeping what it has so that a later call resumes
 * there. MainLogic then waits for the sync cycle, starts or resyncs the animation, applies it to
 * the model and updates the particle emitters, and GatherDrawableElements draws only after one
 * such full pass. IsFinished does more than answer: it sets the flag that stops the model from
 * being drawn. Destruct passes remaining particles to the world.
 */
#include "game/marrow5/animation/spot_animation.h"

#include <cmath>

#include "core/assert.h"
#include "framework/graphicsapp/graphics_app.h"
#include "game/marrow5/animation/seq_source.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/scene/world_base.h"
#include "game/marrow5/types/seq_type.h"
#include "game/shared/client_keys.h"
#include "graphics/marrow7/particles/detached_particle_systems_drawable.h"
#include "graphics/marrow7/particles/modular_particle_system.h"
#include "graphics/marrow7/particles/particle_system.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "logger/logger.h"

namespace tvk {

namespace {

math::QuaternionT<float> AboutUp(float radians) {
    math::QuaternionT<float> q;
    q.FromAxisAngle(math::Vector3T<float>(0.0f, 1.0f, 0.0f), radians);
    return q;
}

}  // namespace

// A requested loop fixes the behaviour to Always at once; otherwise -1 marks it as undecided until
// Build has read the record. The node may be null, in which case no rotation is applied.
SpotAnimation::SpotAnimation(graphics::MW7Core& core, game::AssetBuilder& builder, game::ConfigProvider& config,
                             graphics::GraphNode* node, const shared_ptr<game::WorldBase>& world,
                             const game::SpotAnimPosition& position, const game::SpotAnimData& data)
    : Entity(node, world, game::ENTITY_TYPE_SPOTANIM, position.level),
      m_core(core),
      m_assetBuilder(builder),
      m_configProvider(config),
      m_attached(data.attached),
      m_effectAnimID(data.effectAnimID),
      m_x(position.x),
      m_y(position.y),
      m_z(position.z),
      m_spotLevel(position.level),
      m_rotation(position.rotation),
      m_loopBehaviour(data.loop ? int32_t(graphics::AnimationLoopBehaviour::Always) : -1),
      m_delay(data.delay),
      m_animationState(graphics::AnimationState::Pool::MakeShared(graphics::AnimationState::NUM_ANIMATION_CHANNELS)),
      m_synced(data.synced) {
    // Joined before anything is loaded; Build later reports this effect as ready to the same sync
    // user.
    if (m_synced) m_syncUser.Sync(data.syncCycle);
    SetTranslation(math::Vector3T<float>(float(m_x), float(m_y), float(m_z)));
    if (GetNode() != nullptr) GetNode()->SetRotation(AboutUp(m_rotation));
}

SpotAnimation::~SpotAnimation() { Destruct(); }

// Sync cycles are compared with this count, so Build and MainLogic both take it from here.
uint32_t SpotAnimation::FrameCount(unsigned tick) {
    const GraphicsApp* app = GraphicsApp::Instance();
    return app != nullptr ? app->GetFrameCount() : tick;
}

bool SpotAnimation::Build(unsigned tick) {
    const GraphicsApp* app = GraphicsApp::Instance();
    TVK_ASSERT_MSG(app == nullptr || app->IsInsideMainLogic(), "GraphicsApp::Instance()->IsInsideMainLogic()");
    m_frameCount = FrameCount(tick);

    // Runs until the record arrives and then never again, so rotation and loop behaviour are
    // settled once.
    if (m_effectType == nullptr) {
        m_effectType = m_configProvider.GetConfig<game::EffectAnimType>(m_effectAnimID);
        if (m_effectType == nullptr) return false;
        if (m_effectType->GetRotation() != 0.0f && GetNode() != nullptr) {
            // The record's turn is added to the placement's: 0.5 in the record and 1.0 in the
            // position give 1.5 radians. A record without a turn keeps the rotation set by the
            // constructor.
            GetNode()->SetRotation(AboutUp(m_effectType->GetRotation() + m_rotation));
        }
        // Still -1 means the caller asked for no loop. A record that obeys the extra sequence
        // settings leaves looping to Default; one that does not is played with Never.
        if (m_loopBehaviour == -1) {
            m_loopBehaviour = int32_t(m_effectType->GetObeyExtraSeqSettings() ? graphics::AnimationLoopBehaviour::Default
                                                                              : graphics::AnimationLoopBehaviour::Never);
        }
    }

    if (m_model == nullptr) {
        const DataStatus* status = &DataStatus::NOTLOADED;
        const shared_ptr<graphics::Model>& source = m_effectType->GetModel(status, &m_core);
        if (source == nullptr) {
            // A model that will never come ends the build; the cycle must not
            // wait for it.
            if (status == &DataStatus::MISSING) {
                // This path returns true with m_built still false, so a true result from Build
                // does not by itself mean the effect can be drawn; IsReady and CanRender look at
                // m_built.
                m_syncUser.UnSync();
                return true;
            }
            return false;
        }
        // The copy below shares data with the source, so it is taken only once the source is
        // loaded.
        if (!source->IsLoaded()) return false;
        // Our own instance: this entity animates it.
        m_model = graphics::ModelPool::MakeShared(*source, graphics::ModelCopyType::SHARE);
        // Roof removal of the tile under the effect is not kept by the world
        // yet; an unattached effect is cut by no roof level until it is.
    }

    // Made only once the model exists, since the wrapper builds its animation for that model.
    if (m_animation == nullptr) {
        const int32_t seqID = m_effectType->GetSeqID();
        if (seqID == -1) {
            // A still model: built now, finished at once, then it waits
            // only for its particles.
            m_built = true;
            m_syncUser.SetReady(true);
            return true;
        }
        m_animation = game::AnimationWrapper::Pool::MakeShared(
            m_assetBuilder, game::SeqSourceFrom(m_configProvider), seqID, uint32_t(m_delay),
            graphics::AnimationLoopBehaviour(m_loopBehaviour), false, false);
        m_animation->SetAudioTrigger(GetAnimationSoundCallback());
    }

    // The effect id serves as the model key. It does not change during the life of this object, so
    // repeated polls never drop a pending build through a key change.
    if (!m_animation->IsReady()) m_animation->Build(uint32_t(m_effectAnimID), m_model, tick);
    if (m_animation->IsReady()) {
        m_built = true;
        m_syncUser.SetReady(true);
    }
    return m_built;
}

// Uses the frame count stored by the last Build or MainLogic, so the answer is only as fresh as
// that call.
bool SpotAnimation::IsReady() { return m_built && m_syncUser.IsCycleReady(m_frameCount); }

bool SpotAnimation::IsFinished() {
    // The flag is sticky: nothing resets it, not even ReSync. MainLogic passes it to the emitters
    // and GatherDrawableElements skips the model once it is set, so calling this affects what is
    // shown.
    if (m_built && (m_animation == nullptr || m_animation->IsFinished())) m_finished = true;
    if (!m_finished) return false;
    for (const shared_ptr<graphics::ParticleSystem>& system : m_particleSystems) {
        if (system != nullptr && system->GetParticleCount() != 0) return false;
    }
    for (const shared_ptr<graphics::ModularParticleSystem>& system : m_modularParticleSystems) {
        if (system != nullptr && system->GetParticleCount() != 0) return false;
    }
    return true;
}

bool SpotAnimation::IsDelayed() const {
    // The delay lives in m_delay until MainLogic hands it to the animation and zeroes the field,
    // so both places are asked. With a delay of 30 the first test holds before the start and the
    // second after it.
    return m_delay != 0 || (m_animation != nullptr && m_animation->GetDelay() != 0);
}

bool SpotAnimation::MayMove(int moving) const {
    // The sequence's movement rules count only when the record obeys the extra settings;
    // otherwise, or before the animation exists, movement is allowed and AbortOnMove answers
    // false.
    if (m_effectType == nullptr || m_animation == nullptr || !m_effectType->GetObeyExtraSeqSettings()) return true;
    return m_animation->MayMove(moving);
}

bool SpotAnimation::AbortOnMove() const {
    if (m_effectType == nullptr || m_animation == nullptr || !m_effectType->GetObeyExtraSeqSettings()) return false;
    return m_animation->AbortOnMove();
}

// Shifts particles already emitted, of both kinds; list entries may be null.
void SpotAnimation::TranslateParticles(const math::Vector3T<float>& offset) {
    for (const shared_ptr<graphics::ParticleSystem>& system : m_particleSystems) {
        if (system != nullptr) system->TranslateParticles(offset);
    }
    for (const shared_ptr<graphics::ModularParticleSystem>& system : m_modularParticleSystems) {
        if (system != nullptr) system->TranslateParticles(offset);
    }
}

// Takes only the delay and the cycle from data; effect id, loop and attachment stay as
// constructed. The old cycle is left before the new one is joined. The restart itself happens in
// MainLogic, once the new cycle is ready.
void SpotAnimation::ReSync(const game::SpotAnimData& data) {
    m_resyncPending = true;
    m_delay = data.delay;
    m_syncUser.UnSync();
    m_syncUser.Sync(data.syncCycle);
}

const shared_ptr<game::SeqType>& SpotAnimation::GetSeqType() const {
    // The method returns a reference, so the empty answer needs an object that outlives the call.
    static const shared_ptr<game::SeqType> s_none;
    return m_animation != nullptr ? m_animation->GetSource() : s_none;
}

int32_t SpotAnimation::GetDuplicateBehaviour() const {
    const shared_ptr<game::SeqType>& seq = GetSeqType();
    return seq != nullptr ? seq->GetDuplicateBehaviour() : 0;
}

bool SpotAnimation::FilterRenderPasses(const graphics::SceneViewData& view) const {
    // Rejects only when all three hold: a shadow view, a loaded record, and a record that casts no
    // shadow. Before the record arrives every view passes.
    return !(view.HasShadowPass() && m_effectType != nullptr && !m_effectType->CastsShadows());
}

void SpotAnimation::MainLogic(graphics::MW7Core& core, unsigned tick, const math::Matrix44T<float>& world) {
    m_frameCount = FrameCount(tick);
    UpdateAudio();
    if (!CanRender()) return;

    if (m_animation != nullptr) {
        if (!m_animation->IsReady()) return;
        // Build reported this already, but ReSync may have joined another cycle since, so it is
        // reported again before the cycle is tested.
        m_syncUser.SetReady(true);
        // During a resync this leaves m_drawable as it was, so an effect already shown is not
        // hidden by the wait.
        if (!m_syncUser.IsCycleReady(m_frameCount)) return;
        m_syncUser.UnSync();
        m_animation->Update(tick, 0);
        if (m_animation->IsFinished()) return;
        // A first start wins over a pending resync: ReSync has already stored its delay in
        // m_delay, so the full reset uses the new value and the pending flag is cleared below.
        if (!m_started) {
            m_animation->Reset(tick, uint32_t(m_delay));
        } else if (m_resyncPending) {
            m_animation->ResetLoopCounter();
        }
        if (!m_started || m_resyncPending) {
            m_animation->SetDelay(uint32_t(m_delay));
            // Zeroed once handed over, so that IsDelayed then depends on the animation's own delay
            // alone.
            m_delay = 0;
            m_started = true;
            m_resyncPending = false;
        }
        m_animation->ApplyToAnimationState(0, *m_animationState, false);
        m_appliedState = m_animationState;
        if (m_model != nullptr && m_model->IsLoaded()) m_model->SetAnimationStateProvider(m_appliedState);
    } else {
        // A still model has no animation state, and the emitters below receive null for it.
        m_appliedState.reset();
    }

    if (m_model == nullptr) return;
    // Bending to the terrain waits for the height map's hill rotation.
    m_model->UpdateParticleEmitters(core, m_particleSystems, world, m_appliedState.get(), nullptr, m_finished);
    m_model->UpdateModularParticleSystems(core, m_modularParticleSystems, world, m_appliedState.get(), nullptr,
                                          m_finished);
    if (m_animation != nullptr && m_animation->GetAnimationParameters() != nullptr) {
        const graphics::AnimationParameters& parameters = *m_animation->GetAnimationParameters();
        logger::default_logger().Log(false, logger::LOGGER_SPOTANIM, logger::LOGLEVEL_DEBUG, __FILE__, __LINE__,
                                     "Playing SPOTANIM %d[%d/%d]", m_effectAnimID, int(parameters.GetTicksThroughAnimation()),
                                     int(parameters.GetAnimationLength()));
    }
    // Reached only when no early return was taken, so nothing is drawn before the model has its
    // first applied pose. It is not cleared afterwards.
    m_drawable = true;
}

bool SpotAnimation::CanRender() const {
    if (!m_built) return false;
    // A built effect with no animation is a still model and passes; one with an animation needs
    // its parameters first.
    if (m_animation != nullptr && !m_animation->HasAnimationParameters()) return false;
    // Attached effects follow their entity's roofs; the world's roof removal
    // and render level are not kept yet, so nothing else cuts an effect.
    return true;
}

void SpotAnimation::GatherDrawableElements(graphics::DrawableQueue& queue, graphics::MW7Core& core,
                                           const math::Matrix44T<float>& world, const graphics::SceneViewData& view,
                                           const graphics::EffectManager& effects) {
    // This guard also covers the particles, as do the delay and shadow tests below it; the
    // m_finished test further down concerns the model alone.
    if (m_hidden || !CanRender() || !m_drawable) return;
    // Started with a delay: nothing shows until the delay has run out.
    if (m_animation != nullptr && m_animation->GetDelay() != 0) return;
    if (!FilterRenderPasses(view)) return;
    if (!m_finished && m_model != nullptr) {
        m_model->SetWorldTransform(world);
        m_model->SetPointLightBounds(GetWorldPosition(), 1, 1);
        m_model->GatherDrawableElements(queue, core, view, effects);
    }
    // Particles outlive the model: they show until they die out.
    for (const shared_ptr<graphics::ParticleSystem>& system : m_particleSystems) {
        if (system != nullptr) system->GatherDrawableElements(queue, core, view, effects);
    }
    for (const shared_ptr<graphics::ModularParticleSystem>& system : m_modularParticleSystems) {
        if (system != nullptr) system->GetDrawable().GatherDrawableElements(queue, core, view, effects);
    }
}

// Also run by the destructor. The particle lists are handed over before they are cleared, and
// being empty afterwards they give a second call nothing to hand over. Without a world, or a world
// without a detached drawable, the particles are simply dropped from this object.
void SpotAnimation::Destruct() {
    const shared_ptr<game::WorldBase>& world = GetWorld();
    graphics::DetachedParticleSystemsDrawable* detached = world != nullptr ? world->GetDetachedParticleSystems() : nullptr;
    if (detached != nullptr) {
        detached->Add(m_particleSystems);
        detached->Add(m_modularParticleSystems);
    }
    m_appliedState.reset();
    // The model can be held elsewhere through GetModel, so it is parted from this effect's
    // animation state explicitly.
    if (m_model != nullptr) m_model->SetAnimationStateProvider(shared_ptr<graphics::AnimationStateProvider>());
    if (GetNode() != nullptr) GetNode()->Detach();
    CleanUpAudio();
    m_particleSystems.clear();
    m_modularParticleSystems.clear();
}

}  // namespace tvk
