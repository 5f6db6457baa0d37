#include "hal/thread/thread_specific_ptr.h"

#include <pthread.h>

#include <map>
#include <utility>

#include "core/assert.h"

namespace tvk::detail {

namespace {

using TlsMap = std::map<const void*, std::pair<void*, TlsDestructor>>;

// The calling thread's map, made at its first store. A plain pointer has no
// destructor of its own, so the map outlives every thread_local destructor
// (and, on the thread that ends the process, every static one) that may still
// look a value up or store one; it is freed last, by SweepAndFree.
thread_local TlsMap* t_map = nullptr;

// Destroys what is left, each entry taken out before its destructor runs, so
// that the destructor may use the map again (what it stores is swept in
// turn), then frees the map.
void SweepAndFree(TlsMap* map) {
    while (!map->empty()) {
        const auto first = map->begin();
        const std::pair<void*, TlsDestructor> entry = first->second;
        map->erase(first);
        if (entry.second != nullptr) entry.second(entry.first);
    }
    t_map = nullptr;
    delete map;
}

// A thread's key destructor runs after its thread_local destructors. A store
// from a later key destructor makes a new map and sets the key again, and
// the system runs this once more.
void OnThreadEnd(void* map) { SweepAndFree(static_cast<TlsMap*>(map)); }

pthread_key_t ThreadEndKey() {
    static const pthread_key_t key = [] {
        pthread_key_t made{};
        const int result = pthread_key_create(&made, &OnThreadEnd);
        TVK_ASSERT(result == 0);
        return made;
    }();
    return key;
}

// The thread that calls exit() runs no key destructors: its map is swept
// here, after its thread_local destructors and every static destructor.
__attribute__((destructor)) void SweepExitingThread() {
    if (t_map != nullptr) SweepAndFree(t_map);
}

}  // namespace

void* get_tls_data(const void* key) {
    if (t_map == nullptr) return nullptr;
    auto it = t_map->find(key);
    return it == t_map->end() ? nullptr : it->second.first;
}

void set_tls_data(const void* key, void* data, TlsDestructor destructor) {
    if (t_map == nullptr) {
        if (data == nullptr) return;
        t_map = new TlsMap;
        pthread_setspecific(ThreadEndKey(), t_map);
    }
    TlsMap& map = *t_map;
    auto it = map.find(key);
    if (it == map.end()) {
        if (data != nullptr) {
            map.emplace(key, std::make_pair(data, destructor));
        }
        return;
    }
    // Storing the pointer that is already there must not free it.
    if (destructor != nullptr && it->second.first != data) {
        destructor(it->second.first);
    }
    if (data != nullptr) {
        it->second = std::make_pair(data, destructor);
    } else {
        map.erase(it);
    }
}

}  // namespace tvk::detail
