#pragma once
// A sound the engine can play: fetched and prepared by a kind of resource,
// then handed to voices as a stack of audio buffers (decoded samples, or
// encoded chunks that every voice decodes for itself). Resources are shared
// by the sound manager's cache, its loading list and the instances playing
// them, and are found by a key that tells a streamed sound from the same
// sound loaded whole.
#include <cstdint>
#include <memory>

#include "hal/audio/audio_format.h"
#include "hal/audio/voice_instance.h"

namespace tvk {
class CaskResourceProvider;
}

namespace tvk::audio {

class SoundResource {
public:
    using SoundData = hal::audio::VoiceInstance::SoundData;

    // What a resource that is not ready hands out.
    static const std::shared_ptr<SoundData> NullSoundResourceData;

    virtual ~SoundResource() = default;

    virtual void SetData(CaskResourceProvider* provider, int id, const hal::audio::AudioFormat& format) = 0;
    virtual void Update(float dt) = 0;
    virtual bool IsReady() const = 0;
    virtual bool HasFailed() const { return false; }
    virtual const std::shared_ptr<SoundData>& GetResource() const = 0;
    virtual uint32_t GetResourceByteLength() const = 0;
    virtual const hal::audio::AudioFormat& GetFormat() const = 0;
    virtual uint32_t Size() const = 0;
    virtual int GetID() const = 0;
    virtual uint64_t GetCacheableId() const { return GenerateCacheableId(GetID(), m_streamed); }

    void SetStreamed(bool streamed) { m_streamed = streamed; }
    bool IsStreamed() const { return m_streamed; }

    static uint64_t GenerateCacheableId(int id, bool streamed) {
        return uint64_t(int64_t(id)) * 2u + (streamed ? 1u : 0u);
    }

protected:
    bool m_streamed = false;
};

}  // namespace tvk::audio
