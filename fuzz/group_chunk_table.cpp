// The chunk table of an unpacked multi-file group, as the group's bytes hand
// it over (the first input byte picks the file count). An accepted table
// names only chunks inside the bytes before it, and its totals add up.
#include "fuzz_registry.h"
#include "cask/compression/group_chunk_table.h"

#include <cstdint>

#include "fuzz_input.h"

TVK_FUZZ_TARGET(group_chunk_table) {
    tvk::fuzz::FuzzInput input(data, size);
    const uint32_t fileCount = 2 + input.Choice(200);
    const std::string_view bytes = input.Rest();
    const auto* group = reinterpret_cast<const uint8_t*>(bytes.data());
    tvk::GroupChunkTable table;
    if (!table.Read(group, 0, bytes.size(), fileCount)) return 0;
    FUZZ_CHECK(table.Totals().size() == fileCount);
    uint64_t sum = 0;
    for (uint64_t total : table.Totals()) sum += total;
    FUZZ_CHECK(sum == table.TotalBytes());
    FUZZ_CHECK(table.TotalBytes() <= bytes.size());
    uint64_t chunkSum = 0;
    table.ForEachChunk([&](uint32_t file, uint64_t source, uint64_t length) {
        FUZZ_CHECK(file < fileCount);
        FUZZ_CHECK(source + length <= table.TotalBytes());
        chunkSum += length;
    });
    FUZZ_CHECK(chunkSum == table.TotalBytes());
    return 0;
}
