/*
 * Keeps running counters in one static table, keyed first by type name and then by size. The
 * Record methods reach their entry through Get, which creates a zeroed one on first use, while
 * Find only looks. Counts and peaks build up until ResetStats, but the end-of-frame values are
 * replaced on each call.
 */
#include "hal/render/renderstats/buffer_pool_stats.h"

#include <algorithm>

#include "logger/logger.h"

namespace tvk::render {

BufferPoolStats::PoolStats& BufferPoolStats::Get(const char* typeName, uint32_t size) {
    // Both lookups insert when the key is absent. The name is stored as a string, so equal text
    // shares an entry whatever its pointer.
    return m_stats[typeName][size];
}

const BufferPoolStats::PoolStats* BufferPoolStats::Find(const char* typeName, uint32_t size) {
    auto kind = m_stats.find(typeName);
    if (kind == m_stats.end()) return nullptr;
    auto it = kind->second.find(size);
    return it != kind->second.end() ? &it->second : nullptr;
}

void BufferPoolStats::RecordBufferCreation(const char* typeName, uint32_t size, uint32_t count,
                                           BufferCreationReason reason) {
    PoolStats& stats = Get(typeName, size);
    switch (reason) {
        case BufferCreationReason::PERMANENT:
            stats.m_Permanent += count;
            // Starts the mark at the full count so that recycling can lower it; left at its
            // initial 0, std::min could never move it.
            stats.m_PermLowWater = stats.m_Permanent;
            break;
        case BufferCreationReason::NONE_FREE:
            stats.m_NoneFree += count;
            break;
        case BufferCreationReason::NONE_READY:
            stats.m_NoneReady += count;
            break;
        case BufferCreationReason::BAD_FIT:
            stats.m_BadFit += count;
            break;
    }
}

void BufferPoolStats::RecordBufferRecycle(const char* typeName, uint32_t physicalSize, uint32_t freeListSize,
                                          uint32_t permanentFree) {
    PoolStats& stats = Get(typeName, physicalSize);
    ++stats.m_TimesRecycled;
    stats.m_PermLowWater = std::min(stats.m_PermLowWater, permanentFree);
    // A free list of 5 with 3 permanent stores free is an overflow of 2. The test keeps the
    // unsigned subtraction from wrapping.
    if (freeListSize > permanentFree) stats.m_PeakOverflow = std::max(stats.m_PeakOverflow, freeListSize - permanentFree);
}

void BufferPoolStats::RecordBufferDestruction(const char* typeName, uint32_t physicalSize, uint32_t freeListSize,
                                              uint32_t permanentFree) {
    PoolStats& stats = Get(typeName, physicalSize);
    // The length excludes the store now coming back, so a peak it causes shows only in a later
    // call.
    if (freeListSize > permanentFree) stats.m_PeakOverflow = std::max(stats.m_PeakOverflow, freeListSize - permanentFree);
}

void BufferPoolStats::RecordEndOfFrameStats(const char* typeName, uint32_t size, uint32_t freeListSize,
                                            uint32_t minIdle, uint32_t maxIdle) {
    PoolStats& stats = Get(typeName, size);
    stats.m_NumPooled = freeListSize;
    stats.m_MinFrame = minIdle;
    stats.m_MaxFrame = maxIdle;
}

void BufferPoolStats::PrintPoolUsage() {
    for (const auto& [typeName, sizes] : m_stats) {
        LOG_PRINTF("Buffer pool usage: %s", typeName.c_str());
        // Sizes print in ascending order because the inner map is sorted; the order of the kinds
        // is unspecified.
        for (const auto& [size, s] : sizes) {
            LOG_PRINTF("\t%u bytes: timesRecycled %u, permanent %u, perm low-water %u, peakOverflow %u, noneFree %u, "
                       "noneReady %u, badFit %u, numPooled %u, minFrame %u, maxFrame %u",
                       size, s.m_TimesRecycled, s.m_Permanent, s.m_PermLowWater, s.m_PeakOverflow, s.m_NoneFree,
                       s.m_NoneReady, s.m_BadFit, s.m_NumPooled, s.m_MinFrame, s.m_MaxFrame);
        }
    }
}

}  // namespace tvk::render
