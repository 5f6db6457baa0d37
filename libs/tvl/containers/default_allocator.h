#pragma once
// The allocator the containers use when none is named: aligned blocks from the
// global allocation operators, which route to the process heap interface.
// Its name is the one the heap's statistics show for container memory.
#include <cstddef>
#include <new>

namespace tvk {

class DefaultAllocator {
public:
    explicit DefaultAllocator(const char* name = "EASTL") : m_name(name) {}

    void* allocate(size_t n, size_t alignment = alignof(std::max_align_t), size_t /*offset*/ = 0, int /*flags*/ = 0) {
        if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) return ::operator new(n);
        return ::operator new(n, std::align_val_t(alignment));
    }
    // Blocks taken with a stricter alignment than the default are given back
    // with that alignment named again.
    void deallocate(void* p, size_t /*n*/, size_t alignment = alignof(std::max_align_t)) {
        if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__)
            ::operator delete(p);
        else
            ::operator delete(p, std::align_val_t(alignment));
    }
    const char* get_name() const { return m_name; }
    void set_name(const char* name) { m_name = name; }

    bool operator==(const DefaultAllocator&) const { return true; }

private:
    const char* m_name;
};

}  // namespace tvk
