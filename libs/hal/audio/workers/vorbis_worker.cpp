/*
 * Decodes one Vorbis stream at a time in two stages: OnMessage opens the stream or queues more
 * bytes, and OnInterval later feeds the queue to stb_vorbis and sends out what it yields. A stream
 * must have been opened by an INITIALISE message before queued bytes can decode. The read position
 * of each queued packet marks how far the decoder has come, while m_bytesConsumed gathers bytes
 * not yet reported and m_keptBytes those reported ahead of their decoding. Responses leave through
 * m_sink, and OnResponse hands a response to the user's callback.
 */
#include "hal/audio/workers/vorbis_worker.h"

#include <algorithm>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "hal/audio/workers/vorbis_setup_check.h"
#include "logger/logger.h"

namespace tvk::hal::audio::workers {

VorbisWorker::VorbisWorker() : Task(TASK_THREAD_PRIORITY_NORMAL) {
    m_pending.reserve(8);
    // The default route captures this, so the sink must not be called after the worker is gone.
    m_sink = [this](const shared_ptr<Packet>& packet) { Response(packet); };
}

VorbisWorker::~VorbisWorker() { Close(); }

void VorbisWorker::Close() {
    if (m_vorbis != nullptr) stb_vorbis_close(m_vorbis);
    m_vorbis = nullptr;
}

void VorbisWorker::SetWorkerOnResponse(const Callback& callback) {
    // OnResponse holds the same lock while the callback runs, so a callback must not call this
    // method: the mutex is not recursive.
    std::lock_guard<std::mutex> lock(m_callbackLock);
    m_callback = callback;
}

namespace {

// A fresh message packet holding the unread bytes of `first` then those of
// `second`: a frame split across two hand-overs decodes as one.
shared_ptr<Packet> JoinUnread(const Packet& first, const Packet& second) {
    // Counted from the read positions, so what the decoder has taken is left out, and so is the
    // type byte of `second`, which OnMessage has already stepped over.
    const uint64_t a = first.GetSize() - first.GetPos();
    const uint64_t b = second.GetSize() - second.GetPos();
    shared_ptr<Packet> joined = VorbisDecoderPacket::Pool::MakeShared(a + b);
    if (!joined) joined = make_shared<Packet>(a + b);
    if (a) std::memcpy(joined->GetDataPtr(), first.GetDataPtr() + first.GetPos(), a);
    if (b) std::memcpy(joined->GetDataPtr() + a, second.GetDataPtr() + second.GetPos(), b);
    return joined;
}

}  // namespace

void VorbisWorker::OnMessage(Packet& packet) {
    packet.SetPos(0);
    if (packet.GetSize() == 0) return;
    const int type = packet.g1();
    if (type == INITIALISE) {
        SetInterval(INTERVAL_MS);
        // The old decoder lives inside m_arena, so it is closed before that memory is handed to a
        // new one. Closing ahead of the checks also means that a refused stream leaves m_vorbis
        // null.
        Close();
        m_pending.clear();
        m_keptBytes = 0;
        m_bytesConsumed = 0;
        // The type byte is not part of the stream, and the library takes its length as an int.
        const int size = int(std::min<uint64_t>(packet.GetSize() - 1, uint64_t(INT32_MAX)));
        int used = 0;
        int error = 0;
        if (!VorbisHeadersFit(packet.GetDataPtr() + 1, size_t(size))) {
            LOG_ERROR("Refused a vorbis stream whose headers declare more than they hold");
            return;
        }
        if (!m_arena) m_arena = std::make_unique_for_overwrite<char[]>(ARENA_BYTES);
        stb_vorbis_alloc arena;
        arena.alloc_buffer = m_arena.get();
        arena.alloc_buffer_length_in_bytes = int(ARENA_BYTES);
        m_vorbis = stb_vorbis_open_pushdata(packet.GetDataPtr() + 1, size, &used, &error, &arena);
        if (m_vorbis == nullptr) {
            LOG_ERROR("Failed to decode vorbis data - error: %i", error);
            return;
        }
        // The stream is downloaded data: nothing is sized from its channel
        // count or rate until both are known to be sane.
        const stb_vorbis_info info = stb_vorbis_get_info(m_vorbis);
        if (info.channels < 1 || info.channels > MAX_CHANNELS || info.sample_rate < MIN_RATE ||
            info.sample_rate > MAX_RATE) {
            LOG_ERROR("Refused a vorbis stream of %d channels at %u Hz", info.channels, info.sample_rate);
            Close();
            return;
        }
        // Set before the packet is queued, so that decoding starts behind the headers. With 4000
        // header bytes used the position is 4001, the extra one being the type byte, which is not
        // counted as consumed.
        packet.SetPos(1 + uint64_t(used));
        m_pending.push_back(shared_ptr<Packet>(make_shared<Packet>(packet)));
        m_bytesConsumed += used;
    } else if (type == DECODE) {
        packet.SetPos(1);
        // Only the last packet can have unread bytes: a new one is put on top of it only when it
        // is exhausted, and is joined to it otherwise. That is why OnInterval can work from the
        // back without mixing up the stream's order.
        const bool kept = !m_pending.empty() && m_pending.back()->GetPos() < m_pending.back()->GetSize();
        if (kept) {
            // Bytes kept from the last hand-over come first: the stream goes
            // on where it stopped, and a resynchronisation would throw away
            // the very frame the bytes were kept for.
            shared_ptr<Packet> tail = m_pending.back();
            m_pending.pop_back();
            m_pending.push_back(JoinUnread(*tail, packet));
        } else {
            m_pending.push_back(shared_ptr<Packet>(make_shared<Packet>(packet)));
            // New data: the decoder looks for the next page in it.
            if (m_vorbis != nullptr) stb_vorbis_flush_pushdata(m_vorbis);
        }
    } else if (type != 0) {
        LOG_ERROR("Unhandled VorbisWorker event: %d", type);
    }
}

void VorbisWorker::Send(const shared_ptr<Packet>& packet) {
    packet->SetPos(0);
    if (m_sink) m_sink(packet);
}

void VorbisWorker::SendBytesConsumed() {
    shared_ptr<Packet> response = VorbisWorkerPacket::Pool::MakeShared(5);
    response->p1(RESPONSE_BYTES_CONSUMED);
    response->p4(uint32_t(m_bytesConsumed));
    m_bytesConsumed = 0;
    Send(response);
}

// Runs until the queue is empty or the decoder lacks the rest of a frame. Each pass drops an
// exhausted packet, moves the read position on, or returns.
void VorbisWorker::OnInterval(float, uint64_t) {
    if (m_pending.empty()) return;
    if (m_vorbis == nullptr) {
        LOG_ERROR("DecoderMessageTypes::INITIALISE FAILED");
        return;
    }
    while (!m_pending.empty()) {
        shared_ptr<Packet> top = m_pending.back();
        const uint64_t left = top->GetSize() - top->GetPos();
        // Reached when the headers used up the whole first packet or a hand-over carried no bytes.
        // The header bytes counted by OnMessage are reported here if no block has carried them
        // yet.
        if (left == 0) {
            m_pending.pop_back();
            if (m_bytesConsumed > 0) SendBytesConsumed();
            continue;
        }
        int channels = 0;
        float** output = nullptr;
        int samples = 0;
        const int used = stb_vorbis_decode_frame_pushdata(m_vorbis, top->GetDataPtr() + top->GetPos(),
                                                          int(std::min<uint64_t>(left, uint64_t(INT32_MAX))),
                                                          &channels, &output, &samples);
        if (used == 0 && samples == 0) {
            // Too little for a whole frame: keep the bytes for the next
            // hand-over, but report them now, so that a user waiting for its
            // chunk to be consumed hands over the next one. They are not
            // counted again when they decode.
            if (left > uint64_t(m_keptBytes)) {
                // Only the growth since the last report counts. If 100 bytes wait they are
                // reported and kept as 100; if a join makes that 150 and the frame is still
                // incomplete, 50 more are reported.
                m_bytesConsumed += int(left) - m_keptBytes;
                m_keptBytes = int(left);
            }
            if (m_bytesConsumed > 0) SendBytesConsumed();
            return;
        }
        top->Skip(uint64_t(used));
        // Bytes reported while waiting are taken off first. With 100 kept and 300 used, 200 are
        // counted and none stay kept; with 100 kept and 60 used, nothing is counted and 40 stay
        // kept.
        const int counted = std::max(0, used - m_keptBytes);
        m_keptBytes = std::max(0, m_keptBytes - used);
        m_bytesConsumed += counted;
        const bool exhausted = top->GetPos() >= top->GetSize();
        if (exhausted) m_pending.pop_back();
        // The decoder can take bytes without giving samples, as for the first frame or while it
        // looks for a page. Their count then stays in m_bytesConsumed for a later response, unless
        // the packet is exhausted and it is sent at once.
        if (samples > 0 && channels >= 1 && channels <= MAX_CHANNELS) {
            const size_t floats = size_t(samples) * size_t(channels);
            // 1024 samples of 2 channels make 2048 floats, so 16 + 8192 = 8208 bytes.
            shared_ptr<Packet> response = VorbisWorkerPacket::Pool::MakeShared(DECODED_BLOCK_HEADER + floats * 4u);
            response->p1(RESPONSE_DECODED_BLOCK);
            response->p4(uint32_t(m_bytesConsumed));
            response->p4(uint32_t(samples));
            response->p1(uint8_t(channels));
            response->p4(stb_vorbis_get_info(m_vorbis).sample_rate);
            response->p1(0);
            response->p1(0);
            uint8_t* to = response->GetDataPtr() + DECODED_BLOCK_HEADER;
            // The library gives one array per channel, in memory it reuses at the next decode
            // call, so the samples are interleaved into the response before the loop goes on.
            for (int i = 0; i < samples; ++i) {
                for (int c = 0; c < channels; ++c) {
                    std::memcpy(to, &output[c][i], 4);
                    to += 4;
                }
            }
            // The block has carried the count, so keeping it would report the same bytes twice.
            m_bytesConsumed = 0;
            Send(response);
        } else if (m_bytesConsumed > 0 && exhausted) {
            SendBytesConsumed();
        }
    }
}

void VorbisWorker::OnResponse(Packet& packet) {
    std::lock_guard<std::mutex> lock(m_callbackLock);
    if (!m_callback) {
        LOG_ERROR("No callback in m_WorkerOnMessage for %u bytes", unsigned(packet.GetSize()));
        return;
    }
    m_callback(packet);
}

}  // namespace tvk::hal::audio::workers
