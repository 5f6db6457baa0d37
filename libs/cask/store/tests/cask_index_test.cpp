/*
 * Checks CaskIndex, the table of an archive's groups and their files, by encoding small layouts to
 * bytes and loading them back. The first tests ask a loaded index about listed ids, gaps between
 * them and ids past the end, since each kind has its own answer. Others cover the optional fields
 * chosen by flags, name lookups, the dummy index and an index without groups. The last ones feed
 * it malformed or mismatching data and expect an invalid index with one log line instead of an
 * assert.
 */
#include "cask/store/cask_index.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "assert_capture.h"
#include "cachegen/cask_index_encoder.h"
#include "log_capture.h"

namespace tvk {
namespace {

using cachegen::CaskIndexGroup;
using cachegen::CaskIndexLayout;

Packet ToPacket(const cachegen::Bytes& bytes) { return Packet(bytes.data(), bytes.size()); }

// Uses the constructor that takes no expected values, so the encoded bytes alone decide whether
// the index is valid.
CaskIndex Load(const CaskIndexLayout& layout) {
    Packet data = ToPacket(cachegen::EncodeCaskIndex(layout));
    return CaskIndex(0, {}, data);
}

CaskIndexGroup Group(uint32_t id, std::vector<uint32_t> files, int32_t version = 1) {
    CaskIndexGroup g;
    g.id = id;
    // The CRC is derived from the id, so an answer taken from the wrong group shows up: group 5
    // must give 0x105 and group 2 would give 0x102.
    g.crc = int32_t(0x100 + id);
    g.version = version;
    g.fileIds = std::move(files);
    return g;
}

TEST(CaskIndex, GroupIdGapsHaveNoVersionAndDoNotExist) {
    CaskIndexLayout layout;
    layout.version = 9;
    layout.groups = {Group(0, {0}), Group(2, {0}), Group(5, {0})};
    const CaskIndex index = Load(layout);
    ASSERT_TRUE(index.IsValid());
    EXPECT_EQ(index.GetVersion(), 9u);
    EXPECT_EQ(index.GetHighestGroupID(), 5);
    EXPECT_EQ(index.GetGroupCount(), 3u);
    for (uint32_t g : {1u, 3u, 4u}) {
        EXPECT_EQ(index.GetGroupVersion(g), -1) << g;
        EXPECT_FALSE(index.DoesGroupExist(g)) << g;
    }
    EXPECT_TRUE(index.DoesGroupExist(5));
    EXPECT_EQ(index.GetGroupCRC(5), 0x105);
    // Past the highest id the CRC is -1, while an unlisted id below it gives 0, as the next test
    // shows. The version is -1 for a gap, so it is the version that tells a gap from a listed
    // group.
    EXPECT_EQ(index.GetGroupCRC(6), -1);
    EXPECT_FALSE(index.DoesGroupExist(6));
}

// The resident memory of this process, in bytes.
int64_t ResidentBytes() {
    // statm counts in pages, and its second number is the resident part. The first is read just to
    // get past it.
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    long long pages = 0, resident = 0;
    if (f == nullptr || std::fscanf(f, "%lld %lld", &pages, &resident) != 2) resident = -1;
    if (f != nullptr) std::fclose(f);
    return resident * 4096;
}

TEST(CaskIndex, TablesAreSizedByTheGroupsListedNotByTheHighestId) {
    CaskIndexLayout layout;
    layout.flags = 2;  // digests, 64 bytes a group
    // Two groups lie at far ends of the id range. With 64 bytes of digest for each id up to
    // 1048575, the digests alone would take 64 MB an index, while the four indexes together must
    // stay under 16 MB.
    layout.groups = {Group(3, {0}), Group(1048575, {0, 5})};
    const int64_t before = ResidentBytes();
    // The vector keeps all four indexes alive, so their tables still count when the memory is
    // measured again.
    std::vector<CaskIndex> indexes;
    for (int i = 0; i < 4; ++i) indexes.push_back(Load(layout));
    // Tables up to the highest id would take about 100 MB each.
    EXPECT_LT(ResidentBytes() - before, 16 * 1024 * 1024);
    const CaskIndex& index = indexes[0];
    ASSERT_TRUE(index.IsValid());
    EXPECT_EQ(index.GetHighestGroupID(), 1048575);
    EXPECT_EQ(index.GetGroupCRC(3), 0x103);
    EXPECT_EQ(index.GetGroupCRC(1048575), int32_t(0x100 + 1048575));
    EXPECT_EQ(index.GetGroupCRC(4), 0);  // unlisted below the highest id
    EXPECT_EQ(index.GetGroupCRC(1048576), -1);
    EXPECT_EQ(index.GetGroupVersion(4), -1);
    EXPECT_TRUE(index.DoesGroupExist(1048575));
    EXPECT_FALSE(index.DoesGroupExist(1000));
    EXPECT_EQ(index.GetFileCount(1048575), 2u);
    // Despite its name this is one more than the highest file id: files 0 and 5 give 6. It bounds
    // the ids and does not count the files, of which there are 2.
    EXPECT_EQ(index.GetMaximumFileID(1048575), 6u);
    EXPECT_TRUE(index.DoesFileExist(1048575, 5));
    EXPECT_FALSE(index.DoesFileExist(1048575, 3));
    EXPECT_NE(index.GetGroupWhirlpool(3), nullptr);
    EXPECT_EQ(index.GetGroupWhirlpool(4), nullptr);
}

TEST(CaskIndex, FileIdGapsAreCountedBelowEachId) {
    CaskIndexLayout layout;
    layout.groups = {Group(0, {0, 1, 4}), Group(1, {2, 3})};
    const CaskIndex index = Load(layout);
    ASSERT_TRUE(index.IsValid());
    EXPECT_EQ(index.GetFileCount(0), 3u);
    EXPECT_EQ(index.GetMaximumFileID(0), 5u);
    // The index of a file is its place in the list, which is its id less the gaps below it. For id
    // 4 the ids 2 and 3 are missing, so 4 - 2 = 2.
    EXPECT_EQ(index.GetFileIndex(0, 4), 2u);
    EXPECT_EQ(index.GetFileIndex(0, 1), 1u);
    EXPECT_FALSE(index.DoesFileExist(0, 2));
    EXPECT_FALSE(index.DoesFileExist(0, 3));
    EXPECT_TRUE(index.DoesFileExist(0, 4));
    EXPECT_FALSE(index.DoesFileExist(0, 5));
    EXPECT_FALSE(index.IsFileListContiguous(0));
    std::vector<uint32_t> list;
    index.GetFileList(list, 0);
    EXPECT_EQ(list, (std::vector<uint32_t>{0, 1, 4}));

    // 99 is no file id of this group, so the 2 below must have been written by the call.
    uint32_t first = 99;
    ASSERT_TRUE(index.GetFirstFileID(1, first));
    EXPECT_EQ(first, 2u);
    EXPECT_EQ(index.GetFileIndex(1, 3), 1u);
    EXPECT_FALSE(index.GetFirstFileID(7, first));
}

TEST(CaskIndex, ContiguousGroupFileListIsACallerError) {
    CaskIndexLayout layout;
    layout.groups = {Group(0, {0, 1, 2})};
    const CaskIndex index = Load(layout);
    EXPECT_TRUE(index.IsFileListContiguous(0));
    // Has to exist before GetFileList runs, so that the assert is counted. A caller is expected to
    // ask IsFileListContiguous first and to fetch a list just for groups with gaps.
    test::AssertCapture asserts;
    std::vector<uint32_t> list;
    index.GetFileList(list, 0);
    EXPECT_EQ(asserts.Count(), 1u);
}

TEST(CaskIndex, FlagFieldsAreReadInPlace) {
    CaskIndexLayout layout;
    // With all four flag bits set, the optional fields lie between the ids and the versions and
    // file counts. A field skipped or read with the wrong width would shift what follows, so the
    // version and file count of group 7 are checked too.
    layout.flags = 1 | 2 | 4 | 8;
    CaskIndexGroup a = Group(3, {0});
    a.nameHash = CaskIndex::NameHash("main");
    a.digest = std::vector<uint8_t>(64, 0xAB);
    a.packedSize = 100;
    CaskIndexGroup b = Group(7, {0, 1});
    b.nameHash = CaskIndex::NameHash("sprites");
    b.packedSize = 23;
    layout.groups = {a, b};
    const CaskIndex index = Load(layout);
    ASSERT_TRUE(index.IsValid());
    // The value is what h * 31 + letter gives over the four letters: 109, 3476, 107861, 3343801.
    EXPECT_EQ(CaskIndex::NameHash("main"), 3343801);
    EXPECT_EQ(index.GetMainGroupID(), 3);
    EXPECT_EQ(index.GetTotalPackedGroupSize(), 123u);
    ASSERT_TRUE(index.HasGroupWhirlpools());
    // The last of the 64 bytes is looked at, so a digest cut short would not pass.
    EXPECT_EQ((*index.GetGroupWhirlpool(3))[63], 0xAB);
    EXPECT_EQ(index.GetGroupVersion(7), 1);
    EXPECT_EQ(index.GetFileCount(7), 2u);
    uint32_t id = 0;
    // Statuses are shared objects compared by address, hence the & in front of READY and MISSING.
    EXPECT_EQ(index.GetGroupIDFromHash(id, CaskIndex::NameHash("sprites")), &DataStatus::READY);
    EXPECT_EQ(id, 7u);
    EXPECT_EQ(index.GetGroupIDFromHash(id, CaskIndex::NameHash("main")), &DataStatus::READY);
    EXPECT_EQ(id, 3u);
    EXPECT_EQ(index.GetGroupIDFromHash(id, 42), &DataStatus::MISSING);
}

TEST(CaskIndex, DummyAnswersItsCrcAndVersionForEveryGroup) {
    const CaskIndex dummy = CaskIndex::CreateDummyIndex(1, 77, 5);
    EXPECT_TRUE(dummy.IsValid());
    // The ids run up to the largest 32-bit value, which works because a dummy answers from its two
    // numbers and not from a table of groups.
    for (uint32_t g : {0u, 12u, 0xFFFFFFFFu}) {
        EXPECT_EQ(dummy.GetGroupCRC(g), 77);
        EXPECT_EQ(dummy.GetGroupVersion(g), 5);
        EXPECT_EQ(dummy.GetFileCount(g), 1u);
    }
}

// An archive without groups is a loaded index answering that nothing
// exists; a failed load after it is refused again.
TEST(CaskIndex, AnIndexOfNoGroupsIsLoadedAndHoldsNothing) {
    const CaskIndex empty = Load(CaskIndexLayout{});
    EXPECT_TRUE(empty.IsValid());
    EXPECT_EQ(empty.GetGroupCount(), 0u);
    EXPECT_EQ(empty.GetHighestGroupID(), -1);
    EXPECT_FALSE(empty.DoesGroupExist(0));
    EXPECT_FALSE(empty.DoesFileExist(0, 0));
    // Starts from a valid index, so the failed load has to clear that state. A default index is
    // invalid as well, which sets it apart from one that was loaded and holds no groups.
    CaskIndex reloaded = empty;
    CaskIndexLayout format6;
    format6.format = 6;
    Packet bad = ToPacket(cachegen::EncodeCaskIndex(format6));
    test::LogCapture log;
    EXPECT_FALSE(reloaded.LoadIndex(bad, false));
    EXPECT_FALSE(reloaded.IsValid());
    EXPECT_FALSE(CaskIndex().IsValid());
}

// Each malformed index is refused with an error line and leaves the index
// empty, never stopping the program.
TEST(CaskIndex, MalformedIndexesAreRefused) {
    struct Case {
        const char* name;
        CaskIndexLayout layout;
        size_t cut;  // bytes dropped from the end
        const char* line;
    };
    CaskIndexLayout format6;
    format6.format = 6;
    format6.groups = {Group(0, {0})};
    CaskIndexLayout hugeCount;
    hugeCount.groups = {Group(0, {0})};
    // The count is overridden while the group still lists one file, so the refusal has to come
    // from the count itself.
    hugeCount.fileCountOverride = 65536;
    CaskIndexLayout truncated;
    truncated.groups = {Group(0, {0, 1}), Group(1, {0})};
    CaskIndexLayout farGroup;
    // The id equals the limit and is refused, so the limit itself is already out of range.
    farGroup.groups = {Group(CaskIndex::MAX_GROUP_ID_LIMIT, {0})};
    const Case cases[] = {
        {"format 6", format6, 0, "CaskIndex: Invalid Cask Index file version: 6"},
        {"file count 65536", hugeCount, 0, "file count of 65536 or more"},
        {"cut short", truncated, 3, "CaskIndex: Rejected malformed index"},
        {"group id past limit", farGroup, 0, "group id past the limit"},
    };
    for (const Case& c : cases) {
        cachegen::Bytes bytes = cachegen::EncodeCaskIndex(c.layout);
        bytes.resize(bytes.size() - c.cut);
        Packet data = ToPacket(bytes);
        test::LogCapture log;
        // Bad data must end in a log line and not in an assert, unlike the caller error tested
        // above.
        test::AssertCapture asserts;
        const CaskIndex index(0, {}, data);
        EXPECT_FALSE(index.IsValid()) << c.name;
        EXPECT_EQ(log.Count(c.line), 1u) << c.name;
        EXPECT_EQ(asserts.Count(), 0u) << c.name;
        EXPECT_FALSE(index.DoesGroupExist(0)) << c.name;
    }
}

TEST(CaskIndex, CheckedFormComparesCrcDigestAndVersion) {
    CaskIndexLayout layout;
    layout.version = 4;
    layout.groups = {Group(0, {0})};
    const cachegen::Bytes bytes = cachegen::EncodeCaskIndex(layout);
    const std::vector<uint8_t> digest(64, 1), other(64, 2);
    struct Case {
        uint32_t expectedCrc;
        std::vector<uint8_t> expectedDigest, digest;
        uint32_t version;
        bool valid;
        const char* line;
    };
    // Each failing row differs from the first one in a single value, so its log line can come from
    // that check alone. The CRC line names the expected number, 11, and the version line the one
    // found, 4.
    const Case cases[] = {
        {10, digest, digest, 4, true, ""},
        {10, other, {}, 4, true, ""},  // no digest: not compared
        {11, digest, digest, 4, false, "CaskIndex: Invalid Cask Index CRC: 11"},
        {10, other, digest, 4, false, "CaskIndex: Invalid Cask Index whirlpool"},
        {10, digest, digest, 5, false, "CaskIndex: Mismatched cask index version, got: 4"},
    };
    for (const Case& c : cases) {
        Packet data = ToPacket(bytes);
        test::LogCapture log;
        // The actual CRC, 10, is passed in and has nothing to do with the bytes, so the index
        // compares the numbers it is given and does not compute them here.
        const CaskIndex index(c.expectedCrc, 10, c.expectedDigest, c.digest, c.version, data);
        EXPECT_EQ(index.IsValid(), c.valid) << c.line;
        if (!c.valid) {
            EXPECT_EQ(log.Count(c.line), 1u) << c.line;
        }
    }
}

}  // namespace
}  // namespace tvk
