#pragma once
// The two threads of the classic sound classes: the main thread (the logic
// thread, which builds and queues) and the audio worker (the thread running
// a player's service, which mixes). Operations check them where they are
// used; a call on the wrong thread is fatal.
#include <atomic>
#include <thread>

#include "core/assert.h"

namespace tvk::quellmark::sound {

extern std::atomic<std::thread::id> g_idMainThread;
// The thread inside a player service; empty outside one.
extern std::atomic<std::thread::id> g_idWorkerThread;

// Records the calling thread as the sound system's main thread.
void SetMainThread();
void SetWorkerThread();
void ClearWorkerThread();

}  // namespace tvk::quellmark::sound

#define ASSERT_SOUND_MAIN_THREAD()                                                   \
    TVK_FATAL_IF(std::this_thread::get_id() != ::tvk::quellmark::sound::g_idMainThread.load(), \
                 "std::this_thread::get_id() == tvk::quellmark::sound::g_idMainThread")

#define ASSERT_SOUND_WORKER_THREAD()                                                                  \
    TVK_FATAL_IF(std::this_thread::get_id() != ::tvk::quellmark::sound::g_idWorkerThread.load() &&   \
                     ::tvk::quellmark::sound::g_idWorkerThread.load() != std::thread::id(),        \
                 "std::this_thread::get_id() == tvk::quellmark::sound::g_idWorkerThread || "        \
                 "tvk::quellmark::sound::g_idWorkerThread == std::thread::id()")
