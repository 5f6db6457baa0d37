#pragma once
// Container allocators over the bucket tables: the EASTL-shaped pair and the
// standard-library pair. The plain forms draw from the calling thread's
// table, the Safe forms from the thread-safe table; a thread's block may be
// freed anywhere, but is released by the thread that took it.
#include <cstddef>
#include <cstdint>

#include "heap/bucket_manager.h"

namespace tvk {

class BucketAllocatorEASTL {
public:
    explicit BucketAllocatorEASTL(const char* name = "BucketAllocator") : m_name(name) {}
    void* allocate(size_t n, int /*flags*/ = 0) { return BucketManager::Allocate(n, 0, 16); }
    void* allocate(size_t n, size_t alignment, size_t /*offset*/, int /*flags*/ = 0) {
        return BucketManager::Allocate(n, 0, alignment);
    }
    void deallocate(void* p, size_t /*n*/) { BucketManager::DeAllocate(p); }
    const char* get_name() const { return m_name; }
    void set_name(const char* name) { m_name = name; }
    bool operator==(const BucketAllocatorEASTL&) const { return true; }

private:
    const char* m_name;
};

class SafeBucketAllocatorEASTL {
public:
    explicit SafeBucketAllocatorEASTL(const char* name = "SafeBucketAllocator") : m_name(name) {}
    void* allocate(size_t n, int /*flags*/ = 0) { return BucketManager::Allocate(n, BucketManager::SAFE, 16); }
    void* allocate(size_t n, size_t alignment, size_t /*offset*/, int /*flags*/ = 0) {
        return BucketManager::Allocate(n, BucketManager::SAFE, alignment);
    }
    void deallocate(void* p, size_t /*n*/) { BucketManager::DeAllocate(p); }
    const char* get_name() const { return m_name; }
    void set_name(const char* name) { m_name = name; }
    bool operator==(const SafeBucketAllocatorEASTL&) const { return true; }

private:
    const char* m_name;
};

// Elements are aligned to their own type's alignment.
template <class T, uint32_t Flags>
class BasicBucketAllocatorSTL {
public:
    using value_type = T;
    template <class U>
    struct rebind {
        using other = BasicBucketAllocatorSTL<U, Flags>;
    };

    BasicBucketAllocatorSTL() noexcept = default;
    template <class U>
    BasicBucketAllocatorSTL(const BasicBucketAllocatorSTL<U, Flags>&) noexcept {}

    T* allocate(size_t n) { return static_cast<T*>(BucketManager::Allocate(n * sizeof(T), Flags, alignof(T))); }
    void deallocate(T* p, size_t /*n*/) noexcept { BucketManager::DeAllocate(p); }

    template <class U>
    bool operator==(const BasicBucketAllocatorSTL<U, Flags>&) const noexcept {
        return true;
    }
};

template <class T>
using BucketAllocatorSTL = BasicBucketAllocatorSTL<T, 0>;
template <class T>
using SafeBucketAllocatorSTL = BasicBucketAllocatorSTL<T, BucketManager::SAFE>;

}  // namespace tvk
