// A multi-file group's chunked bytes turned into the stored layout and each
// file cut out of it again (the first input byte picks the file count). A
// refused layout leaves nothing; an accepted one gives every file back.
#include "fuzz_registry.h"
#include "cask/compression/cask_disk_file_format.h"

#include <cstdint>

#include "fuzz_input.h"

TVK_FUZZ_TARGET(dechunk_group_files) {
    tvk::fuzz::FuzzInput input(data, size);
    const uint32_t fileCount = 2 + input.Choice(200);
    const std::string_view bytes = input.Rest();
    const auto* chunked = reinterpret_cast<const uint8_t*>(bytes.data());
    tvk::PacketBytes stored;
    if (!tvk::CaskDiskFileFormat::DechunkGroupFiles(stored, chunked, 0, bytes.size(), fileCount)) {
        FUZZ_CHECK(stored.empty());
        return 0;
    }
    uint64_t total = 0;
    for (uint32_t file = 0; file < fileCount; ++file) {
        tvk::Packet out;
        FUZZ_CHECK(tvk::CaskDiskFileFormat::GetGroupFileData(out, stored, file));
        total += out.GetSize();
    }
    FUZZ_CHECK(total <= bytes.size());
    FUZZ_CHECK(stored.size() == 5 + 4 * uint64_t(fileCount) + total);
    return 0;
}
