#pragma once
// A sound-effects archive in memory for tests: group g holds one effect in
// file 0; groups listed as missing are in the index but not downloaded, so
// fetching them reports "not ready".
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "cachegen/group_encoder.h"
#include "cachegen/index_encoder.h"
#include "quellmark/torvik3/cask/tests/memory_loader.h"
#include "tvl/string/crc32.h"

namespace tvk::quellmark::sound::test {

struct EffectArchive {
    torvik3::test::MemoryLoader loader;
    torvik3::Cask* cask = nullptr;

    explicit EffectArchive(const std::map<int, std::vector<uint8_t>>& effects, const std::set<int>& missing = {},
                           int archiveId = 4) {
        auto& c = loader.Open(archiveId);
        cask = &c;
        cachegen::IndexLayout layout;
        for (const auto& [id, bytes] : effects) {
            const cachegen::Bytes container = cachegen::EncodeContainer(cachegen::Compression::NONE, bytes);
            if (!missing.count(id)) loader.m_store[{archiveId, int32_t(id)}] = container;
            cachegen::IndexGroup entry;
            entry.id = int32_t(id);
            entry.crc = CRC32(container.data(), container.size());
            entry.files = {{0, 0}};
            layout.groups.push_back(entry);
        }
        EXPECT_TRUE(c.LoadIndex(
            GamePacket(cachegen::EncodeContainer(cachegen::Compression::NONE, cachegen::EncodeIndex(layout)))));
    }
};

}  // namespace tvk::quellmark::sound::test
