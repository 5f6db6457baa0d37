#pragma once
// What the disk cache tells the rest of the store about each archive: whether
// its file is open and validated, and per group whether a valid row is on
// disk. The resource provider and the preloader read the disk cache only
// through this, so they do not depend on how the cache is stored.
#include <cstdint>

namespace tvk {

// One per group of an archive.
enum class CaskDiskCacheFileStatus : uint8_t {
    STATE_UNKNOWN = 0,
    STATE_PRESENT = 1,
    STATE_MISSING = 2,
    STATE_BUSY = 3,
};

class CaskDiskCacheState {
public:
    virtual ~CaskDiskCacheState() = default;
    // The archive's writable file is open and usable.
    virtual bool Ready(uint32_t archive) const = 0;
    // No validation pass is outstanding for the archive.
    virtual bool IsValidated(uint32_t archive) const = 0;
    virtual uint32_t GetMissingGroupCount(uint32_t archive) const = 0;
    virtual void UpdateMissingGroupCount(uint32_t archive, uint32_t count) = 0;
    // group -1 is the archive's index.
    virtual CaskDiskCacheFileStatus CheckGroup(uint32_t archive, int32_t group) const = 0;
};

}  // namespace tvk
