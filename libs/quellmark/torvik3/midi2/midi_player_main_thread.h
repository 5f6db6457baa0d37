#pragma once
// The main-thread view of a MIDI player that the music manager holds: every
// operation only queues a command that the audio worker applies at its next
// mix, or reads the state the worker published.
#include <atomic>
#include <cstdint>

#include "tvl/diagnostics/error_capture.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::midi2 {

class MidiFile;
}  // namespace tvk::quellmark::midi2
namespace tvk::quellmark::torvik3 {
class Cask;
}
namespace tvk::quellmark::midi2 {

class MidiPlayerMainThread {
public:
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
    // hold yet; false while one is not downloaded (ask again later) or when
    // the error was raised.
    virtual bool LoadAndQueuePatches(const MidiFile& file, torvik3::Cask& patches, ErrorCapture& error) = 0;
    virtual void QueueDropPatches() = 0;
    virtual bool HasPatchesLoaded() const = 0;

    // Requests of the music manager that use this player.
    int32_t m_useCount = 0;
};

}  // namespace tvk::quellmark::midi2
