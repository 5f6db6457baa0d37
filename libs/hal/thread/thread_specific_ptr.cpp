#include "hal/thread/thread_specific_ptr.h"

#include <map>
#include <utility>

namespace tvk::detail {

namespace {

struct TlsMap {
    std::map<const void*, std::pair<void*, TlsDestructor>> entries;
    ~TlsMap() {
        for (auto& [key, entry] : entries) {
            if (entry.second != nullptr) {
                entry.second(entry.first);
            }
            entry.first = nullptr;
        }
    }
};

thread_local TlsMap g_tlsMap;

}  // namespace

void* get_tls_data(const void* key) {
    auto it = g_tlsMap.entries.find(key);
    return it == g_tlsMap.entries.end() ? nullptr : it->second.first;
}

void set_tls_data(const void* key, void* data, TlsDestructor destructor) {
    auto it = g_tlsMap.entries.find(key);
    if (it == g_tlsMap.entries.end()) {
        if (data != nullptr) {
            g_tlsMap.entries.emplace(key, std::make_pair(data, destructor));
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
        g_tlsMap.entries.erase(it);
    }
}

}  // namespace tvk::detail
