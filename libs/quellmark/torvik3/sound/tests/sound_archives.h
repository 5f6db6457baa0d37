#pragma once
// The sound-effects archive (4) and the compressed-sound archive (14) served
// by the test world's classic asset server over loopback, read through the
// client's remote loader and disk cache: what the wave cache and the packed
// sounds load from in the client.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "cachegen/group_encoder.h"
#include "cachegen/index_encoder.h"
#include "file_test_folder.h"
#include "quellmark/torvik3/cask/cask_remote_loader.h"
#include "testworld/assets/asset_server.h"
#include "wait_for.h"

namespace tvk::quellmark::sound::test {

constexpr int EFFECT_ARCHIVE = 4;
constexpr int VORBIS_ARCHIVE = 14;

using Archive = testworld::AssetServer::Archive;

// Group id -> its one file (file 0), stored uncompressed.
inline Archive OneFileGroups(const std::map<uint16_t, cachegen::Bytes>& files) {
    Archive a;
    for (const auto& [id, bytes] : files) a.groups[id] = cachegen::EncodeContainer(cachegen::Compression::NONE, bytes);
    return a;
}

// Adds a group of several files (ids 0 .. n - 1, or the given name hashes).
inline void AddGroup(Archive& a, uint16_t id, const std::vector<cachegen::Bytes>& files,
                     const std::vector<int32_t>& fileNames = {}) {
    a.groups[id] = cachegen::EncodeContainer(cachegen::Compression::GZIP, cachegen::ChunkGroupFiles(files));
    std::vector<cachegen::IndexFile>& list = a.files[id];
    list.clear();
    for (size_t i = 0; i < files.size(); ++i)
        list.push_back({int32_t(i), i < fileNames.size() ? fileNames[i] : 0});
}

struct SoundArchives {
    testworld::AssetServer server;
    tvk::test::TempFolder folder;
    torvik3::CaskRemoteLoader loader;
    torvik3::Cask* effects = nullptr;
    torvik3::Cask* vorbis = nullptr;
    std::map<int, torvik3::Cask*> opened;

    // more: further archives served beside the two (the music player's
    // patches and songs), opened with them and found with Open.
    SoundArchives(const Archive& effectArchive, const Archive& vorbisArchive,
                  const std::vector<uint16_t>& withheldVorbisGroups = {}, std::map<uint8_t, Archive> more = {}) {
        for (uint16_t g : withheldVorbisGroups) server.Withhold(VORBIS_ARCHIVE, g);
        more[EFFECT_ARCHIVE] = effectArchive;
        more[VORBIS_ARCHIVE] = vorbisArchive;
        server.ServeArchives(more);
        const std::string address = server.Address();
        const torvik3::CaskRemoteServerInfo servers[] = {{address.c_str()}, {nullptr}};
        EXPECT_FALSE(loader.Initialize(tvk::Filename(folder.Path()), servers).IsError());
        // Every archive is opened before the master index arrives.
        for (const auto& served : more) Open(served.first);
        effects = Open(EFFECT_ARCHIVE);
        vorbis = Open(VORBIS_ARCHIVE);
        // An archive without groups is missing rather than ready.
        EXPECT_TRUE(TickUntil([&] {
            return effects->GetIndexIsLoaded() != torvik3::StatusNotLoaded() &&
                   vorbis->GetIndexIsLoaded() != torvik3::StatusNotLoaded();
        }));
    }
    torvik3::Cask* Open(int id) {
        if (const auto it = opened.find(id); it != opened.end()) return it->second;
        tvk::Error error;
        tvk::shared_ptr<torvik3::Cask>& cask = loader.OpenCask(id, false, false, false, false, &error);
        EXPECT_FALSE(error.IsError());
        opened[id] = cask.get();
        return cask.get();
    }
    template <class Cond>
    bool TickUntil(Cond cond) {
        return tvk::test::WaitFor([&] {
            loader.MainLogic();
            return cond();
        });
    }
    void TickFor(std::chrono::milliseconds time) {
        tvk::test::WaitFor(
            [&] {
                loader.MainLogic();
                return false;
            },
            time);
    }
    // Whether the test world was asked for the group of the archive.
    bool Asked(int archive, int group) const {
        for (const testworld::AssetServer::Request& r : server.Requests())
            if (r.archive == archive && r.group == group) return true;
        return false;
    }
};

}  // namespace tvk::quellmark::sound::test
