#pragma once
// The Vorbis decoder: a front for its own "VorbisWorker" task, which does the
// decoding on the task's thread. Without that task name declared the decoder
// has no task and sends nothing.
#include "hal/audio/decoders/audio_decoder.h"
#include "tvl/shared_ptr.h"

namespace tvk::hal::audio::workers {
class VorbisWorker;
}

namespace tvk::hal::audio::decoders::vorbis {

class VorbisDecoder final : public AudioDecoder {
public:
    VorbisDecoder();
    ~VorbisDecoder() override;
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    // Null data or no bytes sends nothing.
    void Init(const uint8_t* data, uint32_t offset, uint32_t size) override;
    void Shutdown() override {}
    void Decode(const uint8_t* data, uint32_t offset, uint32_t size) override;
    const AudioFormat& GetDecoderTypeEnum() const override { return *m_format; }
    void SetCallback(const Callback& callback) override;

    bool HasWorker() const { return bool(m_worker); }

private:
    void Send(uint8_t type, const uint8_t* data, uint32_t offset, uint32_t size);

    shared_ptr<workers::VorbisWorker> m_worker;
    const AudioFormat* m_format;
};

}  // namespace tvk::hal::audio::decoders::vorbis
