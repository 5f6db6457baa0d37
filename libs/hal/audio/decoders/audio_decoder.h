#pragma once
// A sample decoder lent to one user at a time by the renderer: the user
// hands it encoded bytes (Init for the start of a stream, Decode for more of
// it) and hears back through the callback, on the task-response thread.
#include <cstdint>
#include <functional>

#include "bytepacking/packet.h"
#include "hal/audio/audio_format.h"

namespace tvk::hal::audio::decoders {

class AudioDecoder {
public:
    using Callback = std::function<void(Packet&)>;

    virtual ~AudioDecoder() = default;
    // The start of a stream: its headers and the data after them.
    virtual void Init(const uint8_t* data, uint32_t offset, uint32_t size) = 0;
    virtual void Shutdown() = 0;
    virtual void Reserved() {}
    // More bytes of the stream Init began.
    virtual void Decode(const uint8_t* data, uint32_t offset, uint32_t size) = 0;
    virtual const AudioFormat& GetDecoderTypeEnum() const = 0;
    // An empty callable clears the callback.
    virtual void SetCallback(const Callback& callback) = 0;
};

}  // namespace tvk::hal::audio::decoders
