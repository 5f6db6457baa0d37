// How a fuzz target declares its entry point.
//
//   TVK_FUZZ_TARGET(packet_reads) {
//       ... reads `data` (never null) and `size` ...
//       return 0;
//   }
//
// Under libFuzzer (TVK_FUZZ) every target is its own program and the macro
// opens libFuzzer's entry point. In the ordinary build all targets link into
// one replay program: the macro opens a file-local function and registers it
// under its name, and `fuzz_replay <name> <files...>` runs the files through
// it. One program instead of one per target keeps the build's links few.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tvk::fuzz {

using EntryPoint = int (*)(const uint8_t* data, size_t size);

// Adds a target; a second target of the same name is refused (false), and the
// replay program then fails at start, naming it.
bool RegisterTarget(const char* name, EntryPoint entry);

} // namespace tvk::fuzz

#if defined(TVK_FUZZ_STANDALONE)
#define TVK_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
#else
#define TVK_FUZZ_TARGET(name)                                                                  \
    static int TvkFuzzEntry_##name(const uint8_t* data, size_t size);                          \
    [[maybe_unused]] static const bool g_tvkFuzzRegistered_##name =                            \
        ::tvk::fuzz::RegisterTarget(#name, &TvkFuzzEntry_##name);                              \
    static int TvkFuzzEntry_##name(const uint8_t* data, size_t size)
#endif
