#pragma once
// A ring of samples of one or two channels in one sample format, with
// separate read and write positions and counts of what can be read and
// written. Buffers are mix targets: writes add to what is stored, and the
// counters move only when the caller says so (WroteSamples,
// ConsumedSamples). A non-interleaved buffer keeps one ring per channel; an
// interleaved one keeps all channels in ring 0 and counts per-channel bytes.
// No lock: the owner guards a buffer shared between threads.
#include <cstdint>
#include <memory>
#include <vector>

#include "hal/audio/audio_format.h"
#include "hal/audio/sample_readable.h"
#include "tvl/containers/shared_array.h"

namespace tvk::hal::audio {

class AudioBuffer final : public SampleReadable {
public:
    static constexpr int MAX_CHANNELS = 2;

    // Reset flags: bit 0 selects all of the others.
    enum ResetFlags : unsigned {
        RESET_ALL = 1,
        RESET_READ_OFFSET = 2,
        RESET_READABLE = 4,
        RESET_WRITE_OFFSET = 8,
        RESET_WRITABLE = 16,
        RESET_DATA = 32,
    };

    // A zeroed ring of `samples` per channel; empty (nothing readable).
    // The last argument is accepted and has no effect.
    AudioBuffer(int samples, int channels, unsigned rate, const AudioFormat& format = AudioFormat::FLOAT,
                bool unused = false);
    // An encoded-bytes buffer of `bytes` zero bytes, one channel, rate 0:
    // filled with WriteByteData, never with samples.
    AudioBuffer(uint32_t bytes, const AudioFormat& format);
    // Views laid over caller-owned memory of samples x sample size (x channels
    // when interleaved) bytes; nothing is copied or owned and every counter
    // starts at 0.
    AudioBuffer(void* data, int samples, int channels, unsigned rate, const AudioFormat& format);
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;

    int GetNumberBytesCanBeRead(int channel, int minus) const;
    int GetNumberBytesCanBeWritten(int channel, int minus) const;
    int GetNumberSamplesCanBeRead(int channel) const override;
    int GetNumberSamplesCanBeWritten(int channel) const;
    bool CanReadSample(int channel, int index) const;
    bool CanWriteSample(int channel, int index) const;
    int GetReadOffsetSamples(int channel) const override;
    int GetWriteOffsetSamples(int channel) const;

    int NumberOfChannels() const override { return m_NumberOfChannels; }
    bool HasChannel(int channel) const override { return channel >= 0 && channel < m_NumberOfChannels; }
    unsigned SampleRate() const override { return m_sampleRate; }
    int GetMaximumSamples() const override { return int(m_DataLengthBytes >> m_DataFormat->m_sampleSizeShift); }
    unsigned TotalSize() const { return unsigned(m_NumberOfChannels) * m_DataLengthBytes; }
    const AudioFormat& Format() const { return *m_DataFormat; }

    // Interleaved buffers ignore the channel.
    const float* GetData(int channel) const override;
    float* GetData(int channel);
    int16_t* GetDataShort(int channel);
    const int16_t* GetDataShort(int channel) const;
    // Ring 0's bytes; interleaved or mono buffers only.
    uint8_t* GetDataRaw();

    // Declares `n` samples per channel written at the write position.
    void WroteSamples(int n);
    // Declares `n` samples per channel read; `clear` zeroes them first.
    void ConsumedSamples(int n, bool clear);
    // Zeroes `count` elements of the channel's ring from element `offset`,
    // wrapping once to element 0.
    void ClearSamples(int offset, int count, int channel);
    void Reset(unsigned flags, bool full);

    // Sample `index` after the read position; 0 for a channel out of range.
    float ReadSample(int channel, int index, bool normalise) const override;
    // Adds the converted value to sample `index` after the write position.
    void WriteSample(float value, int channel, int index, bool normalise);
    // Mixes the readable samples of the source's channel into this buffer's
    // channel (resampling to this buffer's rate) at gain times the channel's
    // share of `pan`. Counters are not moved: `samplesRead` and
    // `samplesWritten` say by how much the caller should move them. With
    // `noMix` the counts are computed and nothing is written.
    void WriteSamples(const SampleReadable& source, int sourceChannel, int channel, int& samplesRead,
                      int& samplesWritten, bool noMix, float gain, float pan);

    // The shared-pointer form does nothing for an empty pointer.
    void WriteSamples(const std::shared_ptr<SampleReadable>& source, int sourceChannel, int channel,
                      int& samplesRead, int& samplesWritten, bool noMix, float gain, float pan);

    // Appends `size` bytes from bytes + from to an encoded buffer; logs and
    // writes nothing when the format holds samples.
    void WriteByteData(const uint8_t* bytes, uint32_t from, uint32_t size);
    // De-interleaves `nsamples` frames of native 32-bit floats at
    // packetData + position into the channels' float rings at their write
    // positions. Counters are not moved.
    void WriteFromInterleavedPacket(const uint8_t* packetData, uint32_t position, uint32_t packetSize,
                                    int nsamples, int channels);
    bool IsEncodedBytes() const { return m_encodedBytes; }

    void SetRate(int rate) override;

    // Equal-power pan: -1 is all channel 0, +1 all channel 1.
    static float SplitIntoChannelSpecificPan(int channel, float pan);
    // Adds `count` resampled source samples into the target ring, wrapping the
    // target once; the source is read without wrapping.
    static void ReSample(const float* source, float* target, int sourceOffset, int sourceMaximum, int targetOffset,
                         unsigned targetRate, unsigned sourceRate, float ratio, float amplitude, int targetMaximum,
                         int count);

private:
    struct AudioDataContainer {
        void Resize(uint32_t bytes);
        // Lays the views over memory the caller owns; counters all 0.
        void View(void* data, uint32_t bytes);
        uint8_t* Bytes() { return m_bytes; }
        const uint8_t* Bytes() const { return m_bytes; }
        bool Empty() const { return m_sizeBytes == 0; }

        // Float storage keeps every view aligned; empty over caller memory.
        // A zeroed block: the pages of a long sound are only taken as its
        // decoder writes them.
        SharedArray<float> m_storage;
        uint8_t* m_bytes = nullptr;
        uint32_t m_sizeBytes = 0;
        int32_t m_WriteOffsetBytes = 0;
        int32_t m_ReadOffsetBytes = 0;
        int32_t m_BytesCanBeWritten = 0;
        int32_t m_BytesCanBeRead = 0;
    };

    int ContainerCount() const { return m_DataFormat->m_interleaved ? 1 : m_NumberOfChannels; }
    const AudioDataContainer& Container(int channel) const {
        return m_data[m_DataFormat->m_interleaved ? 0 : channel];
    }
    AudioDataContainer& Container(int channel) { return m_data[m_DataFormat->m_interleaved ? 0 : channel]; }
    // Byte offset in the channel's ring of sample `index` after `offsetBytes`.
    uint32_t ElementByte(int channel, int index, int32_t offsetBytes) const;

    const AudioFormat* m_DataFormat;
    AudioDataContainer m_data[MAX_CHANNELS];
    uint32_t m_DataLengthBytes = 0;
    int m_NumberOfChannels = 0;
    unsigned m_sampleRate = 0;
    unsigned m_baseSampleRate = 0;
    bool m_encodedBytes = false;
};

}  // namespace tvk::hal::audio
