/*
 * Counts the live silencers under one mutex and touches ALSA's handler only when the count leaves
 * or returns to zero. Overlapping scopes on several threads therefore share one installation.
 */
#include "hal/audio/alsa_silence.h"

#include <dlfcn.h>

#include <mutex>

namespace tvk::hal::audio {

namespace {

// ALSA's handler type and its setter (a null handler brings ALSA's own
// printing back).
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);

extern "C" void DropAlsaLine(const char*, int, const char*, int, const char*, ...) {}

std::mutex g_silenceMutex;
int g_silenceCount = 0;  // guarded by g_silenceMutex

// The lookup runs once, on first use, and its result is kept, even a null one when the library or
// symbol is absent; both callers then skip the call.
AlsaSetErrorHandler SetErrorHandlerFunction() {
    static AlsaSetErrorHandler setter = [] {
        void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        return library != nullptr ? reinterpret_cast<AlsaSetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"))
                                  : nullptr;
    }();
    return setter;
}

}  // namespace

ScopedAlsaSilence::ScopedAlsaSilence(bool silence) {
    if (!silence) return;
    std::lock_guard<std::mutex> lock(g_silenceMutex);
    // Remembered so that only a scope that was counted is uncounted.
    m_active = true;
    if (g_silenceCount++ != 0) return;
    if (AlsaSetErrorHandler set = SetErrorHandlerFunction()) set(&DropAlsaLine);
}

ScopedAlsaSilence::~ScopedAlsaSilence() {
    if (!m_active) return;
    std::lock_guard<std::mutex> lock(g_silenceMutex);
    if (--g_silenceCount != 0) return;
    if (AlsaSetErrorHandler set = SetErrorHandlerFunction()) set(nullptr);
}

}  // namespace tvk::hal::audio
