// Any bytes as a Vorbis stream through a decoding task: an INITIALISE of the
// first part and decode messages of the rest, every response handed to a
// voice's DecodeCallback. The input's length says where to cut. Nothing
// may read or write outside its buffers, spin, or lose count of the bytes.
#include "fuzz_registry.h"
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "bytepacking/packet.h"
#include "fuzz_input.h"
#include "hal/audio/voice_instance.h"
#include "hal/audio/workers/vorbis_worker.h"

namespace {

void Send(tvk::hal::audio::workers::VorbisWorker& worker, uint8_t type, const uint8_t* bytes, size_t size) {
    tvk::Packet packet(size + 1);
    packet.p1(type);
    if (size) std::memcpy(packet.GetDataPtr() + 1, bytes, size);
    worker.OnMessage(packet);
    worker.OnInterval(0.004f, 0);
}

}  // namespace

TVK_FUZZ_TARGET(vorbis_worker) {
    if (size == 0) return 0;
    using namespace tvk::hal::audio;
    VoiceInstance voice;
    voice.Init(nullptr, 2048);
    voice.Claim();
    uint64_t reported = 0;
    workers::VorbisWorker worker;
    worker.SetResponseSink([&](const tvk::shared_ptr<tvk::Packet>& packet) {
        FUZZ_CHECK(packet->GetSize() >= 5);
        reported += tvk::Packet::ReadUint(packet->GetDataRef(), 1);
        voice.DecodeCallback(*packet);
    });
    const uint8_t* bytes = data;
    const size_t length = size;
    // Hand-overs of a whole, a half, ... a seventh of the stream.
    const size_t step = length / (1 + size % 7);
    size_t at = 0;
    for (bool first = true; at < length || first; first = false) {
        const size_t n = std::min(length - at, step == 0 ? length : step);
        Send(worker, first ? 0 : 10, bytes + at, n);
        at += n;
        if (n == 0) break;
    }
    FUZZ_CHECK(reported <= length);
    return 0;
}
