#pragma once
// Plays one wave into the mixer at any rate, forwards or backwards, with
// volume and pan, counted, endless or back-and-forth loops and linear volume
// ramps. Positions and rates are in 1/256 of a sample; a fine volume of
// 16384 is unity and a fine pan runs 0 (left) to 16384 (right). Built and
// configured on any thread before it is played; afterwards it belongs to the
// audio worker, and only QueueVolume may be called from elsewhere.
#include <atomic>
#include <climits>
#include <cstdint>

#include "quellmark/torvik3/sound/pcm_stream.h"
#include "quellmark/torvik3/sound/wave.h"

namespace tvk::quellmark::sound {

class WaveStream final : public PCMStream {
public:
    static constexpr int RAMP_OUT = INT_MIN;  // m_volume of a ramp that ends the stream

    WaveStream(shared_ptr<Wave> wave, int rate, int volumeFine, int panFine = 8192);

    // None for a wave without samples. Coarse volume and pan (0..255, 0..256)
    // are shifted up by 6.
    static shared_ptr<WaveStream> NewRatePercent(const shared_ptr<Wave>& wave, int ratePercent, int volume);
    static shared_ptr<WaveStream> NewRatePercent(const shared_ptr<Wave>& wave, int ratePercent, int volume, int pan);
    static shared_ptr<WaveStream> NewRatePercentFineVolPan(const shared_ptr<Wave>& wave, int ratePercent,
                                                          int volumeFine, int panFine);
    static shared_ptr<WaveStream> NewRateRaw(const shared_ptr<Wave>& wave, int rate, int volume);
    static shared_ptr<WaveStream> NewRateRaw(const shared_ptr<Wave>& wave, int rate, int volume, int pan);
    static shared_ptr<WaveStream> NewRateRawFineVolPan(const shared_ptr<Wave>& wave, int rate, int volumeFine,
                                                      int panFine);
    // The fine rate that plays the wave at the percentage of its own speed
    // on the player's output rate.
    static int RateHelper(const Wave& wave, int percent);
    static int GetLVol(int volume, int pan);
    static int GetRVol(int volume, int pan);

    // Before the stream is played: 0 once, negative for ever, else the
    // repeats after the first pass.
    void SetLoopCount(int count);
    // Any thread: a coarse volume applied at the worker's next mix; a newer
    // one replaces one not yet applied.
    void QueueVolume(int coarseVolume) { m_queuedVolume.store(coarseVolume); }

    // Audio worker.
    void SetVolPanFine(int volume, int pan);
    void SetVolPan(int volume, int pan) { SetVolPanFine(volume << 6, pan << 6); }
    void SetVolumeFine(int volume) { SetVolPanFine(volume, GetPanFine()); }
    void SetPanFine(int pan) { SetVolPanFine(GetVolumeFine(), pan); }
    void SetPan(int pan) { SetVolPanFine(GetVolumeFine(), pan << 6); }
    void ApplyVolume(int volume) { SetVolPanFine(volume << 6, GetPanFine()); }
    int GetVolumeFine() const { return m_volume == RAMP_OUT ? 0 : m_volume; }
    int GetVolume() const;
    int GetPanFine() const { return m_pan < 0 ? -1 : m_pan; }
    int GetPan() const { return m_pan < 0 ? -1 : (m_pan + 32) >> 6; }
    int GetPosition() const { return m_position >> 8; }
    int GetPositionFine() const { return m_position; }
    void SetPositionFine(int position);
    void SetPosition(int position);
    void SetReverse(bool reverse);
    void SetReverseFromEnd();
    void FlipDirection() { m_rate = -m_rate; }
    void SetRateRaw(int rate);
    int GetRateRaw() const { return m_rate < 0 ? -m_rate : m_rate; }
    void SetBidirectionalLoop(bool on) { m_bidirectional = on; }
    void SetLoopPoints(int start, int end) {
        m_loopStart = start;
        m_loopEnd = end;
    }
    bool Isfinished() const;
    bool Isramping() const { return m_rampRemaining != 0; }
    void RampVolPanFine(int frames, int volume, int pan);
    void RampVolume(int frames, int volume) { RampVolPanFine(frames, volume << 6, GetPanFine()); }
    void RampVolumeFine(int frames, int volume) { RampVolPanFine(frames, volume, GetPanFine()); }
    void RampVolPan(int frames, int volume, int pan) { RampVolPanFine(frames, volume << 6, pan << 6); }
    // Fades to silence over at most frames and then ends the stream.
    void RampOut(int frames);
    void SkipRampNounLink();
    void PullQueuedStateIntoWorker();
    int WavePriority() const;

    int SelfMixCost() override { return m_volume != 0 || m_rampRemaining != 0 ? 1 : 0; }
    void DoMix(int* buffer, int offset, int frames) override;
    void PretendToMix(int frames) override;

    int GetLoopCount() const { return m_loopCount; }
    int GetRate() const { return m_rate; }
    int GetCurrentVolume() const { return m_currentVolume; }
    int GetLeftVolume() const { return m_leftVolume; }
    int GetRightVolume() const { return m_rightVolume; }
    const Wave& GetWave() const { return *m_wave; }

private:
    template <bool FORWARD, bool RAMP>
    int RunLoop(int* buffer, int frame, int end, int bound, int edge);
    template <bool FORWARD, bool ONE_TO_ONE, bool RAMP, bool STEREO>
    int Loop(int* buffer, int frame, int end, int bound, int edge);
    // Fill frames towards end while the position stays below bound (forwards)
    // or at or above it (backwards); the frame reached.
    int MixForwardSto(int* buffer, int frame, int end, int bound, int edge);
    int MixBackwardSto(int* buffer, int frame, int end, int bound, int edge);
    template <bool FORWARD>
    int MixSto(int* buffer, int frame, int end, int bound, int edge);
    // True when a completed ramp-out ended the stream.
    bool FinaliseRamp();
    void SetMLRVol();
    void Finish();
    bool ClampToSamples(int D, int S, int E, int L);
    int SampleCountFine() const { return int(m_wave->m_samples.size()) << 8; }
    int Sample(int index) const { return m_wave->m_samples[size_t(index)]; }

    Wave* m_wave;
    int m_position = 0;
    int m_rate;
    int m_volume;
    int m_pan;
    int m_currentVolume = 0;
    int m_leftVolume = 0;
    int m_rightVolume = 0;
    std::atomic<int> m_queuedVolume {-1};
    int m_loopCount = 0;
    int m_loopStart;
    int m_loopEnd;
    bool m_bidirectional;
    int m_rampRemaining = 0;
    int m_rampVolumeStep = 0;
    int m_rampLeftStep = 0;
    int m_rampRightStep = 0;
};

}  // namespace tvk::quellmark::sound
