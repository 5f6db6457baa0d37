#pragma once
// The main-thread view of a MIDI player that the music manager holds: every
// operation only queues a command that the audio worker applies at its next
// mix, or reads the state the worker published.
#include <atomic>
#include <cstdint>
#include <queue>
#include <vector>

#include "quellmark/torvik3/sound/lazy_wave.h"

#include "tvl/diagnostics/error_capture.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::midi2 {

class MidiFile;
}  // namespace tvk::quellmark::midi2
namespace tvk::quellmark::torvik3 {
class Cask;
}
namespace tvk::quellmark::sound {
class WaveCache;
}
namespace tvk::quellmark::midi2 {

class MidiPlayerMainThread {
public:
    // A wave to decode in the background; the queue yields the smallest
    // priority (the earliest first use) first.
    struct QueuedLazyWave {
        int32_t m_priority = 0;
        sound::LazyWave m_wave;
        bool operator<(const QueuedLazyWave& other) const { return m_priority > other.m_priority; }
    };
    using WaveQueue = std::priority_queue<QueuedLazyWave>;

    virtual ~MidiPlayerMainThread() = default;

    virtual void QueueSetGlobalVolume(int volume) = 0;
    virtual int GetGlobalVolume() const = 0;
    // Raises the parser's message and changes nothing when the song is bad.
    virtual void QueuePlayFile(const MidiFile& file, bool loop, ErrorCapture& error) = 0;
    virtual void QueueStopFile() = 0;
    virtual bool IsPlayingFile() const = 0;
    virtual void QueueSetDefInst(int channel, int instrument) = 0;
    virtual void QueuePause(bool paused) = 0;
    // Loads every instrument patch the song plays that the player does not
    // hold yet and the waves of the keys it plays, queueing the waves (when
    // a queue is given) by the first use of their patch; false while one is
    // not downloaded (ask again later) or when the error was raised.
    virtual bool LoadAndQueuePatches(const MidiFile& file, torvik3::Cask& patches, sound::WaveCache& waves,
                                     WaveQueue* queue, ErrorCapture& error) = 0;
    // Once the song starts its patches are asked for no more waves.
    virtual void QueueDropWaveIds() = 0;
    virtual void QueueDropPatches() = 0;
    virtual bool HasPatchesLoaded() const = 0;
    // Decodes the queued waves on the shared thread pool ("QMRK WAV Load"),
    // cancelling the player's previous job.
    virtual void SpawnWaveLoadingTask(shared_ptr<WaveQueue>&& queue) = 0;

    // Requests of the music manager that use this player.
    int32_t m_useCount = 0;
    // The cancel flag of the current wave-loading job.
    shared_ptr<std::atomic<bool>> m_waveLoadCancel;
};

}  // namespace tvk::quellmark::midi2
