// The classic disk cache's reads on an index file and a data file as a
// previous run (or a damaged disk) left them: the group's 6-byte index entry,
// then its chain of 520-byte sectors. The input gives the archive, group and
// CRC asked for, the index file's bytes and then the data file's. A broken,
// looping or foreign chain is a failed read; a read group has the size its
// entry states.
#include "fuzz_registry.h"
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_folder.h"
#include "fuzz_input.h"
#include "hal/file/file.h"
#include "quellmark/torvik3/cask/cask_local_cache.h"

namespace torvik3 = tvk::quellmark::torvik3;

TVK_FUZZ_TARGET(disk_cache_chain) {
    tvk::fuzz::FuzzInput input(data, size);
    const int32_t archive = input.Byte();
    const int32_t group = input.U16();
    const uint32_t crc = input.U32();
    const std::string_view index = input.Bytes(input.U16());
    const std::string_view sectors = input.Rest();

    const std::string& dir = tvk::fuzz::RunFolder("disk_cache");
    const std::string indexPath = dir + "/" + torvik3::CaskLocalCache::INDEX_FILE_NAME + std::to_string(archive);
    const std::string dataPath = dir + "/" + torvik3::CaskLocalCache::DATA_FILE_NAME;
    if (!tvk::fuzz::WriteAll(indexPath, index) || !tvk::fuzz::WriteAll(dataPath, sectors)) return 0;

    torvik3::CaskLocalCache::IndexFile indexFile;
    if (indexFile.Initialize(archive, tvk::Filename(dir.c_str())).IsError()) return 0;
    torvik3::CaskRemoteRequestData request;
    request.Reset({archive, group}, {0, crc, crc != 0 ? 1 : 0});
    request.m_wasInIndex = indexFile.GetEntry(request, group);
    if (!request.m_wasInIndex) return 0;

    torvik3::BufferedRandomAccessFile file;
    // Small pages: each input reads a few sectors at most.
    if (file.Open(tvk::Filename(dataPath.c_str()), tvk::File::READONLY_OPEN_MODE, torvik3::CaskLocalCache::SECTOR_SIZE,
                  8)
            .IsError())
        return 0;
    torvik3::CaskLocalCache::DataFile dataFile;
    if (dataFile.ReadFromFile(file, request)) {
        FUZZ_CHECK(request.m_data && request.m_data->GetSize() == request.m_size);
    }
    return 0;
}
