#pragma once
// The sounds of one scene entity, at most five, claimed from the engine sound
// manager and kept at the entity's sound position; finished ones, and all of
// them when the entity cleans up, go back to the manager. Without a manager
// nothing is added, updated or played.
#include "audio/sound_instance.h"
#include "audio/sound_types.h"
#include "hal/audio/audio_buss.h"
#include "math/vector/vector3.h"

namespace tvk::game {

using SoundType = audio::SoundType;
using SoundShape = audio::SoundShape;

class MiniSoundManager {
public:
    static constexpr int MAX_SOUNDS = 5;

    MiniSoundManager() = default;
    virtual ~MiniSoundManager();
    MiniSoundManager(const MiniSoundManager&) = delete;
    MiniSoundManager& operator=(const MiniSoundManager&) = delete;

    // Claims the sound (owned by this entity), starts it and keeps it in the
    // first free slot; nothing without a free slot, a manager or a claim.
    virtual void AddSound(int id, int volume, SoundShape shape, int sizeMin, int sizeMax,
                          const math::Vector3T<float>& position, int loops, hal::audio::BussType bus, SoundType type,
                          int level, unsigned rate);
    // Suspends every sound but the animation sounds and hands them all back.
    virtual void CleanUpAudio();
    virtual bool AllowAudio() const { return true; }
    // Each entity update: true while the audio runs, after moving and
    // handing back the sounds; otherwise cleans up and returns false.
    virtual bool UpdateAudio();
    virtual const math::Vector3T<float>& GetSoundPosition() const { return math::Vector3T<float>::ZERO; }

    void ProcessSoundInstances();
    audio::SoundInstance* GetSoundInstance(int resourceId) const;
    bool HasSoundInstance(int resourceId) const { return GetSoundInstance(resourceId) != nullptr; }
    bool HasSoundInstance(SoundType type) const;
    // Suspends the sounds of the type with the fade and hands them back.
    void StopSounds(SoundType type, float fadeSeconds);

    audio::SoundInstance* GetSlot(int index) const { return m_sounds[index]; }

private:
    audio::SoundInstance* m_sounds[MAX_SOUNDS] = {};
};

}  // namespace tvk::game
