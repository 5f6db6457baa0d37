#pragma once
// What the buffer pools did, per buffer kind and store size: creations by
// reason, reuses, returns and the idle lists at each frame end. Printed when
// the device is lost, then forgotten. Main thread, like the pools.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

namespace tvk::render {

enum class BufferCreationReason : uint32_t { PERMANENT = 0, NONE_FREE = 1, NONE_READY = 2, BAD_FIT = 3 };

class BufferPoolStats {
public:
    struct PoolStats {
        uint32_t m_TimesRecycled = 0;
        uint32_t m_Permanent = 0;
        uint32_t m_PermLowWater = 0;
        uint32_t m_PeakOverflow = 0;
        uint32_t m_NoneFree = 0;
        uint32_t m_NoneReady = 0;
        uint32_t m_BadFit = 0;
        uint32_t m_NumPooled = 0;
        uint32_t m_MinFrame = 0;
        uint32_t m_MaxFrame = 0;
    };
    using SizeStats = std::map<uint32_t, PoolStats>;

    static void RecordBufferCreation(const char* typeName, uint32_t size, uint32_t count,
                                     BufferCreationReason reason);
    // Lengths are of the free list before the store leaves or joins it.
    static void RecordBufferRecycle(const char* typeName, uint32_t physicalSize, uint32_t freeListSize,
                                    uint32_t permanentFree);
    static void RecordBufferDestruction(const char* typeName, uint32_t physicalSize, uint32_t freeListSize,
                                        uint32_t permanentFree);
    static void RecordEndOfFrameStats(const char* typeName, uint32_t size, uint32_t freeListSize, uint32_t minIdle,
                                      uint32_t maxIdle);
    // One block per buffer kind at PRINTF.
    static void PrintPoolUsage();
    static void ResetStats() { m_stats.clear(); }

    // Null when nothing of that kind and size was recorded.
    static const PoolStats* Find(const char* typeName, uint32_t size);

private:
    static PoolStats& Get(const char* typeName, uint32_t size);
    static inline std::unordered_map<std::string, SizeStats> m_stats;
};

}  // namespace tvk::render
