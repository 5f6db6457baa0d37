// What a placed model gives the particle systems each frame: its emitters
// and effectors, moved by the animation and the world transform, registered
// with the classic systems its owner holds, and one modular system driven
// per VFX attachment point.
#include <algorithm>

#include "core/assert.h"
#include "graphics/marrow7/animation/animation_state_provider.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/particles/modular_particle_system.h"
#include "graphics/marrow7/particles/particle_manager.h"
#include "graphics/marrow7/particles/particle_system.h"
#include "math/matrix/matrix43.h"

namespace tvk::graphics {

namespace {

// An id of -1 means not bound, and one valid id is enough. A point with both at -1 stays at its
// stored model-space position whatever the animation does.
bool BoneBound(const VertexBonePos& point) { return point.m_boneId != -1 || point.m_jointId != -1; }

// Hiding needs an explicit entry: without a map, or with no entry for this source model, the
// source counts as visible.
bool Visible(const FaceGroupRenderMasksMap* masks, int sourceModelId) {
    if (masks == nullptr) return true;
    auto found = masks->find(sourceModelId);
    return found == masks->end() || found->second.IsVisible();
}

}  // namespace

// Moves a copy of the point, so the source keeps its unanimated position for the next frame. The
// scratch maps are members shared by successive calls and must be cleared first, or an earlier
// point's ids would still be in them. The cast turns an id of -1 into key 65535.
math::Vector3T<float> Model::ApplyBoneTransforms(AnimationStateProvider& provider,
                                                 const ModelParticleSource::VertexBonePos& point) {
    math::Vector3T<float> position = point.m_position;
    m_scratchBoneIDs.clear();
    m_scratchJointIDs.clear();
    m_scratchBoneIDs[uint16_t(point.m_boneId)] = 0;
    m_scratchJointIDs[uint16_t(point.m_jointId)] = 0;
    provider.ApplyBoneTransforms(position, m_scratchBoneIDs, m_scratchJointIDs, math::Matrix44T<float>());
    return position;
}

void Model::UpdateParticleEmitters(MW7Core& core, ParticleSystemList& systems, const math::Matrix44T<float>& world,
                                   AnimationStateProvider* provider, const FaceGroupRenderMasksMap* masks,
                                   bool flag) {
    if (!m_animationUpdated || (m_particleEmitters.empty() && m_particleEffectors.empty())) return;
    // Bone data may still be in the making on other threads, so the wait has to come before the
    // first transform is asked for.
    if (provider != nullptr) provider->WaitForAsyncTasks();

    for (const shared_ptr<ModelParticleSource>& emitter : m_particleEmitters) {
        const bool visible = Visible(masks, emitter->GetSourceModelExternalID());
        const VertexBonePos* points[3] = {&emitter->GetVertex1(), &emitter->GetVertex2(), &emitter->GetVertex3()};
        math::Vector3T<float> positions[3];
        for (int i = 0; i < 3; ++i) {
            positions[i] = provider != nullptr && BoneBound(*points[i]) ? ApplyBoneTransforms(*provider, *points[i])
                                                                          : points[i]->m_position;
        }
        // Comparing a value with itself fails only for NaN, so this catches a broken bone
        // transform before it reaches a particle system.
        TVK_ASSERT_MSG((positions[0] == positions[0]) && (positions[1] == positions[1]) &&
                           (positions[2] == positions[2]),
                       "(v1WorldPos == v1WorldPos) && (v2WorldPos == v2WorldPos) && (v3WorldPos == v3WorldPos)");
        const size_t index = ParticleSystem::GetParticleSystemForEmitter(core, systems, emitter);
        // A hidden emitter is still registered, with the last argument true, rather than left out.
        // The corners get the world transform only here, after the bones.
        systems[index]->RegisterModelEmitter(emitter, world.TransformPoint(positions[0]),
                                             world.TransformPoint(positions[1]), world.TransformPoint(positions[2]),
                                             flag, !visible);
    }

    // Effectors receive the rotation of the world transform alone; a bone moves an effector's
    // position but adds nothing to this matrix.
    const math::Matrix33T<float> rotation = world.GetRot();
    for (const shared_ptr<ModelParticleSource>& effector : m_particleEffectors) {
        const VertexBonePos& point = effector->GetVertex1();
        math::Vector3T<float> position = point.m_position;
        if (provider != nullptr && BoneBound(point)) {
            math::Matrix43T<float> bone;
            math::Matrix43T<float> joint;
            // Passing this empty map for the other kind keeps each query below to either the bone
            // or the joint, giving two separate matrices.
            const BoneMap none;
            if (point.m_boneId != -1) {
                m_scratchBoneIDs.clear();
                m_scratchBoneIDs[uint16_t(point.m_boneId)] = 0;
                provider->GetBoneTransforms(bone, m_scratchBoneIDs, none, math::Matrix44T<float>());
            }
            if (point.m_jointId != -1) {
                m_scratchJointIDs.clear();
                m_scratchJointIDs[uint16_t(point.m_jointId)] = 0;
                provider->GetBoneTransforms(joint, none, m_scratchJointIDs, math::Matrix44T<float>());
            }
            // The joint is applied first and the bone second; matrix products do not commute, so
            // swapping them would place the effector elsewhere. A side whose id is -1 takes part
            // with its default-constructed matrix.
            position = (position * joint) * bone;
        }
        const math::Vector3T<float> placed = world.TransformPoint(position);
        // An emitter goes to one system, but an effector goes to every non-null system that the
        // list holds once all emitters are registered.
        for (const shared_ptr<ParticleSystem>& system : systems) {
            if (system != nullptr) system->RegisterModelEffector(effector, placed, rotation);
        }
    }
}

void Model::UpdateModularParticleSystems(MW7Core& core, ModularParticleSystemList& systems,
                                         const math::Matrix44T<float>& world, AnimationStateProvider* provider,
                                         const FaceGroupRenderMasksMap* masks, bool stopEmitting) {
    if (m_vfxs.empty()) return;
    if (provider != nullptr) provider->WaitForAsyncTasks();

    for (const shared_ptr<VFXAttachmentInfo>& vfx : m_vfxs) {
        bool emit = Visible(masks, vfx->GetSourceModelExternalID());
        // Update runs for hidden points too, since visibility is only combined with its result.
        // Emission needs all three: a visible source, a successful update and no stop request.
        if (!vfx->Update(provider, world)) {
            emit = false;
        } else {
            emit = emit && !stopEmitting;
        }
        // Systems are matched to points by the identity of the shared attachment object, not by
        // its contents.
        auto found = std::find_if(systems.begin(), systems.end(), [&](const shared_ptr<ModularParticleSystem>& s) {
            return s != nullptr && s->GetAttachmentInfo() == vfx;
        });
        if (found != systems.end()) {
            (*found)->SetEmitting(emit);
        } else if (emit) {
            // A point without a usable template is tried again next time.
            shared_ptr<ModularParticleSystem> system = core.GetParticleManager().RegisterSystem(vfx);
            if (system != nullptr) systems.push_back(system);
        }
    }

    // The loop above adds at most one system per point, so a surplus, such as 3 systems for 2
    // points, is what triggers the clean-up.
    if (systems.size() <= m_vfxs.size()) return;
    for (const shared_ptr<ModularParticleSystem>& system : systems) {
        if (system == nullptr) continue;
        const shared_ptr<VFXAttachmentInfo> attachment = system->GetAttachmentInfo();
        // A system whose point is gone is not dropped at once: it stops emitting and looping, and
        // stays listed until it reports itself finished.
        if (std::find(m_vfxs.begin(), m_vfxs.end(), attachment) == m_vfxs.end()) {
            system->SetEmitting(false);
            system->SetLoopingAllowed(false);
        }
    }
    // This also removes finished systems of current points; the loop above registers a new one on
    // a later call if the point should emit. Null entries stay.
    systems.erase(std::remove_if(systems.begin(), systems.end(),
                                 [](const shared_ptr<ModularParticleSystem>& s) {
                                     return s != nullptr && s->IsFinished();
                                 }),
                  systems.end());
}

}  // namespace tvk::graphics
