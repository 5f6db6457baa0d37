/*
 * Ties a few pooled sounds to the object that plays them. AddSound claims an instance with this
 * object as its owner, and the engine manager's Service leaves it in the pool while that owner
 * stands. UpdateAudio goes over the slots and hands finished sounds back, after which Service
 * destroys them. A slot is nulled together with the hand-back, since the pointer may die at any
 * later Service. A lost audio device empties the slots too, which lets the manager's pool drain
 * before it restarts the renderer.
 */
#include "game/marrow5/audio/mini_sound_manager.h"

#include "game/marrow5/audio/sound_manager.h"
#include "hal/audio/audio_renderer.h"

namespace tvk::game {

using audio::SoundInstance;

// Virtual dispatch in a destructor stops at this class, so a derived class's override of
// CleanUpAudio does not run from here.
MiniSoundManager::~MiniSoundManager() { CleanUpAudio(); }

void MiniSoundManager::AddSound(int id, int volume, SoundShape shape, int sizeMin, int sizeMax,
                                const math::Vector3T<float>& position, int loops, hal::audio::BussType bus,
                                SoundType type, int level, unsigned rate) {
    SoundManager* manager = SoundManager::InstancePtr();
    if (manager == nullptr) return;
    for (SoundInstance*& slot : m_sounds) {
        if (slot != nullptr) continue;
        // The 0 is the delay; false skips the muted-bus test and picks a whole, unstreamed
        // resource. A refused claim leaves the slot null, free for the next call.
        slot = manager->ClaimVorbis(this, type, id, loops, volume, bus, shape, sizeMin, sizeMax, position, level,
                                    int(rate), 0, false);
        if (slot != nullptr) slot->Start();
        return;
    }
}

void MiniSoundManager::CleanUpAudio() {
    SoundManager* manager = SoundManager::InstancePtr();
    for (SoundInstance*& slot : m_sounds) {
        if (slot == nullptr) continue;
        // Without a manager its pool, and the sound with it, is gone.
        if (manager != nullptr) {
            if (!slot->IsAnimationSound()) slot->Suspend(0.0f);
            manager->TakeOwnershipOfSoundInstance(slot);
        }
        slot = nullptr;
    }
}

bool MiniSoundManager::UpdateAudio() {
    SoundManager* manager = SoundManager::InstancePtr();
    if (manager == nullptr) return false;
    const hal::audio::AudioRenderer* renderer = manager->GetAudioAPI().GetRenderer();
    if (renderer != nullptr && renderer->GetState() != hal::audio::AudioRenderer::STATE_DEVICE_LOST) {
        ProcessSoundInstances();
        return true;
    }
    CleanUpAudio();
    return false;
}

void MiniSoundManager::ProcessSoundInstances() {
    SoundManager* manager = SoundManager::InstancePtr();
    if (manager == nullptr) return;
    const math::Vector3T<float>& position = GetSoundPosition();
    for (SoundInstance*& slot : m_sounds) {
        if (slot == nullptr) continue;
        if (slot->IsFinished()) {
            manager->TakeOwnershipOfSoundInstance(slot);
            slot = nullptr;
        } else if (!manager->TestWithinLevel(slot->GetLevel())) {
            // The slot stays taken: the sound is handed back on a later pass, once it reports that
            // it is finished.
            slot->Suspend(0.0f);
        } else if (slot->IsSoundShape3d() && slot->GetSoundType() != 1 && slot->GetSoundType() != 2) {
            slot->SetPosition(position);
        }
    }
}

SoundInstance* MiniSoundManager::GetSoundInstance(int resourceId) const {
    for (SoundInstance* slot : m_sounds) {
        if (slot != nullptr && slot->GetResourceID() == resourceId) return slot;
    }
    return nullptr;
}

// A plain int argument picks the other overload and is matched as a resource id instead.
bool MiniSoundManager::HasSoundInstance(SoundType type) const {
    for (const SoundInstance* slot : m_sounds) {
        if (slot != nullptr && slot->GetSoundType() == type) return true;
    }
    return false;
}

void MiniSoundManager::StopSounds(SoundType type, float fadeSeconds) {
    SoundManager* manager = SoundManager::InstancePtr();
    for (SoundInstance*& slot : m_sounds) {
        if (slot == nullptr || slot->GetSoundType() != type) continue;
        slot->Suspend(fadeSeconds);
        if (manager != nullptr) manager->TakeOwnershipOfSoundInstance(slot);
        slot = nullptr;
    }
}

}  // namespace tvk::game
