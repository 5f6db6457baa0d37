/*
 * Holds the two thread ids behind the sound assertions, atomic because different threads read and
 * write them.
 */
#include "quellmark/torvik3/sound/sound_threads.h"

namespace tvk::quellmark::sound {

std::atomic<std::thread::id> g_idMainThread {};
std::atomic<std::thread::id> g_idWorkerThread {};

void SetMainThread() {
    g_idMainThread = std::this_thread::get_id();
}

void SetWorkerThread() {
    g_idWorkerThread = std::this_thread::get_id();
}

void ClearWorkerThread() {
    // A default id equals that of no running thread.
    g_idWorkerThread = std::thread::id();
}

}  // namespace tvk::quellmark::sound
