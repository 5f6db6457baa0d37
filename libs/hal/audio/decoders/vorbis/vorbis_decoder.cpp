/*
 * Turns calls on a decoder into packets for a worker task of its own; results come back through
 * the callback handed to that worker.
 */
#include "hal/audio/decoders/vorbis/vorbis_decoder.h"

#include <cstring>

#include "hal/audio/workers/vorbis_worker.h"
#include "hal/task/task_runner.h"

namespace tvk::hal::audio::decoders::vorbis {

using workers::VorbisDecoderPacket;
using workers::VorbisWorker;

VorbisDecoder::VorbisDecoder() : m_format(&AudioFormat::VORBIS) {
    // Not started when the name was never declared (the runner logs it).
    m_worker = getTaskRunner().AddTask(VorbisWorker::TASK_NAME, make_shared<VorbisWorker>());
}

VorbisDecoder::~VorbisDecoder() {
    if (!m_worker) return;
    // The callback is cleared before the task is removed, so that a late response does not reach
    // the user of a decoder being destroyed.
    m_worker->SetWorkerOnResponse({});
    getTaskRunner().RemoveTask(m_worker);
    m_worker.reset();
}

void VorbisDecoder::Send(uint8_t type, const uint8_t* data, uint32_t offset, uint32_t size) {
    if (data == nullptr || size == 0 || !m_worker) return;
    // One extra byte holds the type in front of the data. The size is widened first, as 0xFFFFFFFF
    // + 1 would wrap to 0 in 32 bits.
    shared_ptr<Packet> packet = VorbisDecoderPacket::Pool::MakeShared(uint64_t(size) + 1);
    packet->p1(type);
    std::memcpy(packet->GetDataPtr() + 1, data + offset, size);
    m_worker->Message(packet);
}

void VorbisDecoder::Init(const uint8_t* data, uint32_t offset, uint32_t size) {
    Send(workers::INITIALISE, data, offset, size);
}

void VorbisDecoder::Decode(const uint8_t* data, uint32_t offset, uint32_t size) {
    Send(workers::DECODE, data, offset, size);
}

void VorbisDecoder::SetCallback(const Callback& callback) {
    if (m_worker) m_worker->SetWorkerOnResponse(callback);
}

}  // namespace tvk::hal::audio::decoders::vorbis
