/*
 * Stores audio samples in rings and mixes other sample sources into them. Data enters through
 * WriteSample or WriteSamples, which add to what a ring holds, through WriteFromInterleavedPacket,
 * which overwrites, or as encoded bytes through WriteByteData. For sample data the caller then
 * reports progress: WroteSamples turns writable bytes into readable ones and ConsumedSamples turns
 * them back. Offsets and counters are kept in bytes per channel, also when an interleaved ring
 * holds all channels together, so code that touches memory scales them by the channel count.
 */
#include "hal/audio/audio_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/assert.h"
#include "logger/logger.h"

namespace tvk::hal::audio {

namespace {

// A format is recognised by the address of its static AudioFormat object, not by its fields. A
// copy of a format would match none of these tests and end in the fatal branch of ReadSample or
// WriteSample.
bool IsFloat(const AudioFormat& f) { return &f == &AudioFormat::FLOAT || &f == &AudioFormat::FLOAT_INTERLEAVED; }
bool IsPcm8(const AudioFormat& f) { return &f == &AudioFormat::PCM8 || &f == &AudioFormat::PCM8_INTERLEAVED; }
bool IsUpcm8(const AudioFormat& f) { return &f == &AudioFormat::UPCM8 || &f == &AudioFormat::UPCM8_INTERLEAVED; }
bool IsPcm16(const AudioFormat& f) { return &f == &AudioFormat::PCM16 || &f == &AudioFormat::PCM16_INTERLEAVED; }
bool IsUpcm16(const AudioFormat& f) { return &f == &AudioFormat::UPCM16 || &f == &AudioFormat::UPCM16_INTERLEAVED; }

template <class T>
T Load(const uint8_t* at) {
    // Copying through memcpy keeps the access valid for any alignment, which matters for views
    // over caller memory, and avoids reading bytes through an unrelated pointer type.
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <class T>
void Store(uint8_t* at, T value) {
    std::memcpy(at, &value, sizeof value);
}

// Adds to an integer sample, saturating at its range.
template <class T>
void AddSaturated(uint8_t* at, long long add) {
    // The sum is made in long long, so it can't overflow before the clamp. For int8_t, 100 stored
    // plus 100 added gives 200, which is stored as 127.
    const long long sum = std::clamp<long long>(Load<T>(at) + add, std::numeric_limits<T>::min(),
                                                std::numeric_limits<T>::max());
    Store<T>(at, T(sum));
}

}  // namespace

void AudioBuffer::AudioDataContainer::Resize(uint32_t bytes) {
    // Storage is laid once: a container that already has bytes must not be resized or viewed
    // again, since pointers handed out by GetData would go stale.
    TVK_FATAL_IF(!Empty(), "m_DataByteView.empty()");
    // Rounds up to whole floats, in 64 bits so that adding 3 can't wrap. For 5 bytes, (5 + 3) / 4
    // gives 2 floats, while m_sizeBytes still says 5.
    m_storage = SharedArray<float>((uint64_t(bytes) + 3) / 4);
    m_bytes = reinterpret_cast<uint8_t*>(m_storage.data());
    m_sizeBytes = bytes;
    m_WriteOffsetBytes = 0;
    m_ReadOffsetBytes = 0;
    m_BytesCanBeWritten = int32_t(bytes);
    m_BytesCanBeRead = 0;
}

void AudioBuffer::AudioDataContainer::View(void* data, uint32_t bytes) {
    TVK_FATAL_IF(!Empty(), "m_DataByteView.empty()");
    m_storage.clear();
    m_bytes = static_cast<uint8_t*>(data);
    m_sizeBytes = bytes;
    m_WriteOffsetBytes = 0;
    m_ReadOffsetBytes = 0;
    // With both counters at 0 a view offers nothing to read and no room to write. Reset has to
    // open it first: `full` makes the caller's data readable, otherwise the ring becomes writable.
    // WroteSamples on a fresh view would take the writable count below 0 and hit its fatal check.
    m_BytesCanBeWritten = 0;
    m_BytesCanBeRead = 0;
}

AudioBuffer::AudioBuffer(uint32_t bytes, const AudioFormat& format)
    : m_DataFormat(&format), m_DataLengthBytes(bytes), m_NumberOfChannels(1), m_encodedBytes(true) {
    m_data[0].Resize(bytes);
}

AudioBuffer::AudioBuffer(void* data, int samples, int channels, unsigned rate, const AudioFormat& format)
    : m_DataFormat(&format),
      m_DataLengthBytes(uint32_t(std::max(samples, 0)) * format.m_SampleSizeInBytes),
      m_NumberOfChannels(channels),
      m_sampleRate(rate),
      m_baseSampleRate(rate) {
    TVK_FATAL_IF(channels < 1 || channels > MAX_CHANNELS, "An audio buffer has one or two rings, not %d channels",
                 channels);
    // The length is per channel, so an interleaved view covers it once for each channel: 100
    // stereo samples of 2 bytes have a length of 200 and a view of 400 bytes.
    m_data[0].View(data, m_DataLengthBytes * uint32_t(format.m_interleaved ? channels : 1));
}

AudioBuffer::AudioBuffer(int samples, int channels, unsigned rate, const AudioFormat& format, bool)
    : m_DataFormat(&format),
      m_DataLengthBytes(uint32_t(std::max(samples, 0)) * format.m_SampleSizeInBytes),
      m_NumberOfChannels(channels),
      m_sampleRate(rate),
      m_baseSampleRate(rate) {
    TVK_FATAL_IF(channels < 1 || (!format.m_interleaved && channels > MAX_CHANNELS),
                 "An audio buffer has one or two rings, not %d channels", channels);
    if (format.m_interleaved) {
        m_data[0].Resize(m_DataLengthBytes * uint32_t(channels));
        // Resize has just declared the whole block writable, but counters are per channel. For 100
        // stereo float samples the block is 800 bytes and the count must be 400; left at 800, the
        // buffer would report room for 200 samples per channel.
        m_data[0].m_BytesCanBeWritten = int32_t(m_DataLengthBytes);
    } else {
        for (int c = 0; c < channels; ++c) m_data[c].Resize(m_DataLengthBytes);
    }
}

// `minus` is a number of bytes the caller wants held back; the result goes negative when fewer are
// readable.
int AudioBuffer::GetNumberBytesCanBeRead(int channel, int minus) const {
    if (!HasChannel(channel)) return 0;
    return Container(channel).m_BytesCanBeRead - minus;
}

int AudioBuffer::GetNumberBytesCanBeWritten(int channel, int minus) const {
    // An encoded buffer reports no room here, which keeps the sample writers out of it.
    // WriteByteData reads the container's counter directly instead.
    if (!HasChannel(channel) || m_encodedBytes) return 0;
    return Container(channel).m_BytesCanBeWritten - minus;
}

int AudioBuffer::GetNumberSamplesCanBeRead(int channel) const {
    return GetNumberBytesCanBeRead(channel, 0) >> m_DataFormat->m_sampleSizeShift;
}

int AudioBuffer::GetNumberSamplesCanBeWritten(int channel) const {
    return GetNumberBytesCanBeWritten(channel, 0) >> m_DataFormat->m_sampleSizeShift;
}

bool AudioBuffer::CanReadSample(int channel, int index) const {
    const int size = int(m_DataFormat->m_SampleSizeInBytes);
    // A whole sample must remain after skipping `index` of them. With 12 readable bytes of 4-byte
    // samples, index 2 leaves 4 and passes, index 3 leaves 0 and fails.
    return GetNumberBytesCanBeRead(channel, 0) - index * size >= size;
}

bool AudioBuffer::CanWriteSample(int channel, int index) const {
    const int size = int(m_DataFormat->m_SampleSizeInBytes);
    return !m_encodedBytes && GetNumberBytesCanBeWritten(channel, 0) - index * size >= size;
}

int AudioBuffer::GetReadOffsetSamples(int channel) const {
    if (!HasChannel(channel)) return 0;
    const int samples = Container(channel).m_ReadOffsetBytes >> m_DataFormat->m_sampleSizeShift;
    // The result counts elements, so it can index the pointer from GetData directly. In an
    // interleaved stereo ring of 2-byte samples, a byte offset of 20 is 10 samples per channel, or
    // element 20.
    return m_DataFormat->m_interleaved ? samples * m_NumberOfChannels : samples;
}

int AudioBuffer::GetWriteOffsetSamples(int channel) const {
    if (!HasChannel(channel)) return 0;
    const int samples = Container(channel).m_WriteOffsetBytes >> m_DataFormat->m_sampleSizeShift;
    return m_DataFormat->m_interleaved ? samples * m_NumberOfChannels : samples;
}

const float* AudioBuffer::GetData(int channel) const {
    const AudioDataContainer& c = Container(HasChannel(channel) ? channel : 0);
    // Null when the ring's size is not a whole number of floats; WriteSamples tests for this
    // before mixing. A channel out of range falls back to channel 0.
    return c.m_sizeBytes % 4 == 0 ? reinterpret_cast<const float*>(c.Bytes()) : nullptr;
}

float* AudioBuffer::GetData(int channel) {
    AudioDataContainer& c = Container(HasChannel(channel) ? channel : 0);
    return c.m_sizeBytes % 4 == 0 ? reinterpret_cast<float*>(c.Bytes()) : nullptr;
}

int16_t* AudioBuffer::GetDataShort(int channel) {
    AudioDataContainer& c = Container(HasChannel(channel) ? channel : 0);
    return c.m_sizeBytes % 2 == 0 ? reinterpret_cast<int16_t*>(c.Bytes()) : nullptr;
}

const int16_t* AudioBuffer::GetDataShort(int channel) const {
    const AudioDataContainer& c = Container(HasChannel(channel) ? channel : 0);
    return c.m_sizeBytes % 2 == 0 ? reinterpret_cast<const int16_t*>(c.Bytes()) : nullptr;
}

uint8_t* AudioBuffer::GetDataRaw() {
    TVK_FATAL_IF(!(m_DataFormat->m_interleaved || m_NumberOfChannels == 1),
                 "m_DataFormat->m_interleaved || m_NumberOfChannels == 1");
    return m_data[0].Bytes();
}

void AudioBuffer::WroteSamples(int n) {
    // An empty ring has to leave here, because its length is the divisor of the modulo below.
    // Encoded buffers advance in WriteByteData.
    if (m_encodedBytes || m_DataLengthBytes == 0) return;
    const int32_t bytes = n * int32_t(m_DataFormat->m_SampleSizeInBytes);
    for (int i = 0; i < ContainerCount(); ++i) {
        AudioDataContainer& c = m_data[i];
        // In a ring of 400 bytes, a write of 80 bytes at offset 360 moves the offset to 40.
        c.m_WriteOffsetBytes = int32_t((uint32_t(c.m_WriteOffsetBytes) + uint32_t(bytes)) % m_DataLengthBytes);
        c.m_BytesCanBeRead += bytes;
        c.m_BytesCanBeWritten -= bytes;
        TVK_FATAL_IF(c.m_BytesCanBeRead > int32_t(m_DataLengthBytes) || c.m_BytesCanBeWritten < 0,
                     "Wrote too many bytes");
    }
}

void AudioBuffer::ConsumedSamples(int n, bool clear) {
    if (m_DataLengthBytes == 0) return;
    const int32_t bytes = n * int32_t(m_DataFormat->m_SampleSizeInBytes);
    for (int i = 0; i < ContainerCount(); ++i) {
        AudioDataContainer& c = m_data[i];
        // Clearing comes before the read offset moves, since it starts from that offset. Writers
        // add to the stored values, so without it the samples just played would be mixed into the
        // next lap of the ring.
        if (clear) {
            const int elements = m_DataFormat->m_interleaved ? n * m_NumberOfChannels : n;
            ClearSamples(GetReadOffsetSamples(i), elements, i);
        }
        c.m_ReadOffsetBytes = int32_t((uint32_t(c.m_ReadOffsetBytes) + uint32_t(bytes)) % m_DataLengthBytes);
        c.m_BytesCanBeWritten += bytes;
        c.m_BytesCanBeRead -= bytes;
        TVK_FATAL_IF(c.m_BytesCanBeRead < 0 || c.m_BytesCanBeWritten > int32_t(m_DataLengthBytes),
                     "Read too many bytes");
    }
}

void AudioBuffer::ClearSamples(int offset, int count, int channel) {
    if (!HasChannel(channel) || count <= 0) return;
    AudioDataContainer& c = Container(channel);
    // Offsets and counts here are in elements, so an interleaved ring ends at samples times
    // channels.
    const int ringEnd = GetMaximumSamples() * (m_DataFormat->m_interleaved ? m_NumberOfChannels : 1);
    const unsigned size = m_DataFormat->m_SampleSizeInBytes;
    offset = std::clamp(offset, 0, ringEnd);
    count = std::min(count, ringEnd);
    // A range that passes the end is cleared in two parts. With 100 elements, offset 90 and count
    // 30, the first part clears 10 at the end and the second 20 from element 0.
    const int first = std::min(count, ringEnd - offset);
    std::memset(c.Bytes() + size_t(offset) * size, 0, size_t(first) * size);
    if (count > first) std::memset(c.Bytes(), 0, size_t(count - first) * size);
}

void AudioBuffer::Reset(unsigned flags, bool full) {
    const bool all = (flags & RESET_ALL) != 0;
    for (int i = 0; i < ContainerCount(); ++i) {
        AudioDataContainer& c = m_data[i];
        if (all || (flags & RESET_READ_OFFSET)) c.m_ReadOffsetBytes = 0;
        // `full` decides what the counters say: everything readable and nothing writable, or the
        // reverse. It doesn't protect the contents, which RESET_ALL and RESET_DATA zero either
        // way.
        if (all || (flags & RESET_READABLE)) c.m_BytesCanBeRead = full ? int32_t(m_DataLengthBytes) : 0;
        // An encoded buffer keeps its bytes and write position whatever the flags; just its
        // reading side can be reset.
        if (m_encodedBytes) continue;
        if (all || (flags & RESET_WRITE_OFFSET)) c.m_WriteOffsetBytes = 0;
        if (all || (flags & RESET_WRITABLE)) c.m_BytesCanBeWritten = full ? 0 : int32_t(m_DataLengthBytes);
        if (all || (flags & RESET_DATA)) std::memset(c.Bytes(), 0, c.m_sizeBytes);
    }
}

uint32_t AudioBuffer::ElementByte(int channel, int index, int32_t offsetBytes) const {
    const uint32_t size = m_DataFormat->m_SampleSizeInBytes;
    if (!m_DataFormat->m_interleaved) {
        return (uint32_t(index) * size + uint32_t(offsetBytes)) % m_DataLengthBytes;
    }
    const uint32_t channels = uint32_t(m_NumberOfChannels);
    // The per-channel offset is scaled to the shared ring, then the element is found inside its
    // frame. For stereo 2-byte samples, channel 1, index 3 and offset 20 give 40 + (1 + 3 * 2) * 2
    // = 54, wrapped at twice the channel length.
    return (channels * uint32_t(offsetBytes) + (uint32_t(channel) + uint32_t(index) * channels) * size) %
           (channels * m_DataLengthBytes);
}

float AudioBuffer::ReadSample(int channel, int index, bool normalise) const {
    if (!HasChannel(channel) || m_DataLengthBytes == 0) return 0.0f;
    // Reading too far is logged but not stopped: the index wraps, and the value returned is
    // whatever the ring holds there.
    if (GetNumberSamplesCanBeRead(channel) < index) LOG_ERROR("Audio buffer is over-running");
    const AudioDataContainer& c = Container(channel);
    const uint8_t* at = c.Bytes() + ElementByte(channel, index, c.m_ReadOffsetBytes);
    const AudioFormat& f = *m_DataFormat;
    if (IsFloat(f)) return Load<float>(at);
    if (IsPcm8(f)) {
        const float v = float(Load<int8_t>(at));
        // Scaling by 127 maps 127 to 1 and -127 to -1, so the extra negative value -128 comes out
        // slightly below -1.
        return normalise ? v * (1.0f / 127.0f) : v;
    }
    if (IsUpcm8(f)) {
        const float v = float(Load<uint8_t>(at));
        // Unsigned samples are centred on 127.5, so 0 becomes -1 and 255 becomes 1.
        return normalise ? (v - 127.5f) / 127.5f : v;
    }
    if (IsPcm16(f)) {
        const float v = float(Load<int16_t>(at));
        return normalise ? v * (1.0f / 32767.0f) : v;
    }
    if (IsUpcm16(f)) {
        const float v = float(Load<uint16_t>(at));
        return normalise ? (v - 32767.5f) / 32767.5f : v;
    }
    TVK_FATAL("Can't read samples from this buffer format");
    return 0.0f;
}

void AudioBuffer::WriteSample(float value, int channel, int index, bool normalise) {
    if (m_encodedBytes || !HasChannel(channel)) return;
    // Unlike reading, writing beyond the declared room is fatal. The check also stops an empty
    // ring before ElementByte divides by its length.
    TVK_FATAL_IF(index >= GetNumberSamplesCanBeWritten(channel), "Audio buffer is over-running");
    AudioDataContainer& c = Container(channel);
    uint8_t* at = c.Bytes() + ElementByte(channel, index, c.m_WriteOffsetBytes);
    const AudioFormat& f = *m_DataFormat;
    if (IsFloat(f)) {
        // Float sums are not clamped and may leave the range -1 to 1; the integer formats saturate
        // instead.
        Store<float>(at, Load<float>(at) + value);
    } else if (IsPcm8(f)) {
        // The cast drops the fraction towards zero: 0.5 normalised is 63.5 and adds 63.
        AddSaturated<int8_t>(at, (long long)(normalise ? value * 127.0f : value));
    } else if (IsUpcm8(f)) {
        AddSaturated<uint8_t>(at, (long long)(normalise ? value * 127.5f + 127.5f : value));
    } else if (IsPcm16(f)) {
        AddSaturated<int16_t>(at, (long long)(normalise ? value * 32767.0f : value));
    } else if (IsUpcm16(f)) {
        AddSaturated<uint16_t>(at, (long long)(normalise ? value * 32767.5f + 32767.5f : value));
    } else {
        TVK_FATAL("Can't write samples to this buffer format");
    }
}

void AudioBuffer::WriteSamples(const SampleReadable& source, int sourceChannel, int channel, int& samplesRead,
                               int& samplesWritten, bool noMix, float gain, float pan) {
    samplesRead = 0;
    samplesWritten = 0;
    if (m_encodedBytes || sourceChannel >= source.NumberOfChannels() || !HasChannel(channel)) return;
    const int writable = GetNumberSamplesCanBeWritten(channel);
    const int readable = source.GetNumberSamplesCanBeRead(sourceChannel);
    const unsigned r = SampleRate();
    const unsigned t = source.SampleRate();
    float ratio = 1.0f;
    int count = 0;
    if (r != t && t != 0) {
        ratio = float(r) / float(t);
        // The count is in output samples, limited by the room left. From 24000 to 48000 the ratio
        // is 2, so 100 readable samples can make 200.
        count = std::min(int(float(readable) * ratio), writable);
    } else {
        count = std::min(readable, writable);
    }
    if (readable == 0 || writable == 0) return;
    if (count > 0 || ratio == 1.0f) {
        if (!noMix) {
            // The mix works on floats, so both rings need to hold them. If either pointer is null,
            // both counts stay 0.
            const float* from = source.GetData(sourceChannel);
            float* to = GetData(channel);
            if (from == nullptr || to == nullptr) return;
            ReSample(from, to, source.GetReadOffsetSamples(sourceChannel), source.GetMaximumSamples(),
                     GetWriteOffsetSamples(channel), r, t, ratio, gain * SplitIntoChannelSpecificPan(channel, pan),
                     GetMaximumSamples(), count);
        }
        samplesWritten = count;
        // Converts the output count back to source samples, so that the caller consumes what was
        // used: 200 written from 24000 to 48000 means 100 read.
        samplesRead = r == t ? count : int(std::lround(double(count) * double(t) / double(r)));
    } else {
        // From 48000 to 24000 a single readable sample gives int(0.5) = 0 outputs. Reporting it as
        // read lets the caller consume it; otherwise that tail would stay readable and the source
        // might not finish.
        samplesRead = readable;  // too few to make one output sample: dropped
    }
}

void AudioBuffer::WriteSamples(const std::shared_ptr<SampleReadable>& source, int sourceChannel, int channel,
                               int& samplesRead, int& samplesWritten, bool noMix, float gain, float pan) {
    samplesRead = 0;
    samplesWritten = 0;
    if (!source) return;
    WriteSamples(*source, sourceChannel, channel, samplesRead, samplesWritten, noMix, gain, pan);
}

void AudioBuffer::WriteByteData(const uint8_t* bytes, uint32_t from, uint32_t size) {
    if (!m_DataFormat->m_encoded) {
        LOG_ERROR(
            "AUDIO ERROR: Trying to write binary data into an audio buffer with a non-encoded format. Use "
            "WriteSample or change the buffer type.");
        return;
    }
    if (size == 0) return;
    AudioDataContainer& dataPoint = m_data[0];
    TVK_FATAL_IF(!(bytes && static_cast<int>(size) <= dataPoint.m_BytesCanBeWritten),
                 "val && static_cast<int>(size) <= dataPoint.m_BytesCanBeWritten");
    // Encoded bytes are appended in a straight line and don't wrap, so the block has to fit before
    // the end of the storage.
    TVK_FATAL_IF(!(uint64_t(dataPoint.m_WriteOffsetBytes) + size <= dataPoint.m_sizeBytes),
                 "dataPoint.m_WriteOffsetBytes + size <= dataPoint.m_DataByteView.size()");
    std::memcpy(dataPoint.Bytes() + dataPoint.m_WriteOffsetBytes, bytes + from, size);
    // The readable count is not raised here. Reset with RESET_READABLE and `full` declares the
    // whole length readable.
    dataPoint.m_WriteOffsetBytes += int32_t(size);
    dataPoint.m_BytesCanBeWritten -= int32_t(size);
}

void AudioBuffer::WriteFromInterleavedPacket(const uint8_t* packetData, uint32_t position, uint32_t packetSize,
                                             int nsamples, int channels) {
    if (nsamples <= 0) return;
    // The copy below runs straight on from the write position, so all frames must fit before the
    // ring's end.
    TVK_FATAL_IF(GetWriteOffsetSamples(0) + nsamples > GetMaximumSamples(),
                 "Wrapping shouldn't be an issue here because this method is used for filling the AudioBuffer for "
                 "the first time, but it's showing signs of wrapping...");
    TVK_FATAL_IF(channels != m_NumberOfChannels || m_DataFormat->m_interleaved || !IsFloat(*m_DataFormat),
                 "channels == m_NumberOfChannels && !m_DataFormat->m_interleaved");
    TVK_FATAL_IF(uint64_t(nsamples) * uint64_t(channels) * 4u > packetSize, "nsamples * channels * 4 <= packetSize");
    const uint8_t* from = packetData + position;
    for (int c = 0; c < channels; ++c) {
        float* to = GetData(c) + GetWriteOffsetSamples(c);
        for (int i = 0; i < nsamples; ++i) {
            // The source steps over whole frames: in stereo, frame 3 of channel 1 starts at byte
            // (3 * 2 + 1) * 4 = 28. This replaces the target sample instead of adding to it, and
            // memcpy allows an unaligned packet.
            std::memcpy(&to[i], from + (size_t(i) * size_t(channels) + size_t(c)) * 4u, 4);
        }
    }
}

void AudioBuffer::SetRate(int rate) {
    // 256 is normal speed, and values below 1 count as 1. Starting from the base rate keeps
    // repeated calls from compounding: 44100 at 512 gives 88200 however often it is set.
    m_sampleRate = unsigned(double(m_baseSampleRate) * double(std::max(1, rate)) / 256.0);
}

float AudioBuffer::SplitIntoChannelSpecificPan(int channel, float pan) {
    // Maps pan from -1..1 to an angle from 0 to a quarter turn. The squares of cosine and sine sum
    // to 1, so the power stays even; the centre gives each channel about 0.707.
    const float a = (pan + 1.0f) * float(M_PI) / 4.0f;
    return (channel & 1) != 0 ? std::sin(a) : std::cos(a);
}

void AudioBuffer::ReSample(const float* source, float* target, int sourceOffset, int sourceMaximum, int targetOffset,
                           unsigned targetRate, unsigned sourceRate, float ratio, float amplitude, int targetMaximum,
                           int count) {
    if (sourceMaximum <= 0 || targetMaximum <= 0) return;
    for (int i = 0; i < count; ++i) {
        int j = targetOffset + i;
        // One subtraction is enough as long as the offset lies in the ring and `count` is at most
        // one lap, which WriteSamples ensures by limiting it to the writable samples.
        if (j >= targetMaximum) j -= targetMaximum;
        float s = 0.0f;
        if (targetRate == sourceRate) {
            s = source[(sourceOffset + i) % sourceMaximum];
        } else if (ratio == 2.0f) {
            // Exact doubling repeats each source sample without interpolating: outputs 0 and 1
            // take sample 0, outputs 2 and 3 take sample 1. Like the equal-rate case, it wraps at
            // the source's end.
            s = source[(sourceOffset + i / 2) % sourceMaximum];
        } else {
            // The position is computed afresh from `i`, so rounding doesn't build up. From 48000
            // to 32000, output 1 lies at 1.5 and takes the midpoint of samples 1 and 2.
            const double u = double(i) * double(sourceRate) / double(targetRate);
            const double whole = std::floor(u);
            const int a = std::min(sourceOffset + int(whole), sourceMaximum - 1);
            int b = sourceOffset + int(std::ceil(u));
            // At the source's end both neighbours become the last sample, so this branch holds
            // that value and doesn't read past the memory.
            if (b >= sourceMaximum) b = a;
            float f = float(u - whole);
            if (f < 0.0f || f > 1.0f) {
                LOG_ERROR("Invalid audio resampling ratio, it needs to be in the range of 0 -> 1, ratio used was %f",
                          double(f));
                f = 1.0f;
            }
            s = source[a] + (source[b] - source[a]) * f;
        }
        target[j] += s * amplitude;
    }
}

}  // namespace tvk::hal::audio
