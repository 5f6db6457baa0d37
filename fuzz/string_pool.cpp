// The engine's debug-string pool files. Whatever the bytes, loading ends, a
// pool is made only of a whole file, and every string it answers ends
// inside the pool.
#include "fuzz_registry.h"
#include <cstdint>
#include <cstring>

#include "fuzz_input.h"

#include "game/marrow5/debugstrings/debug_string_provider.h"

TVK_FUZZ_TARGET(string_pool) {
    tvk::Packet packet(data, size);
    const tvk::shared_ptr<tvk::game::DebugStringProvider::IStringPool> pool =
        tvk::game::DebugStringProvider::LoadPool(packet);
    FUZZ_CHECK(packet.GetPos() <= size);
    if (!pool) return 0;
    FUZZ_CHECK(packet.GetPos() == size);
    for (int32_t id = -1; id < 64; ++id) {
        if (const char* s = pool->Lookup(id)) (void)std::strlen(s);
    }
    (void)pool->Lookup(INT32_MAX);
    (void)pool->Lookup(INT32_MIN);
    return 0;
}
