#include "hal/network/host_resolution.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/assert.h"
#include "hal/file/error.h"
#include "hal/network/address_info.h"

namespace tvk::network {

namespace {
constexpr size_t CACHE_RESERVE = 256;
constexpr std::chrono::milliseconds MAX_WAIT{5000};
}  // namespace

HostResolution::HostResolution(std::chrono::milliseconds idleRetireTime) : m_idleRetireTime(idleRetireTime) {
    m_cache.reserve(CACHE_RESERVE);
    for (int i = 0; i < MAX_THREADS; ++i) {
        m_threads[i].index = i;
    }
}

// Every thread holds a shared pointer to the resolver, so none is left when
// this runs (the last thread may be running it after detaching itself).
HostResolution::~HostResolution() = default;

HostResolution::CacheEntry* HostResolution::Find(const char* host) {
    auto it = std::lower_bound(m_cache.begin(), m_cache.end(), host, [](const CacheEntry& entry, const char* key) {
        return std::strcmp(entry.first.c_str(), key) < 0;
    });
    if (it == m_cache.end() || std::strcmp(it->first.c_str(), host) != 0) {
        return nullptr;
    }
    return &*it;
}

HostResolution::CacheEntry& HostResolution::Insert(const char* host) {
    auto it = std::lower_bound(m_cache.begin(), m_cache.end(), host, [](const CacheEntry& entry, const char* key) {
        return std::strcmp(entry.first.c_str(), key) < 0;
    });
    return *m_cache.insert(it, CacheEntry(HostName(host), Result()));
}

bool HostResolution::Get(std::vector<IPAddress>& out, const char* host) {
    {
        std::lock_guard<std::mutex> lock(m_cacheLock);
        const CacheEntry* entry = Find(host);
        if (entry != nullptr && entry->second.done) {
            out = entry->second.addresses;
            return !entry->second.failed;
        }
    }
    StartResolution(host);
    return false;
}

bool HostResolution::IsRunning(const char* host) {
    std::lock_guard<std::mutex> lock(m_cacheLock);
    return Find(host) != nullptr;
}

void HostResolution::StartResolution(const char* host) {
    std::lock_guard<std::mutex> lock(m_cacheLock);
    if (Find(host) == nullptr) {
        Insert(host);
        m_wakeUp.notify_one();
    }
    if (m_runningThreads.load() >= MAX_THREADS || m_waitingThreads.load() > 0 || m_shutdown) {
        return;
    }
    for (ThreadInfo& slot : m_threads) {
        if (slot.inUse) {
            continue;
        }
        shared_ptr<HostResolution> self = shared_from_this();
        if (!TVK_VERIFY_MSG(self, "HostResolution must be owned by a shared_ptr")) {
            return;
        }
        slot.inUse = true;
        slot.owner = std::move(self);
        char name[32];
        std::snprintf(name, sizeof(name), "Host Resolver %d", slot.index);
        const int index = slot.index;
        // The slot lock is held, so the thread cannot reach its own slot
        // before the handle has been stored.
        if (slot.thread.Start(name, nullptr, [this, index] { ThreadFunc(index); }) != 0) {
            slot.inUse = false;
            slot.owner.reset();
        }
        return;
    }
}

void HostResolution::ThreadFunc(int slotIndex) {
    ++m_runningThreads;
    using Clock = std::chrono::steady_clock;
    Clock::time_point idleSince = Clock::now();
    std::unique_lock<std::mutex> lock(m_cacheLock);
    while (!m_shutdown) {
        auto it = std::find_if(m_cache.begin(), m_cache.end(), [](const CacheEntry& e) { return !e.second.claimed; });
        if (it != m_cache.end()) {
            it->second.claimed = true;
            const HostName host = it->first;
            lock.unlock();

            std::vector<sock::AddressBase> endpoints;
            Error error;
            const bool resolved = sock::AddressBase::Resolve(host.c_str(), endpoints, &error);
            // Without hints the resolver lists each address once per socket
            // type; keep each address once, in the resolver's order.
            std::vector<IPAddress> addresses;
            for (const sock::AddressBase& endpoint : endpoints) {
                if (std::find(addresses.begin(), addresses.end(), endpoint.ip) == addresses.end()) {
                    addresses.push_back(endpoint.ip);
                }
            }

            lock.lock();
            if (CacheEntry* entry = Find(host.c_str())) {
                entry->second.addresses = std::move(addresses);
                entry->second.done = true;
                entry->second.failed = !resolved;
            }
            idleSince = Clock::now();
            continue;
        }
        // Idle time is wall time: a waiting thread uses no processor time, so
        // measured by the process clock it would never retire.
        const auto idle = Clock::now() - idleSince;
        if (idle > m_idleRetireTime) {
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_idleRetireTime - idle) +
                          std::chrono::milliseconds(1);
        ++m_waitingThreads;
        m_wakeUp.wait_for(lock, std::min<std::chrono::milliseconds>(left, MAX_WAIT));
        --m_waitingThreads;
    }
    ThreadInfo& slot = m_threads[slotIndex];
    shared_ptr<HostResolution> owner = std::move(slot.owner);
    slot.thread.Detach();
    slot.inUse = false;
    --m_runningThreads;
    lock.unlock();
    // May destroy the resolver; nothing of it is touched after this.
    owner.reset();
}

void HostResolution::Shutdown() {
    ShutdownThreads();
}

void HostResolution::ShutdownThreads() {
    std::lock_guard<std::mutex> lock(m_cacheLock);
    m_shutdown = true;
    m_wakeUp.notify_all();
}

}  // namespace tvk::network
