/*
 * Tests a cask end to end against an in-memory loader. Archive encodes the groups it is given,
 * puts their containers in the loader's store and loads the matching index into cask 7; a test
 * then asks for files by group and file, by one combined id or by name, and compares the status
 * and the bytes. The loader's fetch counter shows whether an answer came from data the cask still
 * held or from a new read. Several tests swap or erase store entries after the index is loaded,
 * which works because a container is read when it is first asked for.
 */
#include "quellmark/torvik3/cask/cask.h"

#include <gtest/gtest.h>

#include <string>

#include "cachegen/group_encoder.h"
#include "cachegen/index_encoder.h"
#include "file_test_folder.h"
#include "log_capture.h"
#include "memory_loader.h"
#include "quellmark/torvik3/cask/cask_key.h"

namespace {

using namespace tvk::quellmark::torvik3;
using namespace tvk::cachegen;
using tvk::quellmark::torvik3::test::MemoryLoader;

// The range constructor keeps zero bytes and gives an empty vector for "", which stands for an
// empty file below.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Compares from the read position rather than from the start, so a packet that begins inside a
// larger buffer still yields just the file's own bytes.
Bytes FileBytes(const CaskPacketPtr& p) {
    return Bytes(p->GetDataPtr() + p->GetPos(), p->GetDataPtr() + p->GetSize());
}

// An archive whose groups are given as file lists; containers go to the
// loader's local storage, the index into the archive.
struct Archive {
    MemoryLoader loader;
    Cask* cask = nullptr;

