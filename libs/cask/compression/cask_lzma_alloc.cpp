/*
 * Serves the LZMA decoder's allocations from two lazily made buffers per thread and falls back to
 * the bucket heap. SzAlloc picks a buffer by size alone, Take claims it by setting its in-use
 * byte, and SzFree recognises it by address and clears that byte. No lock is needed because the
 * buffers are thread_local, but a block has to be freed on the thread that took it, since SzFree
 * compares only with the calling thread's own buffers.
 */
#include "cask/compression/cask_lzma_alloc.h"

#include <cstdint>
#include <cstdlib>

#include "heap/bucket_manager.h"

namespace tvk {

namespace {

constexpr size_t BUCKET_ALIGNMENT = 16;
constexpr size_t BUFFER_ALIGNMENT = 64;

// One buffer with the in-use byte just past its end.
struct ThreadBuffer {
    uint8_t* memory = nullptr;
    size_t size = 0;

    bool Make(size_t bytes) {
        if (memory != nullptr) return true;
        // Rounded up to the alignment, as aligned_alloc asks.
        const size_t total = (bytes + 1 + BUFFER_ALIGNMENT - 1) / BUFFER_ALIGNMENT * BUFFER_ALIGNMENT;
        // For 32768 bytes the total is 32832, which is 513 blocks of 64.
        memory = static_cast<uint8_t*>(std::aligned_alloc(BUFFER_ALIGNMENT, total));
        if (memory == nullptr) return false;
        size = bytes;
        // aligned_alloc leaves the memory unset, so the flag is cleared before InUse first reads
        // it.
        memory[size] = 0;
        return true;
    }
    bool InUse() const { return memory[size] != 0; }
    void SetInUse(bool on) { memory[size] = on ? 1 : 0; }
    bool Owns(const void* p) const { return memory != nullptr && p == memory; }
    void Release() {
        std::free(memory);
        memory = nullptr;
    }
};

struct ThreadBuffers {
    ThreadBuffer small;
    ThreadBuffer large;
    ~ThreadBuffers() {
        small.Release();
        large.Release();
    }
};

ThreadBuffers& Buffers() {
    thread_local ThreadBuffers buffers;
    return buffers;
}

// Takes the buffer when it is made (or can be) and free.
void* Take(ThreadBuffer& buffer, size_t bytes) {
    // Make goes first because InUse reads through memory, which is null until then.
    if (!buffer.Make(bytes) || buffer.InUse()) return nullptr;
    buffer.SetInUse(true);
    return buffer.memory;
}

ISzAlloc g_alloc = {&CaskLzmaAlloc::SzAlloc, &CaskLzmaAlloc::SzFree};

}  // namespace

ISzAlloc* CaskLzmaAlloc::Get() { return &g_alloc; }

void* CaskLzmaAlloc::SzAlloc(void* /*allocator*/, size_t size) {
    ThreadBuffers& buffers = Buffers();
    void* p = nullptr;
    // A small request whose buffer is taken goes to the heap and does not try the large buffer.
    if (size <= SMALL_BUFFER_SIZE) {
        p = Take(buffers.small, SMALL_BUFFER_SIZE);
    } else if (size <= LARGE_BUFFER_SIZE) {
        p = Take(buffers.large, LARGE_BUFFER_SIZE);
    }
    return p != nullptr ? p : BucketManager::Allocate(size, 0, BUCKET_ALIGNMENT);
}

void CaskLzmaAlloc::SzFree(void* /*allocator*/, void* address) {
    if (address == nullptr) return;
    ThreadBuffers& buffers = Buffers();
    if (buffers.small.Owns(address)) {
        buffers.small.SetInUse(false);
    } else if (buffers.large.Owns(address)) {
        buffers.large.SetInUse(false);
    } else {
        BucketManager::DeAllocate(address);
    }
}

const void* CaskLzmaAlloc::GetSmallBuffer() {
    ThreadBuffer& buffer = Buffers().small;
    return buffer.Make(SMALL_BUFFER_SIZE) ? buffer.memory : nullptr;
}

const void* CaskLzmaAlloc::GetLargeBuffer() {
    ThreadBuffer& buffer = Buffers().large;
    return buffer.Make(LARGE_BUFFER_SIZE) ? buffer.memory : nullptr;
}

}  // namespace tvk
