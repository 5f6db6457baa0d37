#pragma once
// The program's extra forms of the allocation operators: an explicit
// alignment, debug forms with a source location, and the array forms the
// EASTL containers call. Every form, like the standard ones, takes its block
// from the global heap interface (16-byte alignment unless one is named);
// every delete form returns it there.
#include <cstddef>

namespace tvk {

// Alignment of a block asked for with `new (tvk::Alignment(64)) T`.
struct Alignment {
    explicit constexpr Alignment(size_t value) : m_alignment(value) {}
    size_t m_alignment;
};

}  // namespace tvk

void* operator new(size_t size, const char* file, int line);
void* operator new[](size_t size, const char* file, int line);
void* operator new(size_t size, int flags, const char* file, int line);
void* operator new[](size_t size, int flags, const char* file, int line);

void* operator new(size_t size, tvk::Alignment alignment);
void* operator new[](size_t size, tvk::Alignment alignment);
void* operator new(size_t size, tvk::Alignment alignment, const char* file, int line);
// Placement with an alignment: returns p.
void* operator new(size_t size, tvk::Alignment alignment, void* p);

// The array forms EASTL's allocator calls; name, flags and offset are ignored.
void* operator new[](size_t size, const char* name, int flags, unsigned debugFlags, const char* file, int line);
void* operator new[](size_t size, size_t alignment, size_t alignmentOffset, const char* name, int flags,
                     unsigned debugFlags, const char* file, int line);

// Matching deletes, used when a constructor of a placed object fails.
void operator delete(void* p, const char* file, int line) noexcept;
void operator delete[](void* p, const char* file, int line) noexcept;
void operator delete(void* p, int flags, const char* file, int line) noexcept;
void operator delete[](void* p, int flags, const char* file, int line) noexcept;
void operator delete(void* p, tvk::Alignment alignment) noexcept;
void operator delete[](void* p, tvk::Alignment alignment) noexcept;
void operator delete(void* p, tvk::Alignment alignment, const char* file, int line) noexcept;
void operator delete(void* p, tvk::Alignment alignment, void* place) noexcept;
void operator delete[](void* p, const char* name, int flags, unsigned debugFlags, const char* file, int line) noexcept;
void operator delete[](void* p, size_t alignment, size_t alignmentOffset, const char* name, int flags,
                       unsigned debugFlags, const char* file, int line) noexcept;
