#pragma once
// Ambient sounds of locations: one record per location of the loaded area
// whose type carries a looping sound, random one-shot sounds or both, heard
// within a range around the location's rectangle. Once per redraw each
// record's streams start, stop or take the volume the local player's
// distance gives (the sum of the x and z gaps, less half a tile); out of
// range a record holds no stream at all. Transforming locations take their
// current form's sounds whenever the variables change. Class-wide, logic
// thread only.
#include <cstdint>
#include <vector>

#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark {

namespace configdecoder {
class LocType;
}
namespace sound {
class MixerMainThread;
class Wave;
class WaveStream;
}  // namespace sound

// Where the ambient streams play: the client's final ambient volume (0 to
// 127, 0 muted), its synthesised sounds made into decimated waves, and the
// mixer.
class AmbientSoundOutput {
public:
    virtual ~AmbientSoundOutput() = default;
    virtual int32_t GetFinalAmbientVolume() const = 0;
    // None while the sound is not loaded (asked again on a later redraw).
    virtual shared_ptr<sound::Wave> LoadWave(int32_t sound) = 0;
    virtual sound::MixerMainThread* GetMixer() = 0;
};

class bgsound {
public:
    static constexpr int32_t FINE_PER_TILE = 128;
    // The allowance of the distance: half a tile.
    static constexpr int32_t NEAR = 64;

    int32_t m_level = 0;
    int32_t m_minX = 0;
    int32_t m_minZ = 0;
    int32_t m_maxX = 0;
    int32_t m_maxZ = 0;
    int32_t m_range = 0;  // fine units
    int32_t m_sound = -1;
    shared_ptr<sound::WaveStream> m_loopStream;
    int32_t m_minInterval = 0;  // logic ticks
    int32_t m_maxInterval = 0;
    std::vector<int32_t> m_randomSounds;
    int32_t m_countdown = 0;
    shared_ptr<sound::WaveStream> m_oneShotStream;
    // Kept only for a type that transforms.
    shared_ptr<configdecoder::LocType> m_locType;

    static std::vector<bgsound> m_soundlist;

    // A location with an ambient sound added at a tile of the build area;
    // rotations 1 and 3 turn its footprint.
    static void AddSound(int32_t level, int32_t x, int32_t z, const shared_ptr<configdecoder::LocType>& locType,
                         int32_t rotation);
    // The variables changed: transforming locations take their current form.
    static void RecalculateMultilocs();
    void RecalcSound();
    // Once per redraw with the local player's level and fine position and
    // the logic ticks since the last call.
    static void DoMix(int32_t level, int32_t x, int32_t z, int32_t elapsedTicks);
    // Every stream stopped, every record gone.
    static void Reset();

    // The installed output; without one nothing plays (records are still
    // kept) and DoMix stops what plays.
    static void SetOutput(AmbientSoundOutput* output) { m_output = output; }
    static AmbientSoundOutput* GetOutput() { return m_output; }

private:
    // The one-shot wait: the minimum plus a random part of the spread.
    int32_t NextCountdown() const;
    // Stops the stream in the mixer and lets it go.
    static void Stop(shared_ptr<sound::WaveStream>& stream);
    static shared_ptr<sound::WaveStream> Start(int32_t sound, int32_t volume, int32_t loops);

    inline static AmbientSoundOutput* m_output = nullptr;
};

}  // namespace tvk::quellmark
