#pragma once
// The unit of work passed between the logic thread, the download thread and
// the disk-cache thread: one group request with its data, progress, index
// entry and result.
#include <atomic>
#include <cstdint>

#include "hal/file/error.h"
#include "quellmark/torvik3/cask/cask_types.h"

namespace tvk::quellmark::torvik3 {

struct CaskRemoteRequestData {
    enum Kind : int32_t { CONTROL = 0, WRITE = 1, READ = 2, STATUS = 3 };

    CaskRemoteRequestData* m_next = nullptr;  // LockFreeStack link, first member
    CaskRequestKey m_key;
    CaskRequestParameters m_params;
    Error m_error;
    int32_t m_kind = CONTROL;
    CaskPacketPtr m_data;
    // Written by the download thread, read for progress by the logic thread.
    std::atomic<uint32_t> m_received{0};
    std::atomic<uint32_t> m_expected{0};
    uint32_t m_sector = 0;  // index entry: first sector in the data file
    uint32_t m_size = 0;    // index entry: stored container size
    bool m_wasInIndex = false;
    bool m_written = false;
    bool m_quit = false;

    // Back to a fresh request for key, keeping nothing of an earlier use.
    void Reset(const CaskRequestKey& key, const CaskRequestParameters& params) {
        m_next = nullptr;
        m_key = key;
        m_params = params;
        m_error = Error();
        m_kind = READ;
        // No packet yet: a download brings its own, and a disk read makes one.
        m_data.reset();
        m_received.store(0, std::memory_order_relaxed);
        m_expected.store(0, std::memory_order_relaxed);
        m_sector = 0;
        m_size = 0;
        m_wasInIndex = false;
        m_written = false;
        m_quit = false;
    }
};

}  // namespace tvk::quellmark::torvik3
