#pragma once
// One packed compressed sound: its header (rate, sample count, loop range)
// and its mono Vorbis I audio packets, decoded against the process-wide
// shared setup into a signed 8-bit wave, at once or a sample budget at a
// time. The setup is read once per process from group 0, file 0 of the
// compressed-sound archive; until it has arrived the loaders return nothing
// and ask for the file, so a later call succeeds. Sound files are outside
// data: counts are bounded by the bytes present and a cap before anything
// is sized, and a file that does not add up is no sound. A sound object is
// decoded by one thread at a time.
#include <cstdint>
#include <vector>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/sound/vorbis_setup.h"
#include "quellmark/torvik3/sound/wave.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::sound {

class TvkVorbis {
public:
    // The longest sound a file may ask for, and the furthest loop point
    // (about three minutes at 22050 Hz): the streams that play a wave count
    // its positions in 1/256 of a sample in an int.
    static constexpr uint32_t MAX_SAMPLES = uint32_t(1) << 22;

    // True once the shared setup is read (fetching it when needed); false
    // while it is not downloaded, or when it was refused.
    static bool GetHeaders(torvik3::Cask& archive);
    // Reads the shared setup from its bytes, once per process; false when it
    // is refused (and then no sound can be decoded).
    static bool ProcessHeaders(const std::vector<uint8_t>& bytes);
    static shared_ptr<const VorbisSetup> GetSetup();

    static shared_ptr<TvkVorbis> Load(torvik3::Cask& archive, const char* name);
    static shared_ptr<TvkVorbis> Load(torvik3::Cask& archive, const char* group, const char* file);
    static shared_ptr<TvkVorbis> Load(torvik3::Cask& archive, int group, int file);
    static shared_ptr<TvkVorbis> Load(torvik3::Cask& archive, int id);
    // A sound file against a given setup; empty when it does not decode.
    static shared_ptr<TvkVorbis> FromBytes(const uint8_t* data, size_t size, shared_ptr<const VorbisSetup> setup);

    // Vorbis I float32_unpack, as the setup's codebooks read their values.
    static float Float32Unpack(uint32_t v) { return CodeBook::Float32Unpack(v); }

    explicit TvkVorbis(shared_ptr<const VorbisSetup> setup);
    bool DecodeTvkVorbis(const uint8_t* data, size_t size);

    // The samples packet index completes (none for the first packet).
    const std::vector<float>& DecodeAudioPacket(int index);
    shared_ptr<Wave> ToWave();
    // Empty budget: no limit. Otherwise budget[0] samples may still be made
    // and is lowered by those made; returns the wave once the last packet is
    // done, else nothing, keeping its place for the next call.
    shared_ptr<Wave> ToWaveMultistep(std::vector<int>& budget);

    int m_sampleRate = 0;
    int m_sampleCount = 0;
    int m_loopStart = 0;
    int m_loopEnd = 0;
    bool m_bidirectional = false;
    std::vector<std::vector<uint8_t>> m_packets;

private:
    void Restart();
    // Appends the packet's samples to the output, converted; returns how many.
    int CopyOut(const std::vector<float>& samples);
    shared_ptr<Wave> Finish();

    shared_ptr<const VorbisSetup> m_setup;
    std::vector<float> m_previous;
    int m_previousSize = 0;
    int m_previousOverlap = 0;
    bool m_previousSilent = false;
    std::vector<float> m_block;
    std::vector<float> m_spectrum;
    std::vector<float> m_result;
    VorbisTransform::Scratch m_scratch;
    std::vector<int8_t> m_output;
    int m_written = 0;
    int m_nextPacket = 0;
};

}  // namespace tvk::quellmark::sound
