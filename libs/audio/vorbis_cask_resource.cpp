/*
 * Turns a group of the asset store into audio that voices can play, one step per Update. While
 * fetching, Update polls the provider. A whole sound then goes to a borrowed decoder, whose
 * responses fill a single float buffer, while the chunks of a stream are stacked still encoded.
 * Decode progress is an atomic count of consumed bytes, raised by the callback and watched by
 * Update. Data that voices may already be reading is extended under the renderer's voice lock. A
 * lost device sends the sound back to having no data, and it is fetched anew once the renderer
 * runs.
 */
#include "audio/vorbis_cask_resource.h"

#include <algorithm>
#include <mutex>

#include "audio/sound_container.h"
#include "cask/store/cask_archive.h"
#include "cask/store/cask_resource_provider.h"
#include "core/assert.h"
#include "hal/audio/audio_api.h"
#include "hal/audio/audio_renderer.h"
#include "logger/logger.h"

namespace tvk {

using hal::audio::AudioBuffer;
using hal::audio::AudioFormat;
using hal::audio::AudioRenderer;

VorbisCaskResource::VorbisCaskResource(hal::audio::AudioAPI& api) : m_api(api) {}

VorbisCaskResource::~VorbisCaskResource() {
    if (m_decoder == nullptr) return;
    // The decoder belongs to the renderer: it must come back before the
    // renderer goes.
    TVK_FATAL_IF(!m_api.IsRendererValid(), "!m_AudioDecoder");
    ReturnDecoder();
}

// The format argument is not used: the data decides, with FLOAT for a whole sound and VORBIS for a
// stream. The provider is not owned and is asked again on later updates.
void VorbisCaskResource::SetData(CaskResourceProvider* provider, int id, const AudioFormat&) {
    m_provider = provider;
    m_groupId = id;
    m_state = STATE_FETCHING;
}

AudioBuffer* VorbisCaskResource::DecodedBuffer() const {
    return m_data && !m_data->empty() ? (*m_data)[0].get() : nullptr;
}

void VorbisCaskResource::ReturnDecoder() {
    if (m_decoder == nullptr) return;
    // Not under the voice lock: a response in flight holds the decoder's
    // callback lock while it waits for ours.
    m_decoder->SetCallback({});
    // The callback captures this object, so it is cleared before the decoder goes back and can be
    // lent to someone else.
    m_api.FreeDecoder(m_decoder);
    m_decoder = nullptr;
}

void VorbisCaskResource::Fail(int state, const char* why) {
    LOG_WARN("Sound %d%s failed: %s", m_groupId, m_streamed ? " (streamed)" : "", why);
    ReturnDecoder();
    m_state = state;
    // -1 means that no decode is being watched, and Update then skips its progress and stall
    // checks.
    m_totalBytes = -1;
    // Bad data is never asked for again.
    if (m_streamed && state == STATE_BAD_DATA) m_allChunksFetched = true;
}

void VorbisCaskResource::Update(float dt) {
    const AudioRenderer* renderer = m_api.GetRenderer();
    // This comes before everything else and holds in any state, so even a complete or failed sound
    // loses its data here and is fetched again later.
    if (renderer != nullptr && renderer->GetState() == AudioRenderer::STATE_DEVICE_LOST) {
        ReturnDecoder();
        m_state = STATE_NO_DATA;
        m_totalBytes = -1;
        return;
    }
    // A device loss left the sound without data; once the audio runs again
    // it is fetched afresh rather than kept unusable for ever.
    if (m_state == STATE_NO_DATA && m_provider != nullptr && renderer != nullptr &&
        renderer->GetState() == AudioRenderer::STATE_RUNNING) {
        // Count and group list are cleared together, because Fetch uses the count as an index into
        // the list.
        m_data.reset();
        m_format = &AudioFormat::INVALID;
        m_chunkCount = 0;
        m_chunksFetched = 0;
        m_chunkGroups.clear();
        m_allChunksFetched = false;
        m_state = STATE_FETCHING;
    }
    // Not the end of the pass: a file that arrives here can start its decode and reach the checks
    // below in the same update.
    if (m_state == STATE_FETCHING) Fetch();
    if ((m_state == STATE_DECODING || m_state == STATE_READY) && m_totalBytes >= 0) {
        // A sound turned ready here is still decoding. That is why the block is entered for ready
        // sounds too, as long as a total is set.
        if (m_state == STATE_DECODING && IsUsablePrematurely()) m_state = STATE_READY;
        // Read once, so that the comparisons below all see the same value while the callback may
        // be adding to it.
        const uint32_t decoded = m_decodedBytes.load();
        if (decoded != m_lastDecodedBytes) {
            m_lastDecodedBytes = decoded;
            m_stallSeconds = 0.0f;
        } else {
            m_stallSeconds += dt;
        }
        if (int64_t(decoded) >= m_totalBytes) {
            FinishDecode();
        } else if (m_stallSeconds >= DECODE_STALL_SECONDS) {
            // Without progress for the whole stall time, the result depends on what is there: an
            // empty buffer is a failure, while a partly filled one is kept.
            const AudioBuffer* buffer = DecodedBuffer();
            if (buffer == nullptr || buffer->GetNumberSamplesCanBeRead(0) == 0) {
                Fail(STATE_BAD_DATA, "the decoder produced nothing");
            } else {
                LOG_WARN("Sound %d stopped decoding early; the rest plays as silence", m_groupId);
                FinishDecode();
            }
        }
    }
}

void VorbisCaskResource::Fetch() {
    if (m_streamed && m_allChunksFetched) return;
    const CaskArchiveSettings* archive = m_streamed ? CaskArchive::CASK_AUDIOSTREAMS : CaskArchive::CASK_VORBIS;
    if (m_provider == nullptr || archive == nullptr) {
        Fail(STATE_MISSING, "no asset store");
        return;
    }
    uint32_t group = uint32_t(m_groupId);
    // The first chunk comes from the sound's own group, as the list is known only from its header.
    // Entry 0 is that first chunk, so with one chunk fetched the next is entry 1.
    if (m_streamed && m_chunksFetched > 0) group = m_chunkGroups[size_t(m_chunksFetched)];
    shared_ptr<Packet> packet;
    // Asked again on each update while fetching. A status that is neither ready nor missing just
    // means waiting for the next pass.
    const DataStatus* status = m_provider->GetFile(packet, *archive, group, 0, &Priority::HIGH, true, false, false);
    if (status == &DataStatus::READY && packet) {
        if (m_streamed) {
            TakeChunk(*packet);
        } else {
            StartDecode(*packet);
        }
    } else if (status == &DataStatus::MISSING) {
        Fail(STATE_MISSING, "its group is missing");
    } else if (m_streamed && archive->IsHTTPServed() && !archive->IsHTTPValidated() && !m_warnedHttp) {
        // Fetch runs on every update, so without this flag the warning would be repeated for as
        // long as the chunk is awaited.
        m_warnedHttp = true;
        LOG_WARN("HTTP is not validated for streaming");
    }
}

void VorbisCaskResource::TakeChunk(const Packet& packet) {
    m_format = &AudioFormat::VORBIS;
    const uint8_t* bytes = packet.GetDataPtr();
    const size_t size = size_t(packet.GetSize());
    if (m_chunksFetched == 0) {
        audio::SoundContainerHeader header;
        const audio::SoundContainerError error = audio::ReadSoundContainerHeader(bytes, size, true, header);
        if (error != audio::SoundContainerError::NONE) {
            Fail(STATE_BAD_DATA, audio::SoundContainerErrorText(error));
            return;
        }
        m_chunkCount = int(header.m_chunkGroups.size());
        m_chunkGroups = std::move(header.m_chunkGroups);
        m_dataOffset = header.m_dataOffset;
        m_data = std::make_shared<SoundData>();
        m_data->reserve(size_t(m_chunkCount));
    }
    ++m_chunksFetched;
    // Only the first chunk has a header to skip: m_dataOffset is its length there and zero for the
    // chunks that follow.
    auto chunk = std::make_shared<AudioBuffer>(uint32_t(size - m_dataOffset), AudioFormat::VORBIS);
    chunk->WriteByteData(bytes, uint32_t(m_dataOffset), uint32_t(size - m_dataOffset));
    {
        // Voices playing the sound read the stack on the mixer worker.
        std::lock_guard<std::mutex> lock(AudioRenderer::m_voiceInstanceGuardMutex);
        m_data->push_back(std::move(chunk));
    }
    m_dataOffset = 0;
    if (m_chunksFetched >= m_chunkCount) {
        m_state = STATE_READY;
        // From here the state says that the sound is ready, so the count is no longer needed;
        // m_allChunksFetched keeps the length from being estimated.
        m_chunksFetched = 0;
        m_allChunksFetched = true;
    }
}

void VorbisCaskResource::StartDecode(const Packet& packet) {
    m_format = &AudioFormat::FLOAT;
    const uint8_t* bytes = packet.GetDataPtr();
    const size_t size = size_t(packet.GetSize());
    // Checked before a decoder is borrowed or a buffer sized from it.
    audio::SoundContainerHeader header;
    const audio::SoundContainerError error = audio::ReadSoundContainerHeader(bytes, size, false, header);
    if (error != audio::SoundContainerError::NONE) {
        Fail(STATE_BAD_DATA, audio::SoundContainerErrorText(error));
        return;
    }
    m_decodedBytes.store(0);
    m_decoder = m_api.GetDecoder(AudioFormat::VORBIS);
    if (m_decoder == nullptr) return;  // all lent: the next update asks again
    // The header counts as consumed from the start, as the total is the whole file. With a 40-byte
    // header and 1000 bytes in all, the decoder has to report 960 more.
    m_decodedBytes.fetch_add(uint32_t(header.m_dataOffset));
    m_totalBytes = int64_t(size);
    m_lastDecodedBytes = m_decodedBytes.load();
    m_stallSeconds = 0.0f;
    m_data = std::make_shared<SoundData>();
    // Sized for the full declared length at once, so decoded blocks never have to enlarge it.
    m_data->push_back(std::make_shared<AudioBuffer>(int(header.m_samples), int(header.m_channels), header.m_rate,
                                                    AudioFormat::FLOAT));
    m_decoder->SetCallback([this](Packet& response) { DecodeCallback(response); });
    m_state = STATE_DECODING;
    // Comes last: a response may follow as soon as the decoder has its data, and DecodeCallback
    // needs the buffer to be there.
    m_decoder->Init(bytes, uint32_t(header.m_dataOffset), uint32_t(size - header.m_dataOffset));
}

void VorbisCaskResource::FinishDecode() {
    // The decoder goes first, so that no late block is written behind the padding, and before the
    // lock is taken, as ReturnDecoder must not run under it.
    ReturnDecoder();
    if (AudioBuffer* buffer = DecodedBuffer()) {
        std::lock_guard<std::mutex> lock(AudioRenderer::m_voiceInstanceGuardMutex);
        // Counts the unfilled rest as written without touching it. If 22050 of 44100 samples were
        // decoded, the other 22050 become readable as silence; a full buffer gains nothing.
        buffer->WroteSamples(buffer->GetNumberSamplesCanBeWritten(0));
    }
    m_state = STATE_READY;
    m_totalBytes = -1;
}

void VorbisCaskResource::DecodeCallback(Packet& packet) {
    TVK_FATAL_IF(m_streamed,
                 "Streamed audio is decoded in VoiceInstance, where we dump the samples after they've been decoded. "
                 "This way, we only have to keep around the comparitively smaller encoded samples.");
    packet.SetPos(0);
    const int type = packet.g1();
    if (type == 2) {
        // A response of this type carries progress alone: bytes consumed, without samples.
        m_decodedBytes.fetch_add(packet.g4());
        return;
    }
    if (type != 20) return;
    const uint32_t consumed = packet.g4();
    const uint32_t samples = packet.g4();
    const uint32_t channels = packet.g1();
    packet.Skip(4);
    while (packet.GetPos() % 4 != 0 && packet.GetPos() < packet.GetSize()) packet.Skip(1);
    // Counted before the block is checked, so that a dropped block still brings the decode nearer
    // its end and does not look like a stall.
    m_decodedBytes.fetch_add(consumed);
    AudioBuffer* buffer = DecodedBuffer();
    // Sizes are compared in 64 bits. 2^30 samples of one channel times 4 bytes would wrap to 0 in
    // 32 bits and seem to fit.
    const uint64_t available = packet.GetSize() - packet.GetPos();
    // The stream may disagree with its container: a block that does not fit
    // the buffer made from the container is dropped.
    if (!packet.Ok() || buffer == nullptr || int(channels) != buffer->NumberOfChannels() ||
        uint64_t(samples) * channels * 4u > available) {
        LOG_WARN("Sound %d: dropped a decoded block of %u samples of %u channels", m_groupId, samples, channels);
        return;
    }
    std::lock_guard<std::mutex> lock(AudioRenderer::m_voiceInstanceGuardMutex);
    // A stream longer than its container declares is cut: with room for 50 samples, a block of
    // 1024 gives its first 50 and later blocks give none.
    const int n = std::min(int(samples), buffer->GetNumberSamplesCanBeWritten(0));
    if (n <= 0) return;
    buffer->WriteFromInterleavedPacket(packet.GetDataPtr(), uint32_t(packet.GetPos()), uint32_t(available), n,
                                       int(channels));
    // The count moves only after the samples are in place, and under the same lock, so a voice
    // holding it never reads unwritten samples.
    buffer->WroteSamples(n);
}

bool VorbisCaskResource::IsReady() const {
    // A stream may play before its last chunk is in. A whole sound never counts chunks, so for it
    // only the state decides.
    return m_state == STATE_READY || (m_state == STATE_FETCHING && m_chunksFetched >= USABLE_CHUNKS);
}

bool VorbisCaskResource::IsUsablePrematurely() const {
    const AudioBuffer* buffer = DecodedBuffer();
    return buffer != nullptr && buffer->GetNumberSamplesCanBeRead(0) > USABLE_SAMPLES;
}

const std::shared_ptr<audio::SoundResource::SoundData>& VorbisCaskResource::GetResource() const {
    // m_data exists before it is fit to use, and stays after a failure, so it is withheld until
    // the sound is ready.
    return IsReady() ? m_data : NullSoundResourceData;
}

uint32_t VorbisCaskResource::GetResourceByteLength() const {
    if (m_provider == nullptr || !m_data || m_data->empty()) return 0;
    uint64_t total = 0;
    // Added up in 64 bits and capped at the end. An empty stack has returned already, which keeps
    // the average below from dividing by zero.
    for (const std::shared_ptr<AudioBuffer>& buffer : *m_data) total += buffer->TotalSize();
    // Part of a stream is here: the whole is estimated from the chunks so far.
    if (m_streamed && !m_allChunksFetched && m_chunksFetched != m_chunkCount) total = total / m_data->size() * uint64_t(m_chunkCount);
    return uint32_t(std::min<uint64_t>(total, UINT32_MAX));
}

}  // namespace tvk
