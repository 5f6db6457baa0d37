#pragma once
// What a mixer reads samples from: an audio buffer, or a second reader with
// its own position over a shared buffer.
namespace tvk::hal::audio {

class SampleReadable {
public:
    virtual ~SampleReadable() = default;
    virtual int GetNumberSamplesCanBeRead(int channel) const = 0;
    virtual int NumberOfChannels() const = 0;
    virtual bool HasChannel(int channel) const = 0;
    virtual unsigned SampleRate() const = 0;
    virtual float ReadSample(int channel, int index, bool normalise) const = 0;
    // Speed in 1/256 steps: 256 plays at the base rate.
    virtual void SetRate(int rate) = 0;
    // The channel's samples as floats (float formats only).
    virtual const float* GetData(int channel) const = 0;
    virtual int GetReadOffsetSamples(int channel) const = 0;
    virtual int GetMaximumSamples() const = 0;
};

}  // namespace tvk::hal::audio
