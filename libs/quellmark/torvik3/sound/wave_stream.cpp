/*
 * Plays one wave into a shared integer mix buffer, resampling, looping, panning and ramping the
 * volume as it goes. Positions and rates count 1/256 of a sample, and a negative rate plays
 * backwards. DoMix takes over any queued volume, checks the position and the loop range, then
 * alternates between mixing up to a boundary and wrapping or turning there; MixSto splits each
 * stretch at the end of a ramp, and RunLoop picks the inner loop. PretendToMix makes the same
 * moves without sound. A stream that reaches its end or finishes a ramp to silence takes itself
 * out of the mixer.
 */
#include "quellmark/torvik3/sound/wave_stream.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/assert.h"
#include "quellmark/torvik3/sound/pcm_player.h"
#include "quellmark/torvik3/sound/sound_threads.h"

namespace tvk::quellmark::sound {

namespace {

// The sign of a residual step towards a target.
int Towards(int from, int to) { return from < to ? 1 : (from > to ? -1 : 0); }

// The difference is taken in 64 bits, so operands of opposite sign cannot overflow, and is capped
// to fit an int again.
int Distance(int a, int b) { return int(std::min<int64_t>(std::llabs(int64_t(a) - b), INT_MAX)); }

// Every voice adds into the one buffer: a sum past the int range stops at
// its end instead of wrapping round to the other sign.
void AddVoice(int& into, int64_t gain, int sample) {
    // A gain of 64 is unity: 64 * 25600 >> 6 gives 25600 back. The 64-bit gain keeps the product
    // from overflowing.
    into = int(std::clamp<int64_t>(into + ((gain * sample) >> 6), INT_MIN, INT_MAX));
}

}  // namespace

// m_wave and the loop fields are read from wave before the body moves it into m_sound, which then
// keeps the samples behind the raw pointer alive.
WaveStream::WaveStream(shared_ptr<Wave> wave, int rate, int volumeFine, int panFine)
    : m_wave(wave.get()),
      m_rate(rate),
      m_volume(volumeFine),
      m_pan(panFine),
      m_loopStart(wave->m_loopStart),
      m_loopEnd(wave->m_loopEnd),
      m_bidirectional(wave->m_bidirectional) {
    m_sound = std::move(wave);
    SetMLRVol();
}

// The step per output frame: an 11025 Hz wave at 100 percent on a 22050 Hz output gives 128, half
// a sample per frame. The product is formed in 64 bits and the result truncated.
int WaveStream::RateHelper(const Wave& wave, int percent) {
    TVK_FATAL_IF(PCMPlayer::m_frequency <= 0, "invalid frequency: %i", PCMPlayer::m_frequency);
    return int(int64_t(wave.m_sampleRate) * percent * 256 / (int64_t(PCMPlayer::m_frequency) * 100));
}

shared_ptr<WaveStream> WaveStream::NewRateRawFineVolPan(const shared_ptr<Wave>& wave, int rate, int volumeFine,
                                                        int panFine) {
    // The constructor dereferences the wave and the mixing needs at least one sample, so neither a
    // null nor an empty wave gets a stream.
    if (!wave || wave->m_samples.empty()) return {};
    return tvk::make_shared<WaveStream>(wave, rate, volumeFine, panFine);
}

shared_ptr<WaveStream> WaveStream::NewRatePercent(const shared_ptr<Wave>& wave, int ratePercent, int volume) {
    // Whole volumes become fine ones in 1/64 steps, so 100 is passed on as 6400; 8192 is the
    // centre pan.
    return NewRatePercentFineVolPan(wave, ratePercent, volume << 6, 8192);
}

shared_ptr<WaveStream> WaveStream::NewRatePercent(const shared_ptr<Wave>& wave, int ratePercent, int volume, int pan) {
    return NewRatePercentFineVolPan(wave, ratePercent, volume << 6, pan << 6);
}

shared_ptr<WaveStream> WaveStream::NewRatePercentFineVolPan(const shared_ptr<Wave>& wave, int ratePercent,
                                                            int volumeFine, int panFine) {
    // Checked here as well, because RateHelper dereferences the wave before NewRateRawFineVolPan
    // can refuse it.
    if (!wave || wave->m_samples.empty()) return {};
    return NewRateRawFineVolPan(wave, RateHelper(*wave, ratePercent), volumeFine, panFine);
}

shared_ptr<WaveStream> WaveStream::NewRateRaw(const shared_ptr<Wave>& wave, int rate, int volume) {
    return NewRateRawFineVolPan(wave, rate, volume << 6, 8192);
}

shared_ptr<WaveStream> WaveStream::NewRateRaw(const shared_ptr<Wave>& wave, int rate, int volume, int pan) {
    return NewRateRawFineVolPan(wave, rate, volume << 6, pan << 6);
}

// Pan runs from 0 (left) to 16384 (right) with equal power. Volume 6400 at the centre, 8192, gives
// 6400 on both sides; at 0 the left gets 9051 and the right 0. A negative pan gives both sides the
// full volume, the right one inverted. A pan above 16384 would take the root of a negative number.
int WaveStream::GetLVol(int volume, int pan) {
    if (pan < 0) return volume;
    return int(float(volume) * std::sqrt(float(16384 - pan) * (1.0f / 8192.0f)) + 0.5f);
}

int WaveStream::GetRVol(int volume, int pan) {
    if (pan < 0) return -volume;
    return int(float(volume) * std::sqrt(float(pan) * (1.0f / 8192.0f)) + 0.5f);
}

// Jumps the playing volumes to their targets. The mono volume and both side volumes are kept up
// together, since the output may use either set.
void WaveStream::SetMLRVol() {
    m_currentVolume = m_volume;
    m_leftVolume = GetLVol(m_volume, m_pan);
    m_rightVolume = GetRVol(m_volume, m_pan);
}

void WaveStream::SetLoopCount(int count) {
    // The count may change only while the stream is not linked. Negative loops without end, 0
    // plays straight through, and a positive count is the number of wraps or turns left.
    TVK_FATAL_IF(IsLinked(), "!IsLinked()");
    m_loopCount = count;
}

void WaveStream::SetVolPanFine(int volume, int pan) {
    ASSERT_SOUND_WORKER_THREAD();
    m_volume = volume;
    m_pan = pan;
    // Without this the next mix would go on adding the old ramp's steps to the new volume.
    m_rampRemaining = 0;
    SetMLRVol();
}

// Rounds to the nearest whole volume: 6368 to 6431 all give 100. RAMP_OUT is a marker, not a
// level, so it reads as 0.
int WaveStream::GetVolume() const { return m_volume == RAMP_OUT ? 0 : (m_volume + 32) >> 6; }

void WaveStream::SetPositionFine(int position) {
    ASSERT_SOUND_WORKER_THREAD();
    // Both limits are positions that Isfinished reports as ended: -1 before the start,
    // SampleCountFine() past the last sample.
    m_position = position < 0 ? -1 : std::min(position, SampleCountFine());
}

void WaveStream::SetPosition(int position) {
    // Widened first, so a large sample position is clamped instead of overflowing in the
    // multiplication.
    const int64_t fine = int64_t(position) * 256;
    SetPositionFine(fine < 0 ? -1 : int(std::min<int64_t>(fine, SampleCountFine())));
}

void WaveStream::SetReverse(bool reverse) {
    ASSERT_SOUND_WORKER_THREAD();
    const int magnitude = GetRateRaw();
    m_rate = reverse ? -magnitude : magnitude;
}

void WaveStream::SetReverseFromEnd() {
    ASSERT_SOUND_WORKER_THREAD();
    m_rate = -GetRateRaw();
    // One whole sample before the end; the end itself would already count as finished.
    m_position = SampleCountFine() - 256;
}

void WaveStream::SetRateRaw(int rate) {
    ASSERT_SOUND_WORKER_THREAD();
    // Only the size of the given rate counts: a stream playing at -128 and given 256 goes on
    // backwards at -256.
    m_rate = m_rate < 0 ? -std::abs(rate) : std::abs(rate);
}

bool WaveStream::Isfinished() const { return m_position < 0 || m_position >= SampleCountFine(); }

void WaveStream::RampVolPanFine(int frames, int volume, int pan) {
    ASSERT_SOUND_WORKER_THREAD();
    if (frames == 0) {
        SetVolPanFine(volume, pan);
        return;
    }
    const int left = GetLVol(volume, pan);
    const int right = GetRVol(volume, pan);
    if (m_leftVolume == left && m_rightVolume == right) {
        m_rampRemaining = 0;
        return;
    }
    // No longer than the largest distance, so that at least one value moves by a whole step each
    // frame. As the left or right volume differs here, n is at least 1 for a positive frame count
    // and the divisions are defined.
    const int n = std::min(frames, std::max({Distance(volume, m_currentVolume), Distance(left, m_leftVolume),
                                              Distance(right, m_rightVolume)}));
    m_rampRemaining = n;
    m_volume = volume;
    m_pan = pan;
    // Steps truncate towards zero and so never overshoot. Going from 0 to 1000 in 300 frames steps
    // by 3 and reaches 900; FinaliseRamp covers the last 100 in single steps.
    m_rampVolumeStep = (volume - m_currentVolume) / n;
    m_rampLeftStep = (left - m_leftVolume) / n;
    m_rampRightStep = (right - m_rightVolume) / n;
}

void WaveStream::RampOut(int frames) {
    ASSERT_SOUND_WORKER_THREAD();
    if (frames == 0) {
        SetVolumeFine(0);
        RemoveFromMixer();
        return;
    }
    // Nothing can be heard, so there is nothing to fade and the stream leaves at once. Past this
    // point one side is not 0, which keeps n below from being 0.
    if (m_leftVolume == 0 && m_rightVolume == 0) {
        m_rampRemaining = 0;
        m_volume = 0;
        m_currentVolume = 0;
        RemoveFromMixer();
        return;
    }
    const int n = std::min(frames, std::max({Distance(m_currentVolume, 0), Distance(m_leftVolume, 0),
                                              Distance(m_rightVolume, 0)}));
    m_rampRemaining = n;
    // Tells FinaliseRamp and PretendToMix to remove the stream when this ramp ends, instead of
    // holding a level.
    m_volume = RAMP_OUT;
    m_rampVolumeStep = -(m_currentVolume / n);
    m_rampLeftStep = -(m_leftVolume / n);
    m_rampRightStep = -(m_rightVolume / n);
}

// Called when a ramp's frames are used up. True means that the stream has left the mixer and must
// add nothing more; false means that it either settled on its target or got a further short ramp.
bool WaveStream::FinaliseRamp() {
    const bool out = m_volume == RAMP_OUT;
    const int volume = out ? 0 : m_volume;
    const int left = out ? 0 : GetLVol(m_volume, m_pan);
    const int right = out ? 0 : GetRVol(m_volume, m_pan);
    if (m_currentVolume == volume && m_leftVolume == left && m_rightVolume == right) {
        if (out) {
            m_volume = 0;
            m_currentVolume = m_leftVolume = m_rightVolume = 0;
            RemoveFromMixer();
            return true;
        }
        SetMLRVol();
        return false;
    }
    // A residual ramp of single steps: the nearest target that is not yet
    // reached decides its length, so repeated residual ramps converge.
    m_rampVolumeStep = Towards(m_currentVolume, volume);
    m_rampLeftStep = Towards(m_leftVolume, left);
    m_rampRightStep = Towards(m_rightVolume, right);
    // Distances of 100, 40 and 0 give a ramp of 40 frames, then another of 60. At least one
    // distance is not 0 here, so remaining ends above 0 and MixSto keeps making progress.
    int remaining = 0;
    for (const int d : {Distance(m_currentVolume, volume), Distance(m_leftVolume, left), Distance(m_rightVolume, right)})
        if (d != 0 && (remaining == 0 || d < remaining)) remaining = d;
    m_rampRemaining = remaining;
    return false;
}

void WaveStream::SkipRampNounLink() {
    // The marker has to go first, or SetMLRVol would scale it as if it were a volume.
    if (m_volume == RAMP_OUT) m_volume = 0;
    m_rampRemaining = 0;
    SetMLRVol();
}

void WaveStream::PullQueuedStateIntoWorker() {
    // The exchange takes the value and empties the slot in one step, so a queued volume is applied
    // once; -1 stands for nothing queued.
    const int queued = m_queuedVolume.exchange(-1);
    if (queued != -1) ApplyVolume(queued);
}

int WaveStream::WavePriority() const {
    const int samples = int(m_wave->m_samples.size());
    // Louder streams rank higher. A stream without a loop loses rank as it plays: a volume of 6400
    // starts at 300 and is at 150 halfway through. A counted loop loses the share that lies before
    // its loop start, an endless one loses nothing. The cap of 255 comes last, after the
    // reductions.
    int p = std::abs((m_currentVolume * 3) >> 6);
    if (m_loopCount == 0 && samples > 0) {
        p -= int(int64_t(p) * m_position / (int64_t(samples) * 256));
    } else if (m_loopCount > 0 && samples > 0) {
        p -= int(int64_t(p) * m_loopStart / samples);
    }
    return std::min(p, 255);
}

void WaveStream::Finish() {
    SkipRampNounLink();
    RemoveFromMixer();
}

template <bool FORWARD, bool ONE_TO_ONE, bool RAMP, bool STEREO>
int WaveStream::Loop(int* buffer, int frame, int end, int bound, int edge) {
    // Mixes until the buffer range is full or the position passes bound, whichever comes first,
    // and returns the frame reached. Position and volumes are worked on in locals and stored at
    // the end, where the caller picks them up to wrap or to continue.
    const int first = frame;
    int position = m_position;
    const int rate = m_rate;
    int current = m_currentVolume;
    int left = m_leftVolume;
    int right = m_rightVolume;
    auto emit = [&](int s) {
        if constexpr (STEREO) {
            AddVoice(buffer[2 * frame], left, s);
            AddVoice(buffer[2 * frame + 1], right, s);
            if constexpr (RAMP) {
                left += m_rampLeftStep;
                right += m_rampRightStep;
            }
        } else {
            AddVoice(buffer[frame], current, s);
            if constexpr (RAMP) current += m_rampVolumeStep;
        }
        ++frame;
    };
    // At exactly one sample per frame from a whole position there is nothing to interpolate. Going
    // forward bound is excluded; going backward the sample at bound is still played.
    if constexpr (ONE_TO_ONE) {
        int i = position >> 8;
        const int last = bound >> 8;
        if constexpr (FORWARD) {
            while (frame < end && i < last) emit(Sample(i++) * 256);
        } else {
            while (frame < end && i >= last) emit(Sample(i--) * 256);
        }
        position = i * 256;
    } else if constexpr (FORWARD) {
        // Blends neighbouring samples: at position 640, samples 10 and 20 give 10 * 256 + 128 * 10
        // = 3840, which is 15 in the same scale. Stopping one sample short of bound keeps i + 1
        // inside the range.
        for (; frame < end && position < bound - 256; position += rate) {
            const int i = position >> 8;
            const int a = Sample(i);
            emit(a * 256 + (position & 255) * (Sample(i + 1) - a));
        }
        // The last sample before bound has no neighbour within the range, so it blends towards
        // edge, which the caller chooses.
        for (; frame < end && position < bound; position += rate) {
            const int a = Sample(position >> 8);
            emit(a * 256 + (position & 255) * (edge - a));
        }
    } else {
        // Going backward the pair is the sample at i and the one below it: position 640 blends
        // samples 1 and 2 equally. Within the last sample above bound, edge takes the place of the
        // lower one.
        for (; frame < end && position >= bound + 256; position += rate) {
            const int i = position >> 8;
            const int a = Sample(i - 1);
            emit(a * 256 + (position & 255) * (Sample(i) - a));
        }
        for (; frame < end && position >= bound; position += rate) {
            const int a = edge;
            emit(a * 256 + (position & 255) * (Sample(position >> 8) - a));
        }
    }
    m_position = position;
    if constexpr (RAMP) {
        // emit stepped only the volumes its output uses; the others catch up here in one
        // multiplication, so mono and stereo leave the same ramp state.
        const int done = frame - first;
        if constexpr (STEREO) {
            m_leftVolume = left;
            m_rightVolume = right;
            m_currentVolume += done * m_rampVolumeStep;
        } else {
            m_currentVolume = current;
            m_leftVolume += done * m_rampLeftStep;
            m_rightVolume += done * m_rampRightStep;
        }
    }
    return frame;
}

template <bool FORWARD, bool RAMP>
int WaveStream::RunLoop(int* buffer, int frame, int end, int bound, int edge) {
    // A whole position stays whole at this rate, so testing it once covers the entire run.
    const bool oneToOne = m_rate == (FORWARD ? 256 : -256) && (m_position & 255) == 0;
    if (PCMPlayer::m_stereo) {
        return oneToOne ? Loop<FORWARD, true, RAMP, true>(buffer, frame, end, bound, edge)
                        : Loop<FORWARD, false, RAMP, true>(buffer, frame, end, bound, edge);
    }
    return oneToOne ? Loop<FORWARD, true, RAMP, false>(buffer, frame, end, bound, edge)
                    : Loop<FORWARD, false, RAMP, false>(buffer, frame, end, bound, edge);
}

template <bool FORWARD>
int WaveStream::MixSto(int* buffer, int frame, int end, int bound, int edge) {
    while (m_rampRemaining > 0) {
        const int limit = int(std::min<int64_t>(end, int64_t(frame) + m_rampRemaining));
        const int reached = RunLoop<FORWARD, true>(buffer, frame, limit, bound, edge);
        m_rampRemaining -= reached - frame;
        frame = reached;
        // The boundary came before the ramp's end: the caller has to wrap or turn, and the ramp
        // goes on in its next call.
        if (m_rampRemaining != 0) return frame;
        // Returning end makes the caller believe the block is full, so a stream that has just left
        // the mixer is not mixed further.
        if (FinaliseRamp()) return end;
    }
    return RunLoop<FORWARD, false>(buffer, frame, end, bound, edge);
}

int WaveStream::MixForwardSto(int* buffer, int frame, int end, int bound, int edge) {
    return MixSto<true>(buffer, frame, end, bound, edge);
}

int WaveStream::MixBackwardSto(int* buffer, int frame, int end, int bound, int edge) {
    return MixSto<false>(buffer, frame, end, bound, edge);
}

// Loop points outside the samples (they come with stored data) play no
// loop; a position outside them moving further out ends the stream, else it
// is brought to the nearest sample. False when the stream ended.
bool WaveStream::ClampToSamples(int D, int S, int E, int L) {
    // Dropping the loop also protects the callers, which divide by D wherever the loop count is
    // not 0.
    if (D <= 0 || S < 0 || E > L) m_loopCount = 0;
    // A block that ends just as a loop reaches its boundary leaves the
    // position there, unwrapped; where that boundary is an end of the wave
    // the loop brings the position back, so the sound has not ended.
    if (m_loopCount != 0 && ((m_rate >= 0 && m_position >= E && E == L) || (m_rate < 0 && m_position < S && S == 0)))
        return true;
    if (m_position < 0) {
        if (m_rate <= 0) {
            Finish();
            return false;
        }
        m_position = 0;
    }
    if (m_position >= L) {
        if (m_rate >= 0) {
            Finish();
            return false;
        }
        m_position = L - 1;
    }
    return true;
}

void WaveStream::DoMix(int* buffer, int offset, int frames) {
    ASSERT_SOUND_WORKER_THREAD();
    PullQueuedStateIntoWorker();
    // Silent and not ramping: the position still has to advance, but the buffer need not be
    // touched.
    if (m_volume == 0 && m_rampRemaining == 0) {
        PretendToMix(frames);
        return;
    }
    const int S = m_loopStart * 256;
    const int E = m_loopEnd * 256;
    const int D = E - S;
    const int L = SampleCountFine();
    const int end = offset + frames;
    if (!ClampToSamples(D, S, E, L)) return;
    int frame = offset;
    if (m_loopCount != 0) {
        // The neighbours used for blending at a loop boundary. A one-way loop blends into the
        // sample at its other end, which closes the seam; a bidirectional loop turns round, so
        // each end blends into itself.
        const int startEdge = Sample(m_loopStart);
        const int endEdge = Sample(m_loopEnd - 1);
        auto reflect = [&](int at) {
            // Mirrors the overshoot back inside. With E = 2560, position 2600 becomes 2519; the -1
            // sends E itself, which is outside the loop, to E - 1.
            m_position = 2 * at - 1 - m_position;
            m_rate = -m_rate;
        };
        // False once the count runs out (never for endless loops).
        auto counted = [&]() { return m_loopCount < 0 || --m_loopCount != 0; };
        if (m_bidirectional) {
            bool more = true;
            // A stream already going backward finishes that leg first, so that the loop below can
            // begin with a forward one.
            if (m_rate < 0) {
                if ((frame = MixBackwardSto(buffer, frame, end, S, startEdge)) >= end) return;
                reflect(S);
                more = counted();
            }
            while (more) {
                if ((frame = MixForwardSto(buffer, frame, end, E, endEdge)) >= end) return;
                reflect(E);
                if (!counted()) break;
                if ((frame = MixBackwardSto(buffer, frame, end, S, startEdge)) >= end) return;
                reflect(S);
                more = counted();
            }
        } else if (m_rate >= 0) {
            for (;;) {
                // When the block fills just as the boundary is passed, this returns before
                // wrapping. The next block's call then adds no frames and the wrap happens there.
                if ((frame = MixForwardSto(buffer, frame, end, E, startEdge)) >= end) return;
                if (m_loopCount < 0) {
                    m_position = S + (m_position - S) % D;
                    continue;
                }
                // A fast rate can cross several loop lengths at once. With S and D both 2560,
                // position 7700 gives n = 2; a count of 3 drops to 1 and the position to 2580.
                const int n = (m_position - S) / D;
                if (n < m_loopCount) {
                    m_position -= n * D;
                    m_loopCount -= n;
                    continue;
                }
                // Only the wraps still owed are taken back; the stream then leaves the loop and
                // plays on to the end of the wave.
                m_position -= m_loopCount * D;
                m_loopCount = 0;
                break;
            }
        } else {
            for (;;) {
                if ((frame = MixBackwardSto(buffer, frame, end, S, endEdge)) >= end) return;
                if (m_loopCount < 0) {
                    // The forward wrap mirrored, measured down from the last position inside the
                    // loop: with S = 2560 and E = 5120, position 2500 becomes 5060.
                    m_position = (E - 1) - ((E - 1 - m_position) % D);
                    continue;
                }
                const int n = (E - 1 - m_position) / D;
                if (n < m_loopCount) {
                    m_position += n * D;
                    m_loopCount -= n;
                    continue;
                }
                m_position += m_loopCount * D;
                m_loopCount = 0;
                break;
            }
        }
    }
    if (m_rate >= 0) {
        // Past the loop, or without one, the last sample blends towards silence, hence the edge of
        // 0.
        MixForwardSto(buffer, frame, end, L, 0);
        if (m_position >= L) {
            m_position = L;
            Finish();
        }
        return;
    }
    MixBackwardSto(buffer, frame, end, 0, 0);
    if (m_position < 0) {
        m_position = -1;
        Finish();
    }
}

void WaveStream::PretendToMix(int frames) {
    ASSERT_SOUND_WORKER_THREAD();
    PullQueuedStateIntoWorker();
    int advance = frames;
    if (m_rampRemaining > 0) {
        // The ramp outlasts this block, so the volumes take all of the block's steps at once.
        if (m_rampRemaining > frames) {
            m_currentVolume += frames * m_rampVolumeStep;
            m_leftVolume += frames * m_rampLeftStep;
            m_rightVolume += frames * m_rampRightStep;
            m_rampRemaining -= frames;
        } else {
            if (m_volume == RAMP_OUT) {
                m_volume = 0;
                // The stream leaves when its fade ends, so it advances only by the frames the fade
                // still had. This has to be read before m_rampRemaining is cleared.
                advance = m_rampRemaining;
                RemoveFromMixer();
            }
            m_rampRemaining = 0;
            // Nothing is heard, so any remainder left by truncated steps is skipped instead of
            // being ramped off.
            SetMLRVol();
        }
    }
    const int S = m_loopStart * 256;
    const int E = m_loopEnd * 256;
    const int D = E - S;
    const int L = SampleCountFine();
    if (!ClampToSamples(D, S, E, L)) return;
    // Computed in 64 bits, then held to half the int range to leave room for the subtractions in
    // the wraps below.
    const int64_t moved = int64_t(m_position) + int64_t(m_rate) * advance;
    m_position = int(std::clamp<int64_t>(moved, INT_MIN / 2, INT_MAX / 2));
    if (m_loopCount != 0) {
        if (m_bidirectional) {
            // A long block can turn several times, each turn using one count. With S = 0 and E =
            // 2560, position 6000 reflects to -881 and then to 880, facing forward again.
            while (m_loopCount != 0) {
                if (m_rate > 0 && m_position >= E) {
                    m_position = 2 * E - 1 - m_position;
                } else if (m_rate < 0 && m_position < S) {
                    m_position = 2 * S - 1 - m_position;
                } else {
                    break;
                }
                m_rate = -m_rate;
                if (m_loopCount > 0) --m_loopCount;
            }
        } else if (m_rate >= 0 && m_position >= E) {
            const int n = (m_position - S) / D;
            if (m_loopCount < 0) {
                m_position = S + (m_position - S) % D;
            } else if (n < m_loopCount) {
                m_position -= n * D;
                m_loopCount -= n;
            } else {
                // With the count spent, the position may still lie beyond E; the tests at the
                // bottom then decide whether it also passed the end of the wave.
                m_position -= m_loopCount * D;
                m_loopCount = 0;
            }
        } else if (m_rate < 0 && m_position < S) {
            const int n = (E - 1 - m_position) / D;
            if (m_loopCount < 0) {
                m_position = (E - 1) - ((E - 1 - m_position) % D);
            } else if (n < m_loopCount) {
                m_position += n * D;
                m_loopCount -= n;
            } else {
                m_position += m_loopCount * D;
                m_loopCount = 0;
            }
        }
        // A loop still running has just been brought back inside its range, so it cannot have
        // reached an end of the wave.
        if (m_loopCount != 0) return;
    }
    if (m_rate >= 0 && m_position >= L) {
        m_position = L;
        Finish();
    } else if (m_rate < 0 && m_position < 0) {
        m_position = -1;
        Finish();
    }
}

}  // namespace tvk::quellmark::sound