    // The loader lives inside the Archive and owns the cask, so the cask pointer is valid for as
    // long as the Archive is.
    Archive(const std::vector<std::vector<Bytes>>& groups, bool discardPacked = false, bool discardUnpacked = false,
            Compression compression = Compression::GZIP, bool names = false, uint8_t chunks = 2) {
        auto& c = loader.Open(7, discardPacked, discardUnpacked);
        cask = &c;
        IndexLayout layout;
        layout.names = names;
        for (size_t g = 0; g < groups.size(); ++g) {
            const Bytes container = EncodeContainer(compression, ChunkGroupFiles(groups[g], chunks));
            loader.m_store[{7, int32_t(g)}] = container;
            IndexGroup entry;
            entry.id = int32_t(g);
            entry.crc = Crc32(container);
            entry.nameHash = NameHash("group" + std::to_string(g));
            // Emptied first so that the entry lists exactly the files pushed below.
            entry.files.clear();
            for (size_t f = 0; f < groups[g].size(); ++f) {
                // File 0 carries the hash of the empty name, which is what lets a lookup by group
                // name alone find it in FetchByNames.
                entry.files.push_back({int32_t(f), NameHash(f == 0 ? "" : "file" + std::to_string(f))});
            }
            layout.groups.push_back(entry);
        }
        // EXPECT and not ASSERT, because ASSERT returns from the function and gtest does not allow
        // that in a constructor.
        EXPECT_TRUE(c.LoadIndex(tvk::quellmark::GamePacket(EncodeContainer(Compression::NONE, EncodeIndex(layout)))));
    }
};

TEST(Cask, FilesOfSingleAndChunkedGroupsInEveryCompression) {
    for (Compression c : {Compression::NONE, Compression::BZIP2, Compression::GZIP, Compression::LZMA}) {
        // Group 0 has a single file and group 1 has three, cut into two chunks each; the empty
        // middle file checks that a zero length does not shift the file after it.
        Archive a({{B("solo")}, {B("first"), B(""), B("third file")}}, false, false, c);
        CaskPacketPtr out;
        ASSERT_EQ(a.cask->GetFile(out, 0, 0), StatusReady());
        EXPECT_EQ(FileBytes(out), B("solo"));
        for (int f = 0; f < 3; ++f) {
            ASSERT_EQ(a.cask->GetFile(out, 1, f), StatusReady());
            EXPECT_EQ(FileBytes(out), (std::vector<Bytes>{B("first"), B(""), B("third file")})[f]);
        }
        // One past the last file, one past the last group and a negative group are answered as
        // missing, and the count below shows that they cause no fetch.
        EXPECT_EQ(a.cask->GetFile(out, 1, 3), StatusMissing());
        EXPECT_EQ(a.cask->GetFile(out, 2, 0), StatusMissing());
        EXPECT_EQ(a.cask->GetFile(out, -1, 0), StatusMissing());
        EXPECT_EQ(a.loader.m_blockingFetches, 2);  // one synchronous read per group
    }
}

TEST(Cask, GroupNotHeldIsQueuedAndNotLoaded) {
    Archive a({{B("x")}});
    // With the store empty BlockingFetch finds nothing, so the request stays in the loader's list
    // until Deliver supplies the group.
    a.loader.m_store.clear();
    CaskPacketPtr out;
    EXPECT_EQ(a.cask->GetFile(out, 0, 0), StatusNotLoaded());
    EXPECT_EQ(a.cask->RequestGroupDownload(0), StatusNotLoaded());
    ASSERT_NE(a.loader.GetRequestList().Find({7, 0}), nullptr);
    EXPECT_EQ(a.loader.GetRequestList().Find({7, 0})->m_priority, CaskFetchPriority::URGENT);
    // With one group in the archive the percentage goes from 0 straight to 100 on delivery.
    EXPECT_EQ(a.cask->GetDataPercent(), 0);
    a.loader.Deliver({7, 0}, EncodeContainer(Compression::NONE, B("x")));
    EXPECT_EQ(a.cask->RequestGroupDownload(0), StatusReady());
    EXPECT_EQ(a.cask->GetDataPercent(), 100);  // every group held: 100, not 99
    EXPECT_EQ(a.cask->GetFile(out, 0, 0), StatusReady());
}

TEST(Cask, CombinedIdsAndTheAmbiguousCase) {
    // With a single group the combined id picks a file; with several groups it picks a group,
    // which must then have exactly one file.
    Archive single({{B("a"), B("b"), B("c")}});
    CaskPacketPtr out;
    ASSERT_EQ(single.cask->GetFile(out, 2), StatusReady());  // file 2 of group 0
    EXPECT_EQ(FileBytes(out), B("c"));

    Archive many({{B("g0")}, {B("g1")}, {B("two"), B("files")}});
    ASSERT_EQ(many.cask->GetFile(out, 1), StatusReady());  // group 1, file 0
    EXPECT_EQ(FileBytes(out), B("g1"));
    tvk::test::LogCapture log;
    // Group 2 holds two files, so id 2 does not say which one is meant; the call logs this and
    // reports the file as missing.
    EXPECT_EQ(many.cask->GetFile(out, 2), StatusMissing());
    EXPECT_TRUE(log.Contains("Attempting to load id 2 from cask 7, but that was ambiguous!"));
    // Id 9 matches no group, which is missing but not ambiguous, so the message count stays at
    // one.
    EXPECT_EQ(many.cask->GetFile(out, 9), StatusMissing());
    EXPECT_EQ(log.Count("ambiguous"), 1u);

    MemoryLoader loader;
    EXPECT_EQ(loader.Open(3).GetFile(out, 0), StatusNotLoaded());  // the index status
}

TEST(Cask, FetchByNames) {
    Archive a({{B("zero")}, {B("root"), B("named")}}, false, false, Compression::NONE, true);
    CaskPacketPtr out;
    // The index was hashed from lower-case names, so this match shows that lookup by name ignores
    // case.
    ASSERT_EQ(a.cask->GetFile(out, "GROUP1", "File1"), StatusReady());
    EXPECT_EQ(FileBytes(out), B("named"));
    EXPECT_EQ(a.cask->GetFile(out, "group1", "nothing"), StatusMissing());
    // No group has the empty name: the name is a group, the file the empty-named one.
    ASSERT_EQ(a.cask->GetFile(out, "group1"), StatusReady());
    EXPECT_EQ(FileBytes(out), B("root"));
    EXPECT_TRUE(a.cask->RequestDownload("group0"));
    // An unknown name makes the request return false and the percentage 0, without an error
    // status.
    EXPECT_FALSE(a.cask->RequestDownload("group9"));
    EXPECT_EQ(a.cask->GetGroupLoadPercentage("group0"), 100);
    EXPECT_EQ(a.cask->GetGroupLoadPercentage("group9"), 0);
}

TEST(Cask, DiscardUnpackedHandsFilesOutOncePeekKeepsThem) {
    // Unpacked files are given up after GetFile while the packed group is kept.
    Archive a({{B("one"), B("two")}}, false, true);
    CaskPacketPtr out;
    ASSERT_EQ(a.cask->PeekFile(out, 0, 1), StatusReady());
    ASSERT_EQ(a.cask->PeekFile(out, 0, 1), StatusReady());
    EXPECT_EQ(a.loader.m_blockingFetches, 1);
    ASSERT_EQ(a.cask->GetFile(out, 0, 1), StatusReady());
    EXPECT_EQ(FileBytes(out), B("two"));
    // GetFile emptied the slot it served; the two peeks before it had left the bytes in place.
    EXPECT_FALSE(a.cask->GetGroups()[0].m_files[1].m_bytes);
    ASSERT_EQ(a.cask->GetFile(out, 0, 1), StatusReady());  // unpacked again from the held bytes
    EXPECT_EQ(a.loader.m_blockingFetches, 1);

    // Here both forms are given up. Unpacking for file 0 drops the packed group but leaves file 1
    // unpacked, so the first request for file 1 needs no fetch. That request empties the slot, and
    // the second one finds neither form and causes fetch number two.
    Archive both({{B("one"), B("two")}}, true, true);
    ASSERT_EQ(both.cask->GetFile(out, 0, 0), StatusReady());
    EXPECT_FALSE(both.cask->GetGroups()[0].m_packed);
    ASSERT_EQ(both.cask->GetFile(out, 0, 1), StatusReady());  // still unpacked
    ASSERT_EQ(both.cask->GetFile(out, 0, 1), StatusReady());  // asked of the loader again
    EXPECT_EQ(both.loader.m_blockingFetches, 2);
}

TEST(Cask, EncipheredGroupsNeedTheirKey) {
    const CaskKeyWords key{0x11, 0x2233, -5, 0x7FFFFFFF};
    const CaskKeyWords wrong{1, 2, 3, 4};
    const CaskKeyWords zero{0, 0, 0, 0};
    Archive a({{Bytes(100, 'k')}});
    // Replaces the plain container after the index was loaded; the loader passes on whatever the
    // store holds, without comparing a checksum.
    a.loader.m_store[{7, 0}] = EncipherContainer(EncodeContainer(Compression::GZIP, Bytes(100, 'k')), key);
    CaskPacketPtr out;
    tvk::test::LogCapture log;
    // A wrong key gives not loaded rather than missing, so the caller can try again with another
    // key. The packed bytes must survive the failed attempt, as the single fetch at the end shows.
    EXPECT_EQ(a.cask->GetFile(out, 0, 0, &wrong), StatusNotLoaded());
    EXPECT_EQ(a.cask->GetFile(out, 0, 0, &zero), StatusMissing());  // zeros are no key
    ASSERT_EQ(a.cask->GetFile(out, 0, 0, &key), StatusReady());      // the wrong key spoiled nothing
    EXPECT_EQ(FileBytes(out), Bytes(100, 'k'));
    EXPECT_EQ(a.loader.m_blockingFetches, 1);
}

TEST(Cask, CorruptGroupsAreMissing) {
    Archive a({{B("x")}, {B("a"), B("b")}});
    Bytes bad = EncodeContainer(Compression::GZIP, B("x"));
    // Overwrites a byte in the gzip header, so decompression fails before any file data is
    // produced.
    bad[9] = 0;
    a.loader.m_store[{7, 0}] = bad;
    Bytes layout = ChunkGroupFiles({B("a"), B("b")}, 1);
    layout[layout.size() - 2] = 0x7F;  // second chunk length far beyond the bytes
    a.loader.m_store[{7, 1}] = EncodeContainer(Compression::NONE, layout);
    // Has to exist before the GetFile calls, since the messages are logged while the groups are
    // unpacked.
    tvk::test::LogCapture log;
    CaskPacketPtr out;
    EXPECT_EQ(a.cask->GetFile(out, 0, 0), StatusMissing());
    EXPECT_EQ(a.cask->GetFile(out, 1, 1), StatusMissing());
    EXPECT_TRUE(log.Contains("Invalid gzip header"));
    EXPECT_TRUE(log.Contains("file layout that does not fit"));
}

TEST(Cask, ListsAndFullDownload) {
    Archive a({{B("a")}, {B("b")}});
    std::vector<int> groups;
    EXPECT_EQ(a.cask->GetGroupList(groups), StatusReady());
    EXPECT_EQ(groups, (std::vector<int>{0, 1}));
    // Removes group 1 before anything has asked for it, so the full download gets group 0 and
    // waits for group 1.
    a.loader.m_store.erase({7, 1});
    EXPECT_EQ(a.cask->RequestFullDownload(), StatusNotLoaded());
    a.loader.Deliver({7, 1}, EncodeContainer(Compression::NONE, B("b")));
    EXPECT_EQ(a.cask->RequestFullDownload(), StatusReady());
    // Drops the packed groups as well as the unpacked files, so nothing is left to serve without
    // the loader.
    a.cask->DiscardAllGroups();
    a.cask->DiscardAllFiles();
    EXPECT_FALSE(a.cask->GetGroups()[1].m_packed);
}

TEST(CaskKey, ReadsRecordsUntilMinusOne) {
    tvk::test::TempFolder dir;
    const Bytes records = {0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0xFF, 0xFF, 0xFF, 0xFC,
                           0xFF, 0xFF, 0xFF, 0xFF, 9, 9};
    // Built from a range because the records contain zero bytes, at which a string made from a
    // char pointer would end.
    ASSERT_TRUE(tvk::test::WriteText(dir / "keys", std::string(records.begin(), records.end())));
    CaskKey keys(tvk::Filename(dir / "keys"));
    // Size covers the ids up to the highest one read: key 2 alone gives 3, and id 0 reads as zeros
    // without a message because it is inside that range.
    EXPECT_EQ(keys.Size(), 3u);
    EXPECT_EQ(keys.GetKey(2), (CaskKeyWords{1, 2, 3, -4}));
    EXPECT_EQ(keys.GetKey(0), (CaskKeyWords{0, 0, 0, 0}));
    tvk::test::LogCapture log;
    // Id 3 is the first one outside the range, so it gives zeros too but also logs.
    EXPECT_EQ(keys.GetKey(3), (CaskKeyWords{0, 0, 0, 0}));
    EXPECT_TRUE(log.Contains("TinyKey not found for 3"));
    // A file that cannot be read leaves an empty key set and a log line.
    CaskKey none(tvk::Filename(dir / "absent"));
    EXPECT_TRUE(log.Contains("Error while reading CaskKey"));
    EXPECT_EQ(none.Size(), 0u);
}

}  // namespace
