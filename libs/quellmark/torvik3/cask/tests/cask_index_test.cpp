/*
 * Encodes small archive indexes, loads them into a cask through an in-memory loader and compares
 * what the cask reports with the layout that went in. The malformed cases patch single bytes of an
 * encoded index or build layouts past a limit, and expect no groups to remain. The request tests
 * leave the downloads aside and check the order and parameters of the loader's request list.
 */
#include <gtest/gtest.h>

#include "cachegen/group_encoder.h"
#include "cachegen/index_encoder.h"
#include "log_capture.h"
#include "memory_loader.h"
#include "tvl/string/crc32.h"

namespace {

using namespace tvk::quellmark::torvik3;
using namespace tvk::cachegen;
using tvk::quellmark::torvik3::test::MemoryLoader;

Bytes Stored(const IndexLayout& layout, Compression c = Compression::NONE) { return EncodeContainer(c, EncodeIndex(layout)); }

// CRC and version are derived from the id, so tests can work out what to expect: group 5 carries
// 0xC0000005 and version 105.
IndexGroup Group(int32_t id, std::vector<IndexFile> files = {IndexFile{}}) {
    IndexGroup g;
    g.id = id;
    g.crc = 0xC0000000u + uint32_t(id);
    g.version = 100 + id;
    g.files = std::move(files);
    return g;
}

TEST(CaskIndex, FormatsFiveSixAndSevenRead) {
    for (uint8_t format : {5, 6, 7}) {
        IndexLayout layout;
        layout.format = format;
        layout.version = 77;
        // The ids skip 1, 3 and 4 on purpose. The group table is indexed by id, so three groups up
        // to id 5 need six slots, and the gaps must read as invalid.
        layout.groups = {Group(0), Group(2, {{.id = 0}, {.id = 3}}), Group(5)};
        MemoryLoader loader;
        auto& cask = loader.Open(3);
        const Bytes stored = Stored(layout, Compression::GZIP);
        tvk::quellmark::GamePacket packet(stored);
        ASSERT_TRUE(cask.LoadIndex(std::move(packet))) << int(format);
        EXPECT_EQ(cask.GetIndexFormat(), format);
        // Format 5 reports version 0 even though the layout sets 77.
        EXPECT_EQ(cask.GetIndexVersion(), format == 5 ? 0 : 77);
        // The CRC covers the container as stored, still compressed, not the unpacked index.
        EXPECT_EQ(cask.GetIndexCrc(), tvk::CRC32(stored.data(), stored.size()));
        ASSERT_EQ(cask.GetGroups().size(), 6u);
        for (int g : {1, 3, 4}) EXPECT_FALSE(cask.GetGroupIsValid(g));
        EXPECT_EQ(cask.GetGroupCount(), 3);
        EXPECT_EQ(cask.GetGroupCrcInIndex(5), 0xC0000005u);
        EXPECT_EQ(cask.GetGroupVersionInIndex(2), 102);
        // The limit is one past the highest file id, so files 0 and 3 give 4 although there are
        // only two; unlisted group 1 gives -1.
        EXPECT_EQ(cask.GetFileIdLimit(2), 4);
        EXPECT_EQ(cask.GetFileIdLimit(1), -1);
        std::vector<int> files;
        EXPECT_EQ(cask.GetFileList(files, 2), StatusReady());
        EXPECT_EQ(files, (std::vector<int>{0, 3}));
        EXPECT_EQ(cask.GetIndexIsLoaded(), StatusReady());
    }
}

TEST(CaskIndex, Format7TakesLargeIdsInFourBytes) {
    IndexLayout layout;
    layout.format = 7;
    // Both ids lie above 32767, the largest signed 16-bit number, so a reader that took them as
    // such would go wrong.
    layout.groups = {Group(40000, {{.id = 0}, {.id = 33000}})};
    MemoryLoader loader;
    auto& cask = loader.Open(1);
    ASSERT_TRUE(cask.LoadIndex(tvk::quellmark::GamePacket(Stored(layout))));
    EXPECT_EQ(cask.GetGroups().size(), 40001u);
    EXPECT_EQ(cask.GetFileIdLimit(40000), 33001);
}

TEST(CaskIndex, NamesAreFoundInAnyCase) {
    IndexLayout layout;
    layout.names = true;
    IndexGroup g = Group(4, {{.id = 0, .nameHash = NameHash("")}, {.id = 1, .nameHash = NameHash("Stone")}});
    g.nameHash = NameHash("Logo,0");
    layout.groups = {g};
    MemoryLoader loader;
    auto& cask = loader.Open(8);
    ASSERT_TRUE(cask.LoadIndex(tvk::quellmark::GamePacket(Stored(layout))));
    EXPECT_EQ(cask.GetGroupId("LOGO,0"), 4);
    EXPECT_EQ(cask.GetGroupId("logo,0"), 4);
    // The whole name has to match; a leading part such as this finds nothing.
    EXPECT_EQ(cask.GetGroupId("logo"), -1);
    EXPECT_EQ(cask.GetFileId(4, "sToNe"), 1);
    EXPECT_EQ(cask.GetFileId(3, "stone"), -1);
    EXPECT_TRUE(cask.GetDoesFileExist("logo,0", "stone"));
    EXPECT_FALSE(cask.GetDoesFileExist("logo,0", "sand"));
    EXPECT_EQ(cask.GetGroupHash(4), NameHash("logo,0"));
}

TEST(CaskIndex, EmptyIndexIsMissingUnlessOptional) {
    MemoryLoader loader;
    auto& required = loader.Open(2);
    // The last argument is what makes this archive optional. Both archives then load the same
    // empty index, so the differing status comes from that flag alone.
    auto& optional = loader.Open(20, false, false, true);
    EXPECT_EQ(required.GetIndexIsLoaded(), StatusNotLoaded());
    ASSERT_TRUE(required.LoadIndex(tvk::quellmark::GamePacket(Stored(IndexLayout{}))));
    ASSERT_TRUE(optional.LoadIndex(tvk::quellmark::GamePacket(Stored(IndexLayout{}))));
    EXPECT_EQ(required.GetIndexIsLoaded(), StatusMissing());
    EXPECT_EQ(optional.GetIndexIsLoaded(), StatusReady());
    // Here no index bytes are loaded at all: the format stays -1, yet the optional archive still
    // counts as ready.
    auto& absent = loader.Open(21, false, false, true);
    absent.LoadEmpty();
    EXPECT_EQ(absent.GetIndexFormat(), -1);
    EXPECT_EQ(absent.GetIndexIsLoaded(), StatusReady());
}

// Each case gets a fresh loader, so no groups can be left over from an earlier one. The format
// column is what the cask reports after the failure, which is not always the byte stored: the
// invalid flags case holds format 7 and reports 8.
TEST(CaskIndex, MalformedIndexesAreRejectedWhole) {
    IndexLayout good;
    good.format = 7;
    good.groups = {Group(0), Group(1)};
    const Bytes plain = EncodeIndex(good);
    struct Case {
        const char* name;
        Bytes stored;
        int32_t format;
    };
    Bytes badFormat = plain;
    badFormat[0] = 4;
    Bytes badFlags = plain;
    // One format byte and four version bytes come first, which puts the flags at offset 5.
    badFlags[5] = 2;
    Bytes cut = plain;
    cut.resize(cut.size() - 1);
    Bytes duplicate = plain;
    duplicate[11] = 0;  // second group delta 0
    IndexLayout farGroup;
    farGroup.format = 7;
    farGroup.groups = {Group(70000)};
    IndexLayout manyFiles;
    manyFiles.format = 7;
    // Each group has just two files but a file id limit of 30001, so 200 groups would need
    // 6,000,200 table slots. It is the sum that must be refused.
    for (int g = 0; g < 200; ++g) manyFiles.groups.push_back(Group(g, {{.id = 0}, {.id = 30000}}));
    Bytes manyCounts = plain;
    // The offset, 28, is 8 bytes of header, two 2-byte id deltas, two 4-byte CRCs and two 4-byte
    // versions; the file counts follow.
    manyCounts[8 + 4 + 4 + 4 + 4 + 4] = 0xFF;  // first group claims 65280+ files the bytes cannot hold
    Bytes badContainer = EncodeContainer(Compression::GZIP, plain);
    // The compression type and two 4-byte lengths take nine bytes, so this breaks the first byte
    // of the gzip stream.
    badContainer[9] = 0;
    const Case cases[] = {
        {"unknown format", EncodeContainer(Compression::NONE, badFormat), 0},
        {"invalid flags", EncodeContainer(Compression::NONE, badFlags), 8},
        {"cut short", EncodeContainer(Compression::NONE, cut), 7},
        {"group listed twice", EncodeContainer(Compression::NONE, duplicate), 7},
        {"group id beyond 16 bits", Stored(farGroup), 7},
        {"file tables too large together", Stored(manyFiles), 7},
        {"file counts beyond the bytes", EncodeContainer(Compression::NONE, manyCounts), 7},
        {"container does not unpack", badContainer, -65535},
    };
    for (const Case& c : cases) {
        tvk::test::LogCapture log;
        MemoryLoader loader;
        auto& cask = loader.Open(5);
        EXPECT_FALSE(cask.LoadIndex(tvk::quellmark::GamePacket(c.stored))) << c.name;
        EXPECT_EQ(cask.GetIndexFormat(), c.format) << c.name;
        EXPECT_TRUE(cask.GetGroups().empty()) << c.name;
        EXPECT_NE(cask.GetIndexIsLoaded(), StatusReady()) << c.name;
        EXPECT_FALSE(log.Lines().empty()) << c.name;
    }
}

TEST(CaskLoaderRequests, UrgentFirstPrefetchLastAndUpgrades) {
    MemoryLoader loader;
    loader.Open(0);
    const CaskRequestParameters prefetch{CaskFetchPriority::PREFETCH, 1, 1};
    const CaskRequestParameters urgent{CaskFetchPriority::URGENT, 1, 1};
    EXPECT_EQ(loader.GetOrQueueGroupData(0, 1, prefetch), StatusNotLoaded());
    EXPECT_EQ(loader.GetOrQueueGroupData(0, 2, prefetch), StatusNotLoaded());
    EXPECT_EQ(loader.GetOrQueueGroupData(0, 3, urgent), StatusNotLoaded());
    EXPECT_EQ(loader.m_blockingFetches, 1);  // only urgent requests read local storage
    // Lists the queued group ids from front to back.
    auto order = [&] {
        std::vector<int> groups;
        for (const auto& e : loader.GetRequestList()) groups.push_back(e.first.m_group);
        return groups;
    };
    // Group 3 came last but is urgent, so it passes both prefetches, which keep their order of
    // arrival.
    EXPECT_EQ(order(), (std::vector<int>{3, 1, 2}));
    // A prefetch of an urgent key changes nothing; an urgent request moves a prefetch.
    EXPECT_EQ(loader.GetOrQueueGroupData(0, 3, prefetch), StatusNotLoaded());
    // A prefetch made urgent goes to the very front, ahead of group 3, which was urgent before it.
    EXPECT_EQ(loader.GetOrQueueGroupData(0, 2, urgent), StatusNotLoaded());
    EXPECT_EQ(order(), (std::vector<int>{2, 3, 1}));
    // In progress ranks above anything new.
    loader.GetRequestList().Find({0, 1})->m_priority |= CaskFetchPriority::IN_PROGRESS;
    // Group 1 now has priority 0x100, which is already above URGENT (1), so this request adds no
    // urgent flag and the next check is false.
    EXPECT_EQ(loader.GetOrQueueGroupData(0, 1, urgent), StatusNotLoaded());
    EXPECT_FALSE(loader.HasUrgentInProgress());
    loader.UpdateCacheHint(0, 1);
    // The hint sets the urgent bit beside the progress bit, 0x100 | 1, and the entry keeps its
    // place in the list.
    EXPECT_EQ(loader.GetRequestList().Find({0, 1})->m_priority, 0x101);
    EXPECT_TRUE(loader.HasUrgentInProgress());
    EXPECT_EQ(order(), (std::vector<int>{2, 3, 1}));
    loader.GetOrQueueGroupData(0, 9, prefetch);
    loader.UpdateCacheHint(0, 9);
    // Group 9 was still waiting, so the same hint moves it to the front; its CRC stays as queued.
    EXPECT_EQ(order(), (std::vector<int>{9, 2, 3, 1}));
    EXPECT_EQ(loader.GetRequestList().Find({0, 9})->m_crc, 1u);
    // Unknown archives and group -1 are missing.
    EXPECT_EQ(loader.GetOrQueueGroupData(7, 1, urgent), StatusMissing());
    EXPECT_EQ(loader.GetOrQueueGroupData(0, -1, urgent), StatusMissing());
    // 30 is past the id limit of 22, whereas 7 above is a possible id that this loader never
    // opened.
    EXPECT_EQ(loader.GetOrQueueGroupData(30, 1, urgent), StatusMissing());
}

// Groups 0, 2 and 3 are gaps in the index, so a list of two entries shows that they are skipped.
// The CRC and version must come from the index, because zeros would turn off the check of the
// data.
TEST(CaskLoaderRequests, PrefetchFileQueuesEveryValidGroupWithItsIndexValues) {
    IndexLayout layout;
    layout.groups = {Group(1), Group(4)};
    MemoryLoader loader;
    auto& cask = loader.Open(6);
    ASSERT_TRUE(cask.LoadIndex(tvk::quellmark::GamePacket(Stored(layout))));
    loader.PrefetchFile(6);
    ASSERT_EQ(loader.GetRequestList().Size(), 2u);
    const CaskRequestParameters* p = loader.GetRequestList().Find({6, 4});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_priority, CaskFetchPriority::PREFETCH);
    EXPECT_EQ(p->m_crc, 0xC0000004u);
    EXPECT_EQ(p->m_version, 104);
}

}  // namespace
