/*
 * Runs one placed location: its model, particle effects and sounds. The constructor takes a
 * finished model; effects and sounds depend on the location type and are neither built nor updated
 * while it is null. BuildVFX fills the effect list, and GatherVFXDrawables brings the effects to
 * the node's present place before it gathers them. UpdateAudio and UpdateRandomSounds work on
 * separate sound types, each with its own test for what is already playing.
 */
#include "game/marrow5/assetbuilder/entities/location.h"

#include <utility>

#include "game/marrow5/audio/sound_manager.h"
#include "game/marrow5/types/loc_type.h"
#include "graphics/marrow7/model/particles/vfx_attachment_info.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/particles/modular_particle_system.h"
#include "graphics/marrow7/particles/particle_manager.h"
#include "math/random/random.h"

namespace tvk::game {

Location::Location(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, int level, int id,
                   const LocData& locData, bool mirror, bool secondary, int worldX, int worldZ, int containerX,
                   int containerZ, const shared_ptr<graphics::Model>& model)
    : LocationInterface(LOCATION, node, world, ENTITY_TYPE_LOCATION, level),
      m_id(id),
      m_locData(locData),
      m_mirror(mirror),
      m_secondary(secondary),
      m_worldX(worldX),
      m_worldZ(worldZ),
      m_containerX(containerX),
      m_containerZ(containerZ),
      m_appliedHeightChange(HEIGHT_CHANGE_NONE) {
    m_model.SetConstructedObj(model);
    // IsTaskDone is true only with an object held, so a null model never reaches GetAABB; the node
    // then keeps the box it had.
    if (m_model.IsTaskDone() && model->GetAABB().IsValid() && GetNode() != nullptr) {
        GetNode()->SetAABB(model->GetAABB());
    }
}

void Location::BuildVFX(graphics::MW7Core& core) { BuildVFX(core.GetParticleManager()); }

void Location::BuildVFX(graphics::ParticleManager& particles) {
    // A list with entries is left alone, so a rebuild needs Destruct first. If no record gave a
    // system the list stays empty, and the next call tries them all again.
    if (!m_vfx.empty() || m_locType == nullptr || GetNode() == nullptr) return;
    const std::vector<graphics::VFXAttachmentRawData>& records = m_locType->GetVFXAttachmentsRawData();
    const math::Matrix44T<float>& nodeWorld = GetNode()->GetWorldTransformationMatrix();
    for (size_t i = 0; i < records.size(); ++i) {
        shared_ptr<graphics::VFXAttachmentInfo> attachment =
            graphics::VFXAttachmentInfoPool::MakeShared(records[i], nodeWorld);
        shared_ptr<graphics::ModularParticleSystem> system = particles.RegisterSystem(attachment);
        if (system == nullptr) continue;  // no usable effect: logged by the manager
        // The record's index is kept because skipped records shift the positions: when record 1 of
        // 0 to 2 gives no system, the second entry still points to record 2.
        m_vfx.push_back(VFXData{std::move(system), std::move(attachment), i});
    }
}

void Location::UpdateVFXAttachments() {
    if (m_vfx.empty() || m_locType == nullptr || GetNode() == nullptr) return;
    const std::vector<graphics::VFXAttachmentRawData>& records = m_locType->GetVFXAttachmentsRawData();
    const math::Matrix44T<float> world =
        m_locType->GetLocationWorldMatrix(GetNode()->GetWorldTransformationMatrix(), m_locData.GetRot());
    for (VFXData& vfx : m_vfx) {
        // The type can change under a multi-location before its effects are
        // rebuilt; an entry past the new list has nothing to follow.
        if (vfx.m_rawIndex < records.size()) vfx.m_attachment->Update(records[vfx.m_rawIndex], world);
    }
}

void Location::GatherVFXDrawables(graphics::DrawableQueue& queue, graphics::MW7Core& core,
                                  const graphics::SceneViewData& view, const graphics::EffectManager& effects) {
    // Must come before the gathering, or a moved node's effects would be drawn where it was.
    UpdateVFXAttachments();
    for (VFXData& vfx : m_vfx) vfx.m_system->GetDrawable().GatherDrawableElements(queue, core, view, effects);
}

bool Location::UpdateAudio() {
    if (!LocationInterface::UpdateAudio() || m_locType == nullptr) return false;
    constexpr float FADE_SECONDS = 0.15f;
    const LocType& type = *m_locType;
    const int soundID = type.GetBackgroundSound();
    if (soundID < 0) {
        StopSounds(audio::SOUND_TYPE_LOCATION_BACKGROUND, FADE_SECONDS);
        return true;
    }
    audio::SoundInstance* instance = GetSoundInstance(soundID);
    // No instance of this id can mean that the type's sound has changed, so whatever plays as
    // background is stopped with the fade time before the new one is added.
    if (instance == nullptr) {
        StopSounds(audio::SOUND_TYPE_LOCATION_BACKGROUND, FADE_SECONDS);
        // The type's ranges are scaled by 128 here: 10 becomes 1280.
        AddSound(soundID, type.GetBackgroundSoundVolume(), audio::SOUND_SHAPE_ATTENUATED,
                 type.GetBackgroundSoundDropoffRange() * 128, type.GetBackgroundSoundRange() * 128, GetWorldPosition(),
                 -1, hal::audio::BUSS_LOCATION_GENERIC_SUB, audio::SOUND_TYPE_LOCATION_BACKGROUND, GetLevel(),
                 unsigned(type.GenerateBackgroundSoundRandomRate()));
        return true;
    }
    const SoundManager* manager = SoundManager::InstancePtr();
    // Without a manager there is no audio API to ask, so the instance is left as it is.
    if (manager != nullptr && !instance->IsAudibleInBussChain(manager->GetAudioAPI())) instance->Suspend(0.0f);
    return true;
}

void Location::UpdateRandomSounds(unsigned ticksElapsed) {
    if (m_locType == nullptr) return;
    // Counts down even while a random sound plays, so it can go below 0: with 30 left, 50 ticks
    // give -20, and the next sound starts as soon as none is playing.
    m_randomSoundCountdown -= int(ticksElapsed);
    const LocType& type = *m_locType;
    const std::vector<int32_t>* sounds = type.GetRandomSounds();
    if (m_randomSoundCountdown > 0 || sounds == nullptr || sounds->empty() ||
        HasSoundInstance(audio::SOUND_TYPE_LOCATION_RANDOM)) {
        return;
    }
    // Any entry of the list, the last one included.
    const int32_t soundID = (*sounds)[size_t(math::Rand(int(sounds->size())))];
    // The call's return value becomes the wait, in ticks, before the next pick.
    m_randomSoundCountdown = AddRandomSound(
        soundID, type.GetBackgroundSoundVolume(), unsigned(type.GetRandomSoundShape()),
        unsigned(type.GetBackgroundSoundDropoffRange()), unsigned(type.GetBackgroundSoundRange()),
        unsigned(type.GetBackgroundSoundRateMin()), unsigned(type.GetBackgroundSoundRateMax()),
        unsigned(type.GetRandomSoundMin()), unsigned(type.GetRandomSoundMax()), GetWorldPosition(), GetLevel());
}

// Lets go of the systems and attachments; with the list empty, BuildVFX can fill it again.
void Location::Destruct() { m_vfx.clear(); }

}  // namespace tvk::game
