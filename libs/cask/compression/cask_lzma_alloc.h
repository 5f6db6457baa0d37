#pragma once
// Working memory of the LZMA decoder. Every thread that unpacks groups keeps
// two buffers of its own for the life of the thread, a small one for the
// decoder's probability tables and a large one for a window of up to 4 MiB,
// so that unpacking a group does not go to the heap (the container decoder
// decodes into its output and asks for the tables alone). A request that
// does not fit, or whose buffer is taken, comes from the bucket heap.
#include <cstddef>

#include "LzmaDec.h"

namespace tvk {

class CaskLzmaAlloc {
public:
    static constexpr size_t SMALL_BUFFER_SIZE = 32768;
    static constexpr size_t LARGE_BUFFER_SIZE = 4194304;

    // The hooks in the decoder's allocator form.
    static ISzAlloc* Get();
    static void* SzAlloc(void* allocator, size_t size);
    static void SzFree(void* allocator, void* address);

    // The calling thread's buffers, made on the first call; null when they
    // could not be had.
    static const void* GetSmallBuffer();
    static const void* GetLargeBuffer();
};

}  // namespace tvk
