// The global allocation and deallocation operators of every form, routed to
// the global heap interface (16-byte alignment unless one is named). Linked
// into every executable of the project as objects, not from an archive, so
// that they always replace the C++ library's own.
#include "heap/allocation_operators.h"

#include <new>

#include "heap/heap_interface.h"

namespace {

constexpr size_t DEFAULT_ALIGNMENT = 16;

inline size_t AtLeastDefault(std::align_val_t alignment) {
    const size_t a = static_cast<size_t>(alignment);
    return a < DEFAULT_ALIGNMENT ? DEFAULT_ALIGNMENT : a;
}

}  // namespace

// Standard forms.
void* operator new(size_t size) { return tvk::aligned_alloc(size, DEFAULT_ALIGNMENT); }
void* operator new[](size_t size) { return tvk::aligned_alloc(size, DEFAULT_ALIGNMENT); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return tvk::aligned_alloc(size, DEFAULT_ALIGNMENT); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return tvk::aligned_alloc(size, DEFAULT_ALIGNMENT);
}
void* operator new(size_t size, std::align_val_t alignment) {
    return tvk::aligned_alloc(size, AtLeastDefault(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment) {
    return tvk::aligned_alloc(size, AtLeastDefault(alignment));
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return tvk::aligned_alloc(size, AtLeastDefault(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return tvk::aligned_alloc(size, AtLeastDefault(alignment));
}

void operator delete(void* p) noexcept { tvk::aligned_dealloc(p); }
void operator delete[](void* p) noexcept { tvk::aligned_dealloc(p); }
void operator delete(void* p, size_t) noexcept { tvk::aligned_dealloc(p); }
void operator delete[](void* p, size_t) noexcept { tvk::aligned_dealloc(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { tvk::aligned_dealloc(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { tvk::aligned_dealloc(p); }
void operator delete(void* p, std::align_val_t) noexcept { tvk::aligned_dealloc(p); }
void operator delete[](void* p, std::align_val_t) noexcept { tvk::aligned_dealloc(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { tvk::aligned_dealloc(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { tvk::aligned_dealloc(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { tvk::aligned_dealloc(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { tvk::aligned_dealloc(p); }

// Debug forms with a source location.
void* operator new(size_t size, const char*, int) { return tvk::aligned_alloc(size, DEFAULT_ALIGNMENT); }
void* operator new[](size_t size, const char*, int) { return tvk::aligned_alloc(size, DEFAULT_ALIGNMENT); }
void* operator new(size_t size, int, const char*, int) { return tvk::aligned_alloc(size, DEFAULT_ALIGNMENT); }
void* operator new[](size_t size, int, const char*, int) { return tvk::aligned_alloc(size, DEFAULT_ALIGNMENT); }

// Explicit alignment.
void* operator new(size_t size, tvk::Alignment alignment) {
    return tvk::aligned_alloc(size, alignment.m_alignment);
}
void* operator new[](size_t size, tvk::Alignment alignment) {
    return tvk::aligned_alloc(size, alignment.m_alignment);
}
void* operator new(size_t size, tvk::Alignment alignment, const char*, int) {
    return tvk::aligned_alloc(size, alignment.m_alignment);
}
void* operator new(size_t, tvk::Alignment, void* p) { return p; }

// EASTL's array forms.
void* operator new[](size_t size, const char*, int, unsigned, const char*, int) {
    return tvk::aligned_alloc(size, DEFAULT_ALIGNMENT);
}
void* operator new[](size_t size, size_t alignment, size_t, const char*, int, unsigned, const char*, int) {
    return tvk::aligned_alloc(size, alignment);
}

void operator delete(void* p, const char*, int) noexcept { tvk::aligned_dealloc(p); }
void operator delete[](void* p, const char*, int) noexcept { tvk::aligned_dealloc(p); }
void operator delete(void* p, int, const char*, int) noexcept { tvk::aligned_dealloc(p); }
void operator delete[](void* p, int, const char*, int) noexcept { tvk::aligned_dealloc(p); }
void operator delete(void* p, tvk::Alignment) noexcept { tvk::aligned_dealloc(p); }
void operator delete[](void* p, tvk::Alignment) noexcept { tvk::aligned_dealloc(p); }
void operator delete(void* p, tvk::Alignment, const char*, int) noexcept { tvk::aligned_dealloc(p); }
// Placement: the block was never taken here, so there is nothing to give back.
void operator delete(void*, tvk::Alignment, void*) noexcept {}
void operator delete[](void* p, const char*, int, unsigned, const char*, int) noexcept { tvk::aligned_dealloc(p); }
void operator delete[](void* p, size_t, size_t, const char*, int, unsigned, const char*, int) noexcept {
    tvk::aligned_dealloc(p);
}
