// A prepared archive file of the local loader, from any bytes: the index
// container's first page and the rest, then every listed group's first page
// and size from the offsets they imply. A file that is short, or whose sizes
// run past its end, is refused (error 92); any group span the index gives
// lies inside the file.
#include "fuzz_registry.h"
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_input.h"
#include "quellmark/torvik3/cask/cask_local_loader.h"

using tvk::quellmark::torvik3::CaskLocalLoader;
using tvk::quellmark::torvik3::CaskPacket;

namespace {

// One file of this process, rewritten for each input (a RAM disk when there
// is one).
const std::string& FilePath() {
    static const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                    "/fuzz_local_loader_" + std::to_string(getpid()) + ".pack";
    return path;
}

}  // namespace

TVK_FUZZ_TARGET(local_loader_file) {
    static CaskLocalLoader loader;
    std::FILE* f = std::fopen(FilePath().c_str(), "wb");
    if (f == nullptr) return 0;
    if (size != 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    CaskLocalLoader::CaskLocal local(loader, 3, false, false, false);
    if (local.Open(tvk::Filename(FilePath().c_str())).IsError()) return 0;
    if (local.LoadIndexDataFromFile().IsError()) return 0;
    for (size_t g = 0; g < local.GetGroupSpans().size(); ++g) {
        const CaskLocalLoader::CaskLocal::GroupSpan& span = local.GetGroupSpans()[g];
        if (span.m_size == 0) continue;
        FUZZ_CHECK(uint64_t(span.m_offset) + span.m_size <= size);
        CaskPacket packet;
        FUZZ_CHECK(!local.LoadGroupDataFromFile(packet, int(g)).IsError());
        FUZZ_CHECK(packet.GetSize() == span.m_size);
    }
    return 0;
}
