#pragma once
// The pack files of a local store that a benchmark opens over a folder of its
// own. An archive the store is told of must have a pack: a missing one is an
// error of the installation, logged as such, and its records are never
// answered. A benchmark over an "empty store" gives every archive it names an
// empty pack (an index without groups, from our encoder), so each record it
// asks for is simply missing.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cachegen/cask_pack_encoder.h"
#include "cask/store/cask_archive_settings.h"

namespace tvk::bench {

inline void WritePackFile(const std::filesystem::path& path, const cachegen::Bytes& pack) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    const bool written = std::fwrite(pack.data(), 1, pack.size(), f) == pack.size();
    if (std::fclose(f) != 0 || !written) std::abort();
}

// An empty pack for every archive of `set` whose file `folder` lacks.
inline void WriteEmptyPacks(const std::string& folder, const CaskArchiveSetSettings& set) {
    const cachegen::Bytes pack = cachegen::EncodeCaskPackFile(cachegen::BuildCaskArchive({}));
    int cursor = 0;
    for (const CaskArchiveSettings* a = set.GetStart(cursor); a != nullptr; a = set.GetNext(cursor)) {
        if (a->GetLocalFileName() == nullptr) continue;
        const std::filesystem::path path = std::filesystem::path(folder) / a->GetLocalFileName();
        if (!std::filesystem::exists(path)) WritePackFile(path, pack);
    }
}

}  // namespace tvk::bench
