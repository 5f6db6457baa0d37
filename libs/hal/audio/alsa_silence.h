#pragma once
// ALSA, which SDL's audio driver plays through on Linux, writes its own error
// lines straight to the process's standard error: eight or so for every try
// to open a device that is not there. While a ScopedAlsaSilence lives (on any
// thread) those lines are dropped; once the last one goes ALSA's own printing
// is back. The first try of an output keeps them, with the reason they give;
// a retry of an output known to be missing has nothing new to say.
//
// ALSA is not linked: it is reached the way SDL reaches it, by loading the
// shared library, so a system without it simply has nothing to silence. The
// library stays loaded once loaded, so that the handler outlives SDL's own
// loading and unloading of it between tries.
namespace tvk::hal::audio {

class ScopedAlsaSilence {
public:
    // Silences nothing when `silence` is false.
    explicit ScopedAlsaSilence(bool silence = true);
    ~ScopedAlsaSilence();
    ScopedAlsaSilence(const ScopedAlsaSilence&) = delete;
    ScopedAlsaSilence& operator=(const ScopedAlsaSilence&) = delete;

private:
    bool m_active = false;
};

}  // namespace tvk::hal::audio
