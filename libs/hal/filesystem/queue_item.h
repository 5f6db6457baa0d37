#pragma once
// One request of a file system's queue (what to do, on which file, with which
// bytes and whom to tell), and one entry of a directory listing.
#include <cstdint>
#include <functional>

#include "hal/file/error.h"
#include "hal/file/filename.h"
#include "heap/bucket_allocators.h"
#include "tvl/array.h"
#include "tvl/containers/default_allocator.h"

namespace tvk {
namespace filesystem {

enum RequestType : int32_t {
    NONE = -1,
    READ = 0,
    WRITE = 1,
    DELETE = 2,
    RESET = 3,
    BEGIN_TRANSACTION = 5,
    END_TRANSACTION = 6,
};

// Memory of the file systems' own byte arrays carries their name in the
// heap's statistics.
class FileSystemAllocator : public DefaultAllocator {
public:
    explicit FileSystemAllocator(const char* name = "FileSystem") : DefaultAllocator(name) {}
};

using ByteArray = Array<uint8_t>;
using BucketByteArray = Array<uint8_t, BucketAllocatorEASTL>;
// The bytes a request writes or has read.
using DataArray = Array<uint8_t, FileSystemAllocator>;

using ResetCallback = std::function<void()>;
using DoneCallback = std::function<void(const Filename& name)>;
using ReadCallback = std::function<void(const Filename& name, DataArray bytes)>;
using ErrorCallback = std::function<void(const Filename& name, int code, const char* text)>;
// Kept by the kinds that support it; never called by the base.
using IndexUpdateCallback = std::function<DataArray*(int)>;

struct QueueItem {
    RequestType m_type = NONE;
    Filename m_filename;  // relative to the file system; empty for resets and markers
    DataArray m_data;
    bool m_append = false;
    ResetCallback m_onReset;
    DoneCallback m_onDone;
    ReadCallback m_onRead;
    ErrorCallback m_onError;
    Error m_error;

    void swap(QueueItem& other) noexcept {
        std::swap(m_type, other.m_type);
        m_filename.swap(other.m_filename);
        m_data.swap(other.m_data);
        std::swap(m_append, other.m_append);
        m_onReset.swap(other.m_onReset);
        m_onDone.swap(other.m_onDone);
        m_onRead.swap(other.m_onRead);
        m_onError.swap(other.m_onError);
        std::swap(m_error, other.m_error);
    }
};

// Attribute bits of a listing entry.
constexpr uint32_t ATTRIBUTE_READONLY = 1u << 0;   // the owner may not write
constexpr uint32_t ATTRIBUTE_DIRECTORY = 1u << 3;

struct FileListContents {
    Filename m_name;  // relative: the prefix joined with the entry name
    int64_t m_modifiedTime = 0;
    uint64_t m_size = 0;
    uint32_t m_attributes = 0;
};

// h = h * 31 + character over the name.
inline uint32_t hash32(const char* text) {
    uint32_t h = 0;
    if (text != nullptr) {
        for (; *text != '\0'; ++text) h = h * 31u + static_cast<uint32_t>(static_cast<unsigned char>(*text));
    }
    return h;
}

}  // namespace filesystem
}  // namespace tvk
