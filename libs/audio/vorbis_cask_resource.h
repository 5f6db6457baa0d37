#pragma once
// A Vorbis sound from the newer asset store. Loaded whole, file 0 of its
// group in the Vorbis archive is decoded once, on a decoder borrowed from the
// renderer, into one float buffer that every voice reads; it can be played
// once more than 14336 samples are decoded, and a decode that ends short
// leaves silence to the declared length. Streamed, its chunks are fetched one
// audio-streams group at a time and kept encoded, one buffer each; it can be
// played once three are here and is ready when all are.
//
// States: -1 no data (constructed, or after a lost device), 0 fetching,
// 1 decoding, 2 missing, 3 bad data, 4 ready. Update and the fetching run on
// the sound manager's thread, DecodeCallback on the task-response thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/sound_resource.h"
#include "bytepacking/packet.h"
#include "hal/audio/decoders/audio_decoder.h"

namespace tvk::hal::audio {
class AudioAPI;
}

namespace tvk {

class VorbisCaskResource final : public audio::SoundResource {
public:
    enum State : int {
        STATE_NO_DATA = -1,
        STATE_FETCHING = 0,
        STATE_DECODING = 1,
        STATE_MISSING = 2,
        STATE_BAD_DATA = 3,
        STATE_READY = 4,
    };
    // Decoded samples after which a whole sound may start playing.
    static constexpr int USABLE_SAMPLES = 14336;
    // Chunks after which a streamed sound may start playing.
    static constexpr int USABLE_CHUNKS = 3;
    // A decode that reports nothing for this long is over: the decoder
    // refused the stream or the stream stops short.
    static constexpr float DECODE_STALL_SECONDS = 2.0f;

    explicit VorbisCaskResource(hal::audio::AudioAPI& api);
    ~VorbisCaskResource() override;
    VorbisCaskResource(const VorbisCaskResource&) = delete;
    VorbisCaskResource& operator=(const VorbisCaskResource&) = delete;

    // The format argument is not used: whole sounds decode to FLOAT, streamed
    // ones stay VORBIS.
    void SetData(CaskResourceProvider* provider, int id, const hal::audio::AudioFormat& format) override;
    void Update(float dt) override;
    // The decoder's responses for a whole sound.
    void DecodeCallback(Packet& packet);

    bool IsReady() const override;
    bool HasFailed() const override { return m_state == STATE_MISSING || m_state == STATE_BAD_DATA; }
    bool IsUsablePrematurely() const;
    const std::shared_ptr<SoundData>& GetResource() const override;
    uint32_t GetResourceByteLength() const override;
    uint32_t Size() const override { return GetResourceByteLength(); }
    const hal::audio::AudioFormat& GetFormat() const override { return *m_format; }
    int GetID() const override { return m_groupId; }

    int GetState() const { return m_state; }
    int GetChunkCount() const { return m_chunkCount; }
    int GetChunksFetched() const { return m_chunksFetched; }
    bool HasAllChunks() const { return m_allChunksFetched; }
    bool HoldsDecoder() const { return m_decoder != nullptr; }

private:
    void Fetch();
    void TakeChunk(const Packet& packet);
    void StartDecode(const Packet& packet);
    void FinishDecode();
    void ReturnDecoder();
    void Fail(int state, const char* why);
    hal::audio::AudioBuffer* DecodedBuffer() const;

    hal::audio::AudioAPI& m_api;
    int m_state = STATE_NO_DATA;
    std::shared_ptr<SoundData> m_data;
    const hal::audio::AudioFormat* m_format = &hal::audio::AudioFormat::INVALID;
    CaskResourceProvider* m_provider = nullptr;
    int m_groupId = -1;
    int64_t m_totalBytes = -1;
    size_t m_dataOffset = 0;
    hal::audio::decoders::AudioDecoder* m_decoder = nullptr;
    std::atomic<uint32_t> m_decodedBytes{0};
    int m_chunkCount = 0;
    int m_chunksFetched = 0;
    std::vector<uint32_t> m_chunkGroups;
    bool m_allChunksFetched = false;
    // Decode progress watch: the count last seen and the time since it moved.
    uint32_t m_lastDecodedBytes = 0;
    float m_stallSeconds = 0.0f;
    bool m_warnedHttp = false;
};

}  // namespace tvk
