#pragma once
// A handle to a wave that may still be a packed compressed sound: the first
// thread to need it decodes it, under the handle's lock, and every copy of
// the handle sees the wave from then on. TryGet never waits, so a
// background job can skip a wave another thread is decoding.
#include <mutex>

#include "quellmark/torvik3/sound/tvk_vorbis.h"
#include "quellmark/torvik3/sound/wave.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::sound {

class LazyWave {
public:
    LazyWave() = default;
    // An empty pointer gives an empty handle.
    explicit LazyWave(shared_ptr<Wave> wave);
    explicit LazyWave(shared_ptr<TvkVorbis> vorbis);

    bool Empty() const { return !m_impl; }
    // Waits for the lock when another thread holds it.
    shared_ptr<Wave> Get() const;
    // Nothing at once when another thread holds the lock.
    shared_ptr<Wave> TryGet() const;

    // Called by the thread about to decode a sound, with the handle's lock
    // held, so that a test can keep it inside its decode; none is set
    // otherwise. A handle that holds a wave, or whose sound is decoded,
    // never calls it.
    static void SetDecodeHookForTesting(void (*hook)());

    // Holds exactly one of the two; both or neither is a programming error.
    struct LazyWaveImpl {
        LazyWaveImpl(shared_ptr<TvkVorbis> vorbis, shared_ptr<Wave> wave);
        shared_ptr<Wave> ResolveWave();  // under m_mutex

        std::mutex m_mutex;  // guards the two pointers and the decode
        shared_ptr<TvkVorbis> m_vorbis;
        shared_ptr<Wave> m_wave;
    };

private:
    shared_ptr<LazyWaveImpl> m_impl;
};

}  // namespace tvk::quellmark::sound
