#pragma once
// An archive of the classic store holding sprite (or font-metrics) files,
// served from memory: each group is a list of named files, stored gzip
// containers in the loader, the index with names in the archive.
#include <string>
#include <vector>

#include "cachegen/group_encoder.h"
#include "cachegen/index_encoder.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/cask/tests/memory_loader.h"

namespace tvk::quellmark::graphics::test {

struct NamedGroup {
    std::string name;
    std::vector<std::pair<std::string, cachegen::Bytes>> files;
};

struct SpriteArchive {
    explicit SpriteArchive(int archiveId, const std::vector<NamedGroup>& groups) {
        torvik3::CaskLoader::CaskForLoader& cask = loader.Open(archiveId);
        archive = &cask;
        cachegen::IndexLayout layout;
        layout.names = true;
        for (size_t g = 0; g < groups.size(); ++g) {
            std::vector<cachegen::Bytes> files;
            cachegen::IndexGroup entry;
            entry.id = int32_t(g);
            entry.nameHash = cachegen::NameHash(groups[g].name);
            entry.files.clear();
            for (size_t f = 0; f < groups[g].files.size(); ++f) {
                files.push_back(groups[g].files[f].second);
                entry.files.push_back({int32_t(f), cachegen::NameHash(groups[g].files[f].first)});
            }
            const cachegen::Bytes container =
                cachegen::EncodeContainer(cachegen::Compression::GZIP, cachegen::ChunkGroupFiles(files, 1));
            loader.m_store[{archiveId, int32_t(g)}] = container;
            entry.crc = cachegen::Crc32(container);
            layout.groups.push_back(entry);
        }
        ok = cask.LoadIndex(
            GamePacket(cachegen::EncodeContainer(cachegen::Compression::NONE, cachegen::EncodeIndex(layout))));
    }
    // The group is no longer held anywhere: fetches answer "not loaded".
    void Forget(int archiveId, int group) { loader.m_store.erase({archiveId, group}); }

    torvik3::test::MemoryLoader loader;
    torvik3::Cask* archive = nullptr;
    bool ok = false;
};

}  // namespace tvk::quellmark::graphics::test
