/*
 * Tests the conversion of a classic cask index into a tvk::CaskIndex and the provider that hands
 * such indexes out. The first two tests load an encoded index straight into a cask of the
 * in-memory loader. The last one runs the remote loader against a local asset server, where
 * MainLogic has to be called repeatedly for the download to advance. Throughout, an index is not
 * loaded until its cask has one, and ready after that.
 */
#include "quellmark/torvik3/cask/quellmark_cask_resource_provider.h"

#include <gtest/gtest.h>

#include "assert_capture.h"
#include "cachegen/group_encoder.h"
#include "cachegen/index_encoder.h"
#include "file_test_folder.h"
#include "hal/settings/system_settings.h"
#include "log_capture.h"
#include "memory_loader.h"
#include "quellmark/torvik3/cask/cask_remote_loader.h"
#include "testworld/assets/asset_server.h"
#include "wait_for.h"

namespace {

using namespace tvk::quellmark::torvik3;
using namespace tvk::cachegen;
using tvk::quellmark::cask::QuellmarkCaskResourceProvider;
using tvk::quellmark::cask::QuellmarkToVyrCaskIndex;

// Derives the checksum and name from the id so that a mix-up between groups shows: group 5 gets
// checksum 0x1005 and the name "g5". Files carry the hash 0, as no test here looks one up by name.
IndexGroup Group(int32_t id, std::vector<int32_t> files, int32_t version = 4) {
    IndexGroup g;
    g.id = id;
    g.crc = uint32_t(0x1000 + id);
    g.version = version;
    g.nameHash = NameHash("g" + std::to_string(id));
    g.files.clear();
    for (int32_t f : files) g.files.push_back({f, 0});
    return g;
}

const tvk::CaskArchiveSettings& Settings(uint32_t id) {
    // The settings live until the program ends, and since the vector holds pointers, references
    // returned earlier stay valid when it grows.
    static std::vector<std::unique_ptr<tvk::CaskArchiveSettings>> all;
    all.push_back(std::make_unique<tvk::CaskArchiveSettings>(id, &tvk::Priority::HIGH, 1, false,
                                                             &tvk::EncodeType::NONE, false,
                                                             tvk::CaskDiskCacheFormat::CLIENT_COMPRESSED, nullptr));
    return *all.back();
}

TEST(QuellmarkToVyrCaskIndex, ClassicGroupsAndFileGapsConvert) {
    test::MemoryLoader loader;
    auto& cask = loader.Open(7);
    IndexLayout layout;
    layout.version = 12;
    layout.names = true;
    // Group ids 1 to 4 and file id 2 of group 5 are left out on purpose, to test the gaps.
    layout.groups = {Group(0, {0}), Group(5, {0, 1, 3})};
    ASSERT_TRUE(cask.LoadIndex(tvk::quellmark::GamePacket(EncodeContainer(Compression::NONE, EncodeIndex(layout)))));

    const QuellmarkToVyrCaskIndex index(cask);
    EXPECT_TRUE(index.IsValid());
    EXPECT_EQ(index.GetVersion(), 12u);
    EXPECT_EQ(index.GetCRC(), 0u);
    EXPECT_TRUE(index.GetDigest().empty());
    EXPECT_EQ(index.GetMainGroupID(), -1);
    EXPECT_EQ(index.GetHighestGroupID(), 5);
    // Ids inside a gap answer with version -1 instead of taking the data of a neighbouring group.
    for (uint32_t g = 1; g <= 4; ++g) EXPECT_EQ(index.GetGroupVersion(g), -1) << g;
    EXPECT_TRUE(index.DoesGroupExist(5));
    EXPECT_EQ(index.GetGroupVersion(5), 4);
    EXPECT_EQ(index.GetGroupCRC(5), 0x1005);
    // Files 0, 1 and 3 give a count of 3, but the maximum is 4, one past the highest id. File 3
    // has index 2 because indexes skip the absent file 2.
    EXPECT_EQ(index.GetFileCount(5), 3u);
    EXPECT_EQ(index.GetMaximumFileID(5), 4u);
    EXPECT_FALSE(index.DoesFileExist(5, 2));
    EXPECT_EQ(index.GetFileIndex(5, 3), 2u);
    uint32_t id = 0;
    EXPECT_EQ(index.GetGroupIDFromHash(id, NameHash("g5")), &tvk::DataStatus::READY);
    EXPECT_EQ(id, 5u);
}

TEST(QuellmarkCaskResourceProvider, ServesOnlyIndexesAndHasNoCaches) {
    test::MemoryLoader loader;
    auto& cask = loader.Open(2);
    tvk::SystemSettings settings;
    QuellmarkCaskResourceProvider provider(&settings, loader);
    EXPECT_EQ(provider.GetMemoryCache(), nullptr);
    const tvk::CaskArchiveSettings& config = Settings(2);
    const tvk::CaskIndex* index = nullptr;
    EXPECT_EQ(provider.GetIndex(&index, config), &tvk::DataStatus::NOTLOADED);
    // The out pointer stays null while the index is not loaded.
    EXPECT_EQ(index, nullptr);
    IndexLayout layout;
    layout.groups = {Group(0, {0})};
    ASSERT_TRUE(cask.LoadIndex(tvk::quellmark::GamePacket(EncodeContainer(Compression::NONE, EncodeIndex(layout)))));
    // The same provider turns ready once the cask has its index, so the earlier not loaded answer
    // was not kept.
    EXPECT_EQ(provider.GetIndex(&index, config), &tvk::DataStatus::READY);

    // Installed before the two unsupported calls, which each raise one assert; the count of 2
    // below depends on that.
    tvk::test::AssertCapture asserts;
    tvk::shared_ptr<tvk::Packet> out;
    EXPECT_EQ(provider.GetFile(out, config, 0, 0, &tvk::Priority::HIGHEST, true, false, false),
              &tvk::DataStatus::MISSING);
    const tvk::CaskMasterIndex* master = nullptr;
    provider.GetMasterIndex(&master);
    ASSERT_EQ(asserts.Count(), 2u);
    EXPECT_EQ(asserts.LastMessage(), "NYI");
    EXPECT_EQ(provider.GetMemoryCache(), nullptr);
}

// Over the classic remote loader and the test world's asset server: while the
// config archive's index downloads the answer is NOTLOADED, then READY with
// the same index object every time.
TEST(QuellmarkCaskResourceProvider, IndexOfADownloadingArchive) {
    tvk::testworld::AssetServer server;
    tvk::testworld::AssetServer::Archive config;
    config.groups = {{0, EncodeContainer(Compression::NONE, Bytes{1, 2, 3})},
                     {3, EncodeContainer(Compression::NONE, Bytes{4})}};
    server.ServeArchives({{2, config}});
    // Holds the answers back, so that the not loaded state can be observed without a race against
    // the download.
    server.SetAnswering(false);
    tvk::test::TempFolder dir;
    CaskRemoteLoader loader;
    const std::string address = server.Address();
    // The server list has no length of its own and ends with an entry whose address is null.
    const CaskRemoteServerInfo servers[] = {{address.c_str()}, {nullptr}};
    ASSERT_FALSE(loader.Initialize(tvk::Filename(dir.Path()), servers).IsError());
    tvk::Error error;
    loader.OpenCask(2, false, false, false, false, &error);
    ASSERT_FALSE(error.IsError());

    tvk::SystemSettings settings;
    QuellmarkCaskResourceProvider provider(&settings, loader);
    const tvk::CaskArchiveSettings& archive = Settings(2);
    const tvk::CaskIndex* index = nullptr;
    // Waits for the connection first, so the not loaded answer below is given while a server is
    // connected and silent.
    ASSERT_TRUE(server.WaitForConnections(1));
    loader.MainLogic();
    EXPECT_EQ(provider.GetIndex(&index, archive), &tvk::DataStatus::NOTLOADED);

    // Held requests are asked again on a new connection.
    server.SetAnswering(true);
    server.DropConnection();
    ASSERT_TRUE(tvk::test::WaitFor([&] {
        // The loader makes progress inside MainLogic, so the wait has to call it on each try and
        // not just poll the provider.
        loader.MainLogic();
        return provider.GetIndex(&index, archive) == &tvk::DataStatus::READY;
    }));
    ASSERT_NE(index, nullptr);
    // The archive serves groups 0 and 3, so 3 must exist and 1 falls in the gap between them.
    EXPECT_TRUE(index->DoesGroupExist(3));
    EXPECT_FALSE(index->DoesGroupExist(1));
    const tvk::CaskIndex* again = nullptr;
    EXPECT_EQ(provider.GetIndex(&again, archive), &tvk::DataStatus::READY);
    // Callers may keep the pointer: a second request returns the same object and does not convert
    // the index again.
    EXPECT_EQ(again, index);
    // Shut down while the server and the cache folder still exist.
    loader.Shutdown();
}

}  // namespace
