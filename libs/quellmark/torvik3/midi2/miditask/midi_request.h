#pragma once
// One song the client asks the music manager to play: where it lives, the
// volume it should reach, and how far loading, starting and fading have got.
#include <cstdint>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/midi2/midi_file.h"
#include "quellmark/torvik3/midi2/midi_player_main_thread.h"
#include "quellmark/torvik3/sound/wave_cache.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::midi2 {

class MidiRequest {
public:
    MidiRequest(torvik3::Cask* archive, int group, int file, int volume, bool loop) {
        Init(archive, group, file, volume, loop);
    }
    MidiRequest(torvik3::Cask* archive, const char* groupName, const char* fileName, int volume, bool loop) {
        int group = -1, file = -1;
        if (archive) {
            group = archive->GetGroupId(groupName);
            file = group < 0 ? -1 : archive->GetFileId(group, fileName);
        }
        Init(archive, group, file, volume, loop);
    }

    void Init(torvik3::Cask* archive, int group, int file, int volume, bool loop) {
        m_archive = archive;
        m_group = group;
        m_file = file;
        m_volume = volume;
        m_loop = loop;
    }

    torvik3::Cask* m_archive = nullptr;  // null once the song has started
    int32_t m_group = -1;
    int32_t m_file = -1;
    int32_t m_volume = 0;  // 256 = unity
    float m_currentVolume = 0;
    bool m_loop = false;
    bool m_loaded = false;
    bool m_started = false;
    bool m_fading = false;
    bool m_validated = false;
    shared_ptr<MidiPlayerMainThread> m_player;
    // Kept while loading, released when the song starts.
    shared_ptr<MidiFile> m_midiFile;
    shared_ptr<sound::WaveCache> m_waveCache;
};

}  // namespace tvk::quellmark::midi2
