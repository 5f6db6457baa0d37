#pragma once
// The classic client's music manager, on the main (logic) thread: turns
// play, stop and swap requests into short task programs run one step per
// Service call, and hands its three MIDI players out to the requests.
#include <array>
#include <deque>
#include <vector>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/midi2/miditask/midi_task.h"

namespace tvk::quellmark::midi2 {

class MidiManager {
public:
    // patches, vorbis and tvkfx: the archives of instrument patches and of
    // their samples.
    static void Init(torvik3::Cask* patches, torvik3::Cask* vorbis, torvik3::Cask* tvkfx, MidiPlayers players);
    static bool IsInitialised();
    // Called with the group of every song that ends or is cleared.
    static void SetSongEndListener(SongEndListener listener) { midi2::SetSongEndListener(listener); }

    static void Play(const MidiRequestList& requests, int fadeOutDelay, int fadeOutDuration, int fadeInDelay,
                     int fadeInDuration, bool jingle);
    static void Stop(int fadeOutDelay, int fadeOutDuration);
    static void SwapSongs(int fadeOutDelay, int fadeOutDuration, int fadeInDelay, int fadeInDuration);
    static void SetVolume(int volume);
    static bool IsPlaying();
    // One step of the task program; true while a song has just switched.
    static bool Service();
    static void SetFadeParameters(int fadeOutDelay, int fadeOutDuration, int fadeInDelay, int fadeInDuration);

    static bool HasPreviousSong(int song);
    static bool CanPlayPreviousSongs() { return !m_previousRequests.empty(); }
    static void ResetPreviousSongs() { m_previousRequests.clear(); }
    static void ResetPendingRequests() { m_pendingRequests.clear(); }
    static void ResetTaskList() { m_taskList.clear(); }
    static void SetPreviousRequests(const MidiRequestList& requests, int fadeOutDelay, int fadeOutDuration,
                                    int fadeInDelay, int fadeInDuration);
    static void PlayPreviousSongs(torvik3::Cask* archive, int volume);
    static MidiRequestList GetCurrentActiveRequests() { return m_activeRequests; }

    static void ClearRequestsImmediate();
    static void ValidateActiveRequests(bool jingle);
    static void EnqueueRequests(const MidiRequestList& requests, bool jingle);

    // Back to the state before Init (for tests and shutdown).
    static void Shutdown();

private:
    static torvik3::Cask* m_pPatches;
    static torvik3::Cask* m_pVorbis;
    static torvik3::Cask* m_pTvkFX;
    static MidiPlayers m_midiPlayers;
    static MidiRequestList m_activeRequests;
    static std::deque<MidiRequestPtr> m_pendingRequests;
    static std::vector<MidiTaskPtr> m_taskList;
    static MidiRequestList m_previousRequests;
    static int m_fadeOutDelay;
    static int m_fadeOutDuration;
    static int m_fadeInDelay;
    static int m_fadeInDuration;
};

}  // namespace tvk::quellmark::midi2
