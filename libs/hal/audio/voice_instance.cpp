/*
 * Carries a voice from claim to release and keeps its sound flowing. Update is the engine: it
 * borrows a decoder when one is needed, hands it one encoded chunk at a time, tops up the output
 * buffer and counts loops. Responses come back through DecodeCallback on another thread, which
 * counts consumed bytes and queues decoded blocks for WriteToOutputBuffer. The usual order is
 * Init, Claim, ConfigureVoice, Start, then Update and MixSend on each mixer pass, and Free at the
 * end.
 */
#include "hal/audio/voice_instance.h"

#include "core/assert.h"
#include "hal/audio/audio_renderer.h"
#include "logger/logger.h"

namespace tvk::hal::audio {

VoiceInstance::VoiceInstance() : m_send(*this) {}

VoiceInstance::~VoiceInstance() {
    if (m_decoder == nullptr) return;
    m_decoder->SetCallback({});
    if (m_renderer != nullptr) m_renderer->FreeDecoder(m_decoder);
}

// Has to run before the voice plays, since Update and MixSend use the output buffer without
// testing for it. With no renderer the rate falls back to 44100.
void VoiceInstance::Init(AudioRenderer* renderer, int samples) {
    m_renderer = renderer;
    const unsigned rate = renderer != nullptr ? renderer->GetStartParams().m_sampleRate : 44100u;
    m_outputBuffer = std::make_shared<AudioBuffer>(samples, 2, rate, AudioFormat::FLOAT);
}

void VoiceInstance::Claim() {
    TVK_FATAL_IF(!IsFree(), "VoiceInstance claimed when it already has an owner.");
    m_state = VOICE_CLAIMED;
    m_priority = 0.0f;
}

void VoiceInstance::SetSend(const std::shared_ptr<AudioBuss>& master, const std::shared_ptr<AudioBuss>& destination) {
    m_send.SetMasterBuss(master);
    m_send.SetDestinationBuss(destination);
}

// Null data leaves the state as it was, so a later Start does nothing. The format is kept by
// address and must outlive its use here. An encoded sound gets no handler; its decoder is borrowed
// later, in Update.
void VoiceInstance::ConfigureVoice(std::shared_ptr<SoundData> data, const AudioFormat& format) {
    std::lock_guard<std::mutex> lock(AudioRenderer::m_voiceInstanceGuardMutex);
    m_data = std::move(data);
    m_format = &format;
    if (m_data) m_state = VOICE_READY;
    if (!format.m_encoded && m_data) {
        TVK_FATAL_IF(m_data->size() != 1,
                     "This isn't a MotherBuffer! This would be fine if AudioBufferHandler gets upgraded to use more "
                     "than one AudioBuffer.");
        const int safe = m_renderer != nullptr ? int(m_renderer->GetStartParams().m_bufferLength) : 4096;
        m_handler = std::make_shared<AudioBufferHandler>(safe, (*m_data)[0]);
    }
}

// Only a start from ready loads the loop count; a suspended voice goes on with the loops it had
// left. In other states the call has no effect.
void VoiceInstance::Start() {
    std::lock_guard<std::mutex> lock(AudioRenderer::m_voiceInstanceGuardMutex);
    if (m_state == VOICE_READY) {
        m_remainingLoops = m_loopIterations;
        m_state = VOICE_PLAYING;
    } else if (m_state == VOICE_SUSPENDED) {
        m_state = VOICE_PLAYING;
    }
}

void VoiceInstance::Suspend() {
    std::lock_guard<std::mutex> lock(AudioRenderer::m_voiceInstanceGuardMutex);
    SuspendLocked();
}

// Kept apart from Suspend because std::mutex is not recursive: a caller already holding the voice
// lock would deadlock there.
void VoiceInstance::SuspendLocked() {
    if (m_state == VOICE_READY || m_state == VOICE_PLAYING) m_state = VOICE_SUSPENDED;
}

// The caller makes sure that there is a decoder and that m_nextChunk is below the chunk count.
void VoiceInstance::HandOverChunk(bool first) {
    const std::shared_ptr<AudioBuffer>& chunk = (*m_data)[size_t(m_nextChunk)];
    const uint32_t size = chunk->TotalSize();
    if (first) {
        m_decoder->Init(chunk->GetDataRaw(), 0, size);
    } else {
        m_decoder->Decode(chunk->GetDataRaw(), 0, size);
    }
    // The counts are per chunk. Resetting them after the hand-over is sound because the mixer
    // holds the voice lock here, and DecodeCallback needs that lock before it can add to them.
    m_encodedBytesConsumed = 0;
    m_encodedBytesInChunk = size;
    ++m_nextChunk;
}

void VoiceInstance::Update(float) {
    if (IsFree()) return;
    const std::shared_ptr<AudioBuss>& destination = m_send.GetDestinationBuss();
    // The product is what the ranking sees: gain 0.1, pre-send gain 0.05 and a buss at 1 give
    // 0.005, which is below VIRTUAL_PRIORITY. It is refreshed for suspended voices too, as the
    // test for playing comes after it.
    m_priority = m_gain * m_preSendGain * (destination ? destination->GetPriority() : 1.0f);
    if (!IsPlaying()) return;
    const int chunks = m_data ? int(m_data->size()) : 0;
    // If no decoder is to be had, nothing changes but the log, and the next pass tries again.
    if (IsEncoded() && m_decoder == nullptr) {
        m_decoder = m_renderer != nullptr ? m_renderer->GetDecoder(*m_format) : nullptr;
        if (m_decoder != nullptr) {
            // A decoder is lent with its callback cleared, so no response can
            // be holding the decoder's callback lock waiting for ours.
            m_decoder->SetCallback([this](Packet& packet) { DecodeCallback(packet); });
            if (m_nextChunk < chunks) HandOverChunk(true);
        } else {
            LOG_WARN("Could not get a decoder for %s, going to try again next time.", m_format->m_name);
        }
    }
    // This only raises the flag; SetVirtual and Free can lower it.
    if (m_priority < VIRTUAL_PRIORITY) m_virtual = true;
    if (m_finished) {
        if (m_outputBuffer->GetNumberSamplesCanBeRead(0) == 0) m_state = VOICE_FINISHED;
        return;
    }
    if (IsEncoded()) {
        if (m_outputBuffer->CanWriteSample(0, 0)) WriteToOutputBuffer();
        if (m_decoder == nullptr) return;
        // A pass over the sound ends only when all chunks are handed over, the output buffer is
        // drained and the decoder has reported every byte of the last chunk.
        if (m_nextChunk < chunks || m_outputBuffer->GetNumberSamplesCanBeRead(0) > 0 ||
            m_encodedBytesConsumed < m_encodedBytesInChunk) {
            if (m_encodedBytesConsumed < m_encodedBytesInChunk) return;
            // The next chunk waits until the current one is fully reported. With 49 blocks queued
            // a chunk still goes out; with 50 it does not. Chunk 0 goes through Init, so each loop
            // starts the stream afresh.
            if (m_nextChunk < chunks && QueuedChunks() <= MAX_QUEUED_CHUNKS) HandOverChunk(m_nextChunk == 0);
            return;
        }
        m_nextChunk = 0;
        UpdateLoopIterations();
        return;
    }
    if (m_handler && m_handler->IsFinishedReading()) {
        m_handler->ResetReadPosition();
        UpdateLoopIterations();
    }
}

// The lock is needed because DecodeCallback pushes to the queue from another thread.
size_t VoiceInstance::QueuedChunks() {
    std::lock_guard<std::mutex> lock(m_decodedChunksLock);
    return m_decodedChunks.size();
}

// Called at the end of each pass over the sound. With 2 extra loops the count goes 2, 1, 0 and the
// third end finishes the voice, so it plays three times. A negative count matches neither branch
// and loops for ever.
void VoiceInstance::UpdateLoopIterations() {
    if (m_remainingLoops == 0) {
        m_state = VOICE_FINISHED;
        m_finished = true;
    } else if (m_remainingLoops > 0) {
        --m_remainingLoops;
    }
}

void VoiceInstance::MixSend() {
    if (IsPlaying()) m_send.Mix(*m_outputBuffer, m_virtual);
}

void VoiceInstance::WriteToOutputBuffer() {
    TVK_FATAL_IF(!IsEncoded(), "Use AudioBufferHandler instead, otherwise you're writing decoded samples multiple times.");
    std::lock_guard<std::mutex> lock(m_decodedChunksLock);
    while (!m_decodedChunks.empty() && m_outputBuffer->GetNumberSamplesCanBeWritten(0) > 0) {
        AudioBuffer& chunk = *m_decodedChunks.front();
        int read = 0;
        int written = 0;
        for (int i = 0; i < m_outputBuffer->NumberOfChannels(); ++i) {
            // A mono chunk has no channel 1, so its channel 0 feeds both output channels.
            m_outputBuffer->WriteSamples(chunk, chunk.HasChannel(i) ? i : 0, i, read, written, m_virtual, 1.0f, m_pan);
        }
        // Positions move once, after the loop over the channels, so that each channel is copied
        // from and to the same place.
        m_outputBuffer->WroteSamples(written);
        chunk.ConsumedSamples(read, false);
        if (chunk.GetNumberSamplesCanBeRead(0) == 0) m_decodedChunks.pop_front();
        // Without progress the same chunk would be tried for ever with the queue lock held.
        if (written == 0 && read == 0) break;
    }
}

void VoiceInstance::DecodeCallback(Packet& packet) {
    std::lock_guard<std::mutex> lock(AudioRenderer::m_voiceInstanceGuardMutex);
    packet.SetPos(0);
    const int opcode = packet.g1();
    if (opcode == 2) {
        m_encodedBytesConsumed += packet.g4();
        return;
    }
    if (opcode != 20) {
        LOG_ERROR("Unknown opcode (%d) from decode callback", opcode);
        return;
    }
    // The header takes 1 + 4 + 4 + 1 + 4 = 14 bytes, so the loop below skips 2 more and the floats
    // start at byte 16.
    const uint32_t bytes = packet.g4();
    const uint32_t samples = packet.g4();
    const int channels = packet.g1();
    const uint32_t rate = packet.g4();
    while (packet.GetPos() % 4 != 0 && packet.GetPos() < packet.GetSize()) packet.Skip(1);
    // Counted before the block is judged: a dropped block's bytes must still be reported, or
    // Update would wait for them and never hand over the next chunk.
    m_encodedBytesConsumed += bytes;
    // A block is sized from its own header: one the buffer cannot hold (more
    // than two channels would overrun the non-interleaved rings) or that
    // claims more floats than it carries is dropped.
    const uint64_t floatBytes = uint64_t(samples) * uint64_t(channels) * 4u;
    if (!packet.Ok() || channels < 1 || channels > AudioBuffer::MAX_CHANNELS || samples == 0 || rate == 0 ||
        samples > (1u << 20) || floatBytes > packet.GetSize() - packet.GetPos()) {
        LOG_ERROR("Dropped a decoded block of %u samples of %d channels at %u Hz", samples, channels, rate);
        return;
    }
    auto chunk = std::make_unique<AudioBuffer>(int(samples), channels, rate, AudioFormat::FLOAT);
    chunk->WriteFromInterleavedPacket(packet.GetDataPtr(), uint32_t(packet.GetPos()),
                                      uint32_t(packet.GetSize() - packet.GetPos()), int(samples), channels);
    chunk->WroteSamples(int(samples));
    std::lock_guard<std::mutex> chunkLock(m_decodedChunksLock);
    m_decodedChunks.push_back(std::move(chunk));
}

void VoiceInstance::Free() {
    decoders::AudioDecoder* decoder = nullptr;
    {
        std::lock_guard<std::mutex> lock(AudioRenderer::m_voiceInstanceGuardMutex);
        TVK_FATAL_IF(IsFree(), "Attempted to free a VoiceInstance which is already free...");
        decoder = m_decoder;
        m_decoder = nullptr;
    }
    // Outside the voice lock: a response in flight holds the decoder's
    // callback lock while it waits for ours.
    if (decoder != nullptr) {
        decoder->SetCallback({});
        if (m_renderer != nullptr) m_renderer->FreeDecoder(decoder);
    }
    // A response that was waiting for the voice lock may have queued a block or counted bytes
    // since the first locked section. The resets come after the callback is cleared, so they wipe
    // that as well.
    std::lock_guard<std::mutex> lock(AudioRenderer::m_voiceInstanceGuardMutex);
    m_send.Free();
    {
        std::lock_guard<std::mutex> chunkLock(m_decodedChunksLock);
        m_decodedChunks.clear();
    }
    if (m_outputBuffer) m_outputBuffer->SetRate(256);
    if (m_handler) m_handler->SetRate(256);
    // Points at INVALID and not at null because IsEncoded reads through this pointer without a
    // test.
    m_format = &AudioFormat::INVALID;
    m_priority = -1.0f;
    m_handler.reset();
    m_data.reset();
    m_remainingLoops = 0;
    m_preSendGain = 1.0f;
    m_gain = 1.0f;
    m_pan = 0.0f;
    m_loopIterations = 0;
    m_finished = false;
    m_virtual = false;
    // The output buffer is emptied and kept for the next sound, as only Init makes one.
    if (m_outputBuffer) m_outputBuffer->Reset(AudioBuffer::RESET_ALL, false);
    m_state = VOICE_FREE;
    m_bussID = BUSS_MASTER;
    m_soundType = SOUND_TYPE_NEUTRAL;
    m_nextChunk = 0;
    m_encodedBytesConsumed = 0;
    m_encodedBytesInChunk = 0;
}

// The pause lives in the send and the state stays playing, which is why Resume tests for playing
// too.
void VoiceInstance::Pause() {
    std::lock_guard<std::mutex> lock(AudioRenderer::m_voiceInstanceGuardMutex);
    if (IsPlaying()) m_send.Pause();
}

void VoiceInstance::Resume() {
    std::lock_guard<std::mutex> lock(AudioRenderer::m_voiceInstanceGuardMutex);
    if (IsPlaying()) m_send.Resume();
}

// An encoded voice is heard through its output buffer, a decoded one through its handler. Without
// a handler, as before ConfigureVoice, the rate is ignored.
void VoiceInstance::SetRate(int rate) {
    if (IsEncoded()) {
        m_outputBuffer->SetRate(rate);
    } else if (m_handler) {
        m_handler->SetRate(rate);
    }
}

}  // namespace tvk::hal::audio
