#pragma once
// Hands out the waves of synthesised effects and packed compressed sounds
// by archive group and file (or one id, or names), remembering every wave
// it made so nothing is rendered or decoded twice. A budget (an array whose
// element 0 is the samples a call may still make; empty for no limit)
// spreads the decoding of long sounds over several calls. Used by one
// thread at a time; the lazy waves it hands out may be resolved anywhere.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/sound/lazy_wave.h"
#include "quellmark/torvik3/sound/tvk_vorbis.h"
#include "quellmark/torvik3/sound/wave.h"
#include "tvl/diagnostics/error_capture.h"

namespace tvk::quellmark::sound {

class WaveCache {
public:
    WaveCache(torvik3::Cask& effectArchive, torvik3::Cask& vorbisArchive);

    // Effects and compressed sounds of one group and file never share a key.
    static int64_t HashAudioID(int group, int file, bool isVorbis);

    shared_ptr<Wave> GetTvkFx(int group, int file, std::vector<int>& budget);
    shared_ptr<Wave> GetTvkVorbis(int group, int file, std::vector<int>& budget);
    LazyWave GetTvkVorbisLazy(int group, int file);

    // One id: a file of group 0 in a one-group archive, else a group of
    // exactly one file; anything else is reported to error.
    shared_ptr<Wave> GetTvkFx(int id, std::vector<int>& budget, ErrorCapture& error);
    shared_ptr<Wave> GetTvkFx(int id, ErrorCapture& error);
    shared_ptr<Wave> GetTvkVorbis(int id, std::vector<int>& budget, ErrorCapture& error);
    LazyWave GetTvkVorbisLazy(int id, ErrorCapture& error);

    // By names; a name alone is a group name unless the archive has a group
    // with the empty name, where it is a file name.
    shared_ptr<Wave> GetTvkFx(const char* group, const char* file, std::vector<int>& budget);
    shared_ptr<Wave> GetTvkVorbis(const char* group, const char* file, std::vector<int>& budget);
    shared_ptr<Wave> GetTvkFx(const char* name, std::vector<int>& budget);
    shared_ptr<Wave> GetTvkVorbis(const char* name, std::vector<int>& budget);

private:
    static bool ResolveId(const torvik3::Cask& archive, int id, int& group, int& file, ErrorCapture& error);
    static bool ResolveNames(const torvik3::Cask& archive, const char* group, const char* file, int& groupId,
                             int& fileId);
    static bool ResolveName(const torvik3::Cask& archive, const char* name, int& groupId, int& fileId);

    torvik3::Cask& m_effectArchive;
    torvik3::Cask& m_vorbisArchive;
    std::unordered_map<int64_t, shared_ptr<TvkVorbis>> m_decoders;
    std::unordered_map<int64_t, LazyWave> m_waves;
    std::vector<int> m_noBudget;
};

}  // namespace tvk::quellmark::sound
