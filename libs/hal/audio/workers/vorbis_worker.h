#pragma once
// The "VorbisWorker" task: turns one Vorbis stream, handed over in packets,
// into blocks of interleaved float samples sent back as task responses.
// Every byte handed over is reported as consumed, inside a decoded block or
// in a bytes-consumed response, so users know when a chunk is finished.
//
// Messages (first byte): 0 INITIALISE (a stream's first bytes), 10 decode
// (more bytes). Responses: 20 decoded block (consumed u32, samples u32,
// channels u8, rate u32, two zero bytes, floats from offset 16), 2 bytes
// consumed (u32).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "bytepacking/packet.h"
#include "hal/task/task.h"
#include "tvl/memory/make_shared_pool.h"

struct stb_vorbis;

namespace tvk::hal::audio::workers {

enum DecoderMessageTypes : uint8_t { INITIALISE = 0, DECODE = 10 };
enum DecoderResponseTypes : uint8_t { RESPONSE_BYTES_CONSUMED = 2, RESPONSE_DECODED_BLOCK = 20 };

// Pooled packets: messages to the decoding tasks and their responses.
struct VorbisDecoderPacket final : Packet {
    using Packet::Packet;
    using Pool = MakeSharedPool<VorbisDecoderPacket, 8>;
};
struct VorbisWorkerPacket final : Packet {
    using Packet::Packet;
    using Pool = MakeSharedPool<VorbisWorkerPacket, 2048>;
};

class VorbisWorker final : public Task {
public:
    static constexpr const char* TASK_NAME = "VorbisWorker";
    static constexpr int INTERVAL_MS = 4;
    static constexpr size_t DECODED_BLOCK_HEADER = 16;
    // What a downloaded stream may declare before anything is sized from it.
    static constexpr int MAX_CHANNELS = 2;
    static constexpr unsigned MIN_RATE = 1000;
    static constexpr unsigned MAX_RATE = 192000;
    // A stream's set-up (codebooks, floors, residues, the windows of both
    // block sizes) and work space: about 190 KiB for the encoder's streams;
    // one that needs more than this is refused as out of memory.
    static constexpr size_t ARENA_BYTES = size_t(2) << 20;

    using Callback = std::function<void(Packet&)>;

    VorbisWorker();
    ~VorbisWorker() override;

    // Under the callback lock: responses in flight see either the old or
    // the new callback, never a half-replaced one.
    void SetWorkerOnResponse(const Callback& callback);

    // Public so that a test or the fuzz target can drive the protocol on its
    // own thread, without the task runner.
    void OnMessage(Packet& packet) override;
    void OnInterval(float dtSeconds, uint64_t nowNS) override;
    void OnResponse(Packet& packet) override;

    // Where the responses go; the task's Response by default.
    using Sink = std::function<void(const shared_ptr<Packet>&)>;
    void SetResponseSink(const Sink& sink) { m_sink = sink; }

private:
    void Close();
    void Send(const shared_ptr<Packet>& packet);
    void SendBytesConsumed();

    int m_bytesConsumed = 0;
    // Bytes of the pending packet already reported while they waited for
    // the rest of their frame.
    int m_keptBytes = 0;
    Callback m_callback;
    stb_vorbis* m_vorbis = nullptr;
    // The decoder library's memory for a stream (made at the first stream,
    // kept for the next): it allocates nothing of its own, so the failure
    // paths of a malformed stream can neither leak nor free what it never
    // had. Left unfilled: the library clears what it relies on, and zeroing
    // 2 MiB for every worker costs more than a short stream's decode.
    std::unique_ptr<char[]> m_arena;
    std::vector<shared_ptr<Packet>> m_pending;
    std::mutex m_callbackLock;
    Sink m_sink;
};

}  // namespace tvk::hal::audio::workers
