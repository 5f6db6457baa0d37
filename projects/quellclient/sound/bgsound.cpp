/*
 * Keeps the list of ambient sound records and drives their streams. AddSound gives a record its
 * rectangle in fine units and its sounds, taken from the location type or, for a type that
 * transforms, from its current form; RecalculateMultilocs repeats that last step later. DoMix
 * measures the listener's distance to a record's rectangle and stops, starts or re-volumes its two
 * streams through Start and Stop, which reach the mixer by way of the installed output.
 */
#include "quellclient/sound/bgsound.h"

#include <algorithm>

#include "math/random/random.h"
#include "quellmark/torvik3/sound/mixer.h"
#include "quellmark/torvik3/sound/wave.h"
#include "quellmark/torvik3/sound/wave_stream.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"

namespace tvk::quellmark {

std::vector<bgsound> bgsound::m_soundlist;

namespace {

// The ambient sounds' own stream: their waits and picks, drawn while the
// area is built, leave the shared generator (and so the ground's colour
// drift) as it was.
math::Random g_ambientRand(123456789, 31415821);

// Rand's bound must be positive and below 65536; outside data may give
// anything, so a spread outside that plays at the lowest bound.
int32_t RandBelow(int32_t n) { return n > 0 && n < 65536 ? g_ambientRand.Rand(n) : 0; }

// Overwrites the sound settings alone: the rectangle, the countdown and the streams stay. The
// type's range is in tiles, so 5 becomes 640 fine units.
template <class Source>
void TakeSounds(bgsound& record, const Source& type) {
    record.m_sound = type.m_bgSound;
    record.m_range = type.m_bgSoundRange * bgsound::FINE_PER_TILE;
    record.m_minInterval = type.m_bgSoundMinDelay;
    record.m_maxInterval = type.m_bgSoundMaxDelay;
    record.m_randomSounds.assign(type.m_bgSounds.begin(), type.m_bgSounds.end());
}

}  // namespace

// With a minimum of 100 and a maximum of 150 the wait is 100 to 149 ticks; equal bounds give a
// spread of 0 and so exactly the minimum.
int32_t bgsound::NextCountdown() const { return m_minInterval + RandBelow(m_maxInterval - m_minInterval); }

void bgsound::AddSound(int32_t level, int32_t x, int32_t z, const shared_ptr<configdecoder::LocType>& locType,
                       int32_t rotation) {
    if (!locType) return;
    bgsound record;
    record.m_level = level;
    int32_t sizeX = locType->m_width;
    int32_t sizeZ = locType->m_length;
    // A 2 by 3 type at tile 10, 20 with rotation 1 covers 3 by 2 tiles: x 1280 to 1664, z 2560 to
    // 2816.
    if (rotation == 1 || rotation == 3) std::swap(sizeX, sizeZ);
    record.m_minX = x * FINE_PER_TILE;
    record.m_minZ = z * FINE_PER_TILE;
    record.m_maxX = (x + sizeX) * FINE_PER_TILE;
    record.m_maxZ = (z + sizeZ) * FINE_PER_TILE;
    TakeSounds(record, *locType);
    if (!locType->m_multiLoc.empty()) {
        record.m_locType = locType;
        record.RecalcSound();
    }
    // Drawn after RecalcSound, so that the wait comes from the current form's intervals and not
    // from the base type's.
    if (!record.m_randomSounds.empty()) record.m_countdown = record.NextCountdown();
    m_soundlist.push_back(std::move(record));
}

void bgsound::RecalcSound() {
    const int32_t oldSound = m_sound;
    const shared_ptr<configdecoder::LocType> form = m_locType ? m_locType->GetMultiLoc() : nullptr;
    if (!form) {
        m_range = 0;
        m_sound = -1;
        m_minInterval = 0;
        m_maxInterval = 0;
        m_randomSounds.clear();
    } else {
        TakeSounds(*this, *form);
    }
    // A form with the same looping sound keeps its stream, so the loop runs on without a restart.
    if (m_sound != oldSound && m_loopStream) Stop(m_loopStream);
}

void bgsound::RecalculateMultilocs() {
    for (bgsound& record : m_soundlist)
        if (record.m_locType) record.RecalcSound();
}

void bgsound::Stop(shared_ptr<sound::WaveStream>& stream) {
    if (!stream) return;
    if (m_output != nullptr)
        if (sound::MixerMainThread* mixer = m_output->GetMixer()) mixer->QueueStopStream(stream);
    stream.reset();
}

// Needs an installed output. An empty result leaves the record's pointer empty, which makes DoMix
// try again on a later call.
shared_ptr<sound::WaveStream> bgsound::Start(int32_t sound, int32_t volume, int32_t loops) {
    sound::MixerMainThread* mixer = m_output->GetMixer();
    if (mixer == nullptr) return {};
    const shared_ptr<sound::Wave> wave = m_output->LoadWave(sound);
    if (!wave) return {};
    shared_ptr<sound::WaveStream> stream = sound::WaveStream::NewRatePercent(wave, 100, volume);
    if (!stream) return {};
    stream->SetLoopCount(loops);
    mixer->QueuePlayStream(stream);
    return stream;
}

void bgsound::DoMix(int32_t level, int32_t x, int32_t z, int32_t elapsedTicks) {
    // Without an output this is 0, which sends audible records into the stopping branch below and
    // keeps Start from using a null output.
    const int32_t ambient = m_output != nullptr ? m_output->GetFinalAmbientVolume() : 0;
    for (bgsound& record : m_soundlist) {
        if (record.m_sound < 0 && record.m_randomSounds.empty()) continue;
        const int32_t dx = x > record.m_maxX ? x - record.m_maxX : x < record.m_minX ? record.m_minX - x : 0;
        const int32_t dz = z > record.m_maxZ ? z - record.m_maxZ : z < record.m_minZ ? record.m_minZ - z : 0;
        // Ranges down to -64 inside the rectangle, hence the clamp below. With range 640, ambient
        // volume 127 and a gap of 384, the distance is 320 and the volume 127 * 320 / 640 = 63.
        const int32_t distance = dx + dz - NEAR;
        if (distance > record.m_range || ambient == 0 || record.m_level != level) {
            Stop(record.m_loopStream);
            Stop(record.m_oneShotStream);
            continue;
        }
        // A range of 0 is heard only within the allowance, at full volume.
        const int32_t volume =
            record.m_range > 0 ? ambient * (record.m_range - std::max(distance, 0)) / record.m_range : ambient;
        if (record.m_loopStream) {
            record.m_loopStream->QueueVolume(volume);
        } else if (record.m_sound >= 0) {
            record.m_loopStream = Start(record.m_sound, volume, -1);
        }
        if (record.m_oneShotStream) {
            record.m_oneShotStream->QueueVolume(volume);
            // Only this record still holds a one-shot the mixer has finished.
            if (record.m_oneShotStream.use_count() == 1) record.m_oneShotStream.reset();
        } else if (!record.m_randomSounds.empty()) {
            // Counts down only in range and while no one-shot is held, so the wait runs from the
            // end of one sound to the start of the next.
            record.m_countdown -= elapsedTicks;
            if (record.m_countdown <= 0) {
                const int32_t pick = record.m_randomSounds[size_t(RandBelow(int32_t(record.m_randomSounds.size())))];
                record.m_oneShotStream = Start(pick, volume, 0);
                // A sound that did not load is tried again next time.
                if (record.m_oneShotStream) record.m_countdown = record.NextCountdown();
            }
        }
    }
}

void bgsound::Reset() {
    // Clearing the list alone would drop the pointers without telling the mixer to stop.
    for (bgsound& record : m_soundlist) {
        Stop(record.m_loopStream);
        Stop(record.m_oneShotStream);
    }
    m_soundlist.clear();
}

}  // namespace tvk::quellmark
