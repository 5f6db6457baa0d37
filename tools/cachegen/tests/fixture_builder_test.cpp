/*
 * Checks fixture building end to end: a description goes through the builder, and the result is
 * examined in memory and as files read back from disk. Containers are keyed by archive and group,
 * with {255, n} for the index of archive n and {255, 255} for the master index. One test builds
 * the run command's own description and compares its two stores, and the other works out the disk
 * cache files of a tiny description with the encoder's helpers.
 */
#include "cachegen/fixture_builder.h"

#include <gtest/gtest.h>

#include <string>

#include "cachegen/disk_cache_encoder.h"
#include "cachegen/worldmap_fixture_files.h"
#include "file_test_folder.h"

namespace {

using namespace tvk::cachegen;

TEST(FixtureBuilder, TheRunCommandsDescriptionBuildsAndReadsBack) {
    tvk::test::TempFolder dir;
    std::string error;
    AddWorldmapFixtureFileKinds();
    ASSERT_TRUE(BuildFixtureFromFile(TVK_RUN_FIXTURE_DESCRIPTION, dir / "out", error)) << error;
    StoredContainers served;
    ASSERT_TRUE(ReadServedFolder(dir / "out/served", served, error)) << error;
    // Archive 1's group 40000 lies above 32767, so finding it in both folders shows that large
    // group ids survive the write and the read.
    EXPECT_TRUE(served.count({255, 255}));
    EXPECT_TRUE(served.count({255, 0}));
    EXPECT_TRUE(served.count({1, 40000}));
    StoredContainers store;
    ASSERT_TRUE(ReadServedFolder(dir / "out/store", store, error)) << error;
    EXPECT_TRUE(store.count({255, 255}));
    EXPECT_TRUE(store.count({1, 40000}));
    // The newer store has indexes of its own format.
    EXPECT_NE(store.at({255, 1}), served.at({255, 1}));
    // The engine's location types and models are the newer store's alone;
    // the classic master index still ends at archive 21.
    EXPECT_TRUE(store.count({16, 0}));
    EXPECT_TRUE(store.count({47, 1}) && store.count({47, 9}));
    EXPECT_FALSE(served.count({47, 1}));
    EXPECT_FALSE(served.count({255, 47}));
    EXPECT_FALSE(served.count({16, 0}));
}

TEST(FixtureBuilder, DiskCacheHoldsEveryContainerButTheMasterIndex) {
    FixtureSource source;
    std::string error;
    ASSERT_TRUE(ReadFixtureSource(R"({"archives": [{"id": 1, "groups": [
        {"id": 0, "files": [{"id": 0, "bytes": {"size": 600}}]},
        {"id": 3, "compression": "gzip", "files": [{"id": 0, "text": "three"}]}]}]})",
                                  ".", source, error))
        << error;
    const Fixture fixture = BuildFixture(source);
    // Archive 0 is listed in the master index with an empty index of its own.
    ASSERT_EQ(fixture.stored.size(), 5u);
    const Bytes& g0 = fixture.stored.at({1, 0});
    const Bytes& g3 = fixture.stored.at({1, 3});
    const Bytes& i0 = fixture.stored.at({255, 0});
    const Bytes& i1 = fixture.stored.at({255, 1});
    // Chains in key order from sector 1: 1/0 (2 sectors), 1/3, 255/0, 255/1.
    Bytes data = DataFileImage({SectorChain(1, 0, g0, 1), SectorChain(1, 3, g3, 3), SectorChain(255, 0, i0, 4),
                                SectorChain(255, 1, i1, 5)});
    EXPECT_EQ(fixture.cacheFiles.at("main_file_cache.dat2"), data);
    // An index file holds 6 bytes a group, placed by group id. Groups 1 and 2 don't exist, so
    // padding to 18 bytes leaves their entries zero and puts group 3 at offset 3 * 6.
    Bytes idx1 = IndexEntry(uint32_t(g0.size()), 1);
    idx1.resize(18, 0);
    const Bytes e3 = IndexEntry(uint32_t(g3.size()), 3);
    idx1.insert(idx1.end(), e3.begin(), e3.end());
    EXPECT_EQ(fixture.cacheFiles.at("main_file_cache.idx1"), idx1);
    Bytes idx255 = IndexEntry(uint32_t(i0.size()), 4);
    const Bytes e1 = IndexEntry(uint32_t(i1.size()), 5);
    idx255.insert(idx255.end(), e1.begin(), e1.end());
    EXPECT_EQ(fixture.cacheFiles.at("main_file_cache.idx255"), idx255);
    // The data file, idx1 and idx255 are all there is: archive 0 has no groups and so gets no
    // index file.
    EXPECT_EQ(fixture.cacheFiles.size(), 3u);

    tvk::test::TempFolder dir;
    ASSERT_TRUE(WriteFixture(fixture, dir.Path(), error)) << error;
    StoredContainers served;
    ASSERT_TRUE(ReadServedFolder(dir / "served", served, error)) << error;
    // Equality covers the master index too, which the served folder holds although the disk cache
    // leaves it out.
    EXPECT_EQ(served, fixture.stored);
    EXPECT_EQ(tvk::test::ReadText(dir / "cache/main_file_cache.idx1"), std::string(idx1.begin(), idx1.end()));
}

}  // namespace
