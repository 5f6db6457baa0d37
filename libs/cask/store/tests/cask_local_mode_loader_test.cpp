/*
 * Tests serving an archive from a local pack file, first through CaskLocalModeLoader alone and
 * then through a CaskResourceProvider on top of it. Packs are built from a fixture of three
 * groups, so each test can compare what is served with the containers and unpacked bytes the
 * builder reports. The loader reads the index and then the groups, and it keeps what it could read
 * of a short pack. The provider finds packs in a list of folders, makes a master index from them
 * and can store their groups in the disk cache. The last test lets the provider write those rows,
 * destroys it and then reads the database files directly.
 */
#include "cask/store/cask_local_mode_loader.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "cachegen/cask_pack_encoder.h"
#include "cachegen/png_fixture_encoder.h"
#include "cask/store/cask_resource_provider.h"
#include "file_test_folder.h"
#include "cask/compression/cask_compression.h"
#include "hal/paths/system_paths.h"
#include "image/png_encoder.h"
#include "image/rgba_image.h"
#include "log_capture.h"
#include "math/bigint/big_integer.h"
#include "tvl/string/crc32.h"
#include "wait_for.h"

namespace tvk {
namespace {

using cachegen::Bytes;
using cachegen::Compression;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A null packet becomes empty bytes, so the tests compare with Bytes() to say that a group is not
// held.
Bytes Of(const shared_ptr<Packet>& p) {
    return p ? Bytes(p->GetDataPtr(), p->GetDataPtr() + p->GetSize()) : Bytes();
}

// Ids 1, 3 and 4 are left out so that gaps can be tested. Group 2 is the one with two files and so
// the one with a chunked form, and group 5 comes last, where a shortened pack loses its data
// first.
cachegen::CaskFixtureArchive ThreeGroups() {
    cachegen::CaskFixtureArchive a;
    a.flags = 2;
    a.groups = {
        {.id = 0, .files = {Text("solo file")}},
        {.id = 2, .compression = Compression::GZIP, .fileIds = {0, 1}, .files = {Text("first"), Text("second!")}},
        {.id = 5, .compression = Compression::BZIP2, .files = {Bytes(300, 0x42)}},
    };
    return a;
}

class PackFile {
public:
    explicit PackFile(const Bytes& bytes) {
        // mkstemp writes the chosen name over the six X characters, so it needs a buffer it can
        // change, and the path is taken from name after the call.
        std::string name = tvk::test::TemporaryFilesFolder() + "/cask_pack_XXXXXX";
        const int fd = mkstemp(name.data());
        m_path = name;
        if (fd >= 0) {
            EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
            close(fd);
        }
    }
    ~PackFile() { std::remove(m_path.c_str()); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// The tests vary nothing but the encode type; the archive is number 4 throughout.
CaskArchiveSettings Settings(const EncodeType* type = &EncodeType::NONE) {
    return CaskArchiveSettings(4, &Priority::LOW, 0, false, type, false, CaskDiskCacheFormat::CLIENT_COMPRESSED,
                               "pack4");
}

TEST(CaskLocalModeLoader, ReadsTheIndexAndServesEveryGroupInTheMemoryCacheForm) {
    const cachegen::CaskBuiltArchive built = cachegen::BuildCaskArchive(ThreeGroups());
    PackFile file(cachegen::EncodeCaskPackFile(built));
    const CaskArchiveSettings settings = Settings();
    // The loader gets the settings by address, so they are declared before it and outlive it. The
    // two flags are HTTP served and index only, and with both off the groups are read as well.
    CaskLocalModeLoader loader(&settings, Filename(file.Path()), false, false);

    ASSERT_TRUE(loader.IsLoaded());
    const CaskIndex& index = loader.GetIndex();
    // CRC and digest are taken over the index container as it lies in the pack, not over the
    // unpacked index.
    EXPECT_EQ(index.GetCRC(), CRC32(built.indexContainer.data(), built.indexContainer.size()));
    EXPECT_EQ(index.GetDigest(), cachegen::WhirlpoolOf(built.indexContainer));
    EXPECT_EQ(index.GetGroupList(), (std::vector<uint32_t>{0, 2, 5}));

    // A group of one file is served as the bare file, with no version byte or offsets in front.
    EXPECT_EQ(Of(loader.GetGroupData(0)), Text("solo file"));
    EXPECT_EQ(Of(loader.GetGroupData(5)), Bytes(300, 0x42));
    // Two files: version 1, three offsets from 13, then the files.
    const Bytes stored = Of(loader.GetGroupData(2));
    EXPECT_EQ(stored, cachegen::StoredGroupLayout({Text("first"), Text("second!")}));
    ASSERT_GE(stored.size(), 5u);
    EXPECT_EQ(stored[0], 1);
    // Byte 4 is the low byte of the first offset. One version byte and three offsets of four bytes
    // make 1 + 3 * 4 = 13, where the first file starts. With files of 5 and 7 bytes the other
    // offsets are 18 and 25.
    EXPECT_EQ(stored[4], 13);
    EXPECT_EQ(Of(loader.GetGroupData(1)), Bytes());  // not listed
    EXPECT_EQ(Of(loader.GetGroupData(99)), Bytes());

    // The unpacked length counts the chunked form of the two-file group.
    EXPECT_EQ(loader.GetUncompressedLength(), built.unpackedTotal);
    // The loader also hands out the container as it was packed, next to the unpacked form. This is
    // read before ClearGroupData, after which the unpacked group is gone.
    const Packet container = loader.GetGroupDataCompressed(2);
    EXPECT_EQ(Bytes(container.GetDataPtr(), container.GetDataPtr() + container.GetSize()), built.containers.at(2));
    loader.ClearGroupData(2);
    EXPECT_EQ(Of(loader.GetGroupData(2)), Bytes());
}

TEST(CaskLocalModeLoader, IndexOnlyAndHTTPServedArchivesHoldNoGroups) {
    const cachegen::CaskBuiltArchive built = cachegen::BuildCaskArchive(ThreeGroups());
    // The pack holds the index alone: reading groups would run off its end.
    PackFile file(built.indexContainer);
    const CaskArchiveSettings settings = Settings();
    // Either flag alone is enough to stop after the index. The index still lists three groups, but
    // none is held and the unpacked length stays 0.
    for (const auto& [httpServed, indexOnly] : {std::pair{true, false}, std::pair{false, true}}) {
        CaskLocalModeLoader loader(&settings, Filename(file.Path()), httpServed, indexOnly);
        EXPECT_TRUE(loader.IsLoaded());
        EXPECT_EQ(loader.GetIndex().GetGroupCount(), 3u);
        EXPECT_EQ(loader.GetUncompressedLength(), 0u);
        EXPECT_EQ(Of(loader.GetGroupData(0)), Bytes());
    }
}

TEST(CaskLocalModeLoader, SingleFileGroupsByEncodeType) {
    cachegen::CaskFixtureArchive source;
    cachegen::CaskFixtureGroup g;
    g.compression = Compression::GZIP;
    g.files = {Text("texture bytes")};
    source.groups = {g};
    const Bytes pack = cachegen::EncodeCaskPackFile(cachegen::BuildCaskArchive(source));
    // All rows load the same pack, so a different result can come from the encode type alone.
    const struct {
        const EncodeType* type;
        Bytes expected;
    } cases[] = {
        {&EncodeType::NONE, Text("texture bytes")},
        {&EncodeType::DXT, Text("texture bytes")},
        {&EncodeType::ETC, Text("texture bytes")},
        {&EncodeType::PNG, Bytes()},  // single PNGs are not served from packs
    };
    for (const auto& c : cases) {
        const CaskArchiveSettings settings = Settings(c.type);
        // This constructor reads from memory, so it has no flag for HTTP serving, just the one for
        // index only.
        CaskLocalModeLoader loader(&settings, pack.data(), pack.size(), false);
        EXPECT_EQ(Of(loader.GetGroupData(0)), c.expected) << c.type->name;
    }
}

TEST(CaskLocalModeLoader, AShortOrMissingFileIsReportedAndServesWhatWasRead) {
    const Bytes pack = cachegen::EncodeCaskPackFile(cachegen::BuildCaskArchive(ThreeGroups()));
    const CaskArchiveSettings settings = Settings();
    // The three missing bytes belong to group 5, the last in the pack. The index and group 0 are
    // whole, so group 0 is served although IsLoaded is false.
    const Bytes cut(pack.begin(), pack.end() - 3);
    CaskLocalModeLoader shortLoader(&settings, cut.data(), cut.size(), false);
    EXPECT_FALSE(shortLoader.IsLoaded());
    EXPECT_EQ(Of(shortLoader.GetGroupData(0)), Text("solo file"));
    EXPECT_EQ(Of(shortLoader.GetGroupData(5)), Bytes());

    CaskLocalModeLoader missing(&settings, Filename("/nonexistent/pack4"), false, false);
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_FALSE(missing.GetIndex().IsValid());

    // Three bytes are fewer than the five that come before the data of even an uncompressed
    // container, so not even the size of the index can be read.
    const Bytes headerOnly(pack.begin(), pack.begin() + 3);
    CaskLocalModeLoader tiny(&settings, headerOnly.data(), headerOnly.size(), false);
    EXPECT_FALSE(tiny.IsLoaded());
}

TEST(CaskLocalModeLoader, SectionsAreWholeContainersAndAShortOneLeavesTheOffset) {
    const Bytes plain = cachegen::EncodeContainer(Compression::NONE, Text("abc"));
    const Bytes packed = cachegen::EncodeContainer(Compression::GZIP, Text("abcdef"));
    Bytes both = plain;
    both.insert(both.end(), packed.begin(), packed.end());
    uint64_t offset = 0;
    Packet section;
    ASSERT_TRUE(CaskLocalModeLoader::ReadSection(both.data(), both.size(), offset, section));
    // An uncompressed container has 5 bytes before its data, so "abc" gives 8. The offset moves by
    // the same 8, and the next call starts at the second container.
    EXPECT_EQ(section.GetSize(), 5u + 3u);
    ASSERT_TRUE(CaskLocalModeLoader::ReadSection(both.data(), both.size(), offset, section));
    EXPECT_EQ(section.GetSize(), packed.size());  // 9 + length for a compressed one
    EXPECT_EQ(offset, both.size());
    uint64_t at = plain.size();
    // One byte is missing from the second container. The call fails and leaves the offset at the
    // start of that section, so a caller can tell how far the whole sections reach.
    EXPECT_FALSE(CaskLocalModeLoader::ReadSection(both.data(), both.size() - 1, at, section));
    EXPECT_EQ(at, plain.size());
}

// The local form of the resource provider over pack files in two folders.
class CaskResourceProviderLocalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cache folder is a setting of the whole process, so the old value is kept here and
        // put back in TearDown. Tests that run later would otherwise use this fixture's temporary
        // folder.
        m_previous = SystemPaths::GetCacheFolder();
        SystemPaths::SetCacheFolder(Filename(cache.Path()));
        ::mkdir((packs / "a").c_str(), 0755);
        ::mkdir((packs / "b").c_str(), 0755);
        built = cachegen::BuildCaskArchive(ThreeGroups());
        // The pack goes into the second folder alone, so a search has to pass over the first one.
        // Archive 6 gets settings below but no pack in either folder.
        Write(packs / "b/pack4", cachegen::EncodeCaskPackFile(built));
        set.Add(*new CaskArchiveSettings(4, &Priority::LOW, 0, false, &EncodeType::NONE, false,
                                         CaskDiskCacheFormat::CLIENT_COMPRESSED, "pack4"));
        set.Add(*new CaskArchiveSettings(6, &Priority::LOW, 0, false, &EncodeType::NONE, false,
                                         CaskDiskCacheFormat::CLIENT_COMPRESSED, "pack6"));
    }
    void TearDown() override { SystemPaths::SetCacheFolder(m_previous); }
    // A function of its own that returns void, as ASSERT_NE needs.
    static void Write(const std::string& path, const Bytes& bytes) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    Bytes File(CaskResourceProvider& provider, uint32_t group, uint32_t file) {
        shared_ptr<Packet> out;
        // A file need not be ready on the first call, so Service runs before each of up to three
        // tries. If none succeeds the result is empty, which differs from all the contents the
        // tests expect.
        for (int i = 0; i < 3; ++i) {
            provider.Service();
            if (provider.GetFile(out, *set.GetByArchiveID(4), group, file, &Priority::HIGH, true, false, false) ==
                &DataStatus::READY) {
                return Of(out);
            }
        }
        return {};
    }

    test::TempFolder cache;
    test::TempFolder packs;
    Filename m_previous;
    cachegen::CaskBuiltArchive built;
    CaskArchiveSetSettings set;
};

TEST_F(CaskResourceProviderLocalTest, ServesArchivesFromTheFirstFolderThatHoldsThem) {
    // The missing pack is reported while the provider is being constructed, so the capture has to
    // be there first.
    test::LogCapture log;
    CaskResourceProvider provider({packs / "a", packs / "b"}, nullptr, set, nullptr, nullptr, nullptr, "local", false);
    EXPECT_TRUE(provider.IsLocalMode());
    EXPECT_TRUE(log.Contains("Specified archive doesn't exist in any of the provided pack directories: pack6"));
    ASSERT_NE(provider.GetLocalLoader(4), nullptr);
    EXPECT_EQ(provider.GetLocalLoader(6), nullptr);

    const CaskMasterIndex* master = nullptr;
    ASSERT_EQ(provider.GetMasterIndex(&master), &DataStatus::READY);
    const CaskMasterIndexArchiveData* entry = master->GetArchiveData(4);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(uint32_t(entry->indexCrc), CRC32(built.indexContainer.data(), built.indexContainer.size()));
    // The limit is one past the highest group id, 5 + 1 = 6, although just three groups are
    // listed.
    EXPECT_EQ(entry->groupIdLimit, 6u);
    EXPECT_EQ(entry->totalSize, uint32_t(built.unpackedTotal));
    EXPECT_EQ(provider.IndexReady(*set.GetByArchiveID(4)), &DataStatus::READY);

    EXPECT_EQ(File(provider, 0, 0), Text("solo file"));
    EXPECT_EQ(File(provider, 2, 1), Text("second!"));
    EXPECT_EQ(File(provider, 5, 0), Bytes(300, 0x42));
    shared_ptr<Packet> out;
    // Group 1 is a gap in the index, so the answer is MISSING at once, without the retries that
    // File makes.
    EXPECT_EQ(provider.GetFile(out, *set.GetByArchiveID(4), 1, 0, &Priority::HIGH, true, false, false),
              &DataStatus::MISSING);
}

TEST_F(CaskResourceProviderLocalTest, ASignedLocalMasterIndexIsCheckedWithThePublicKey) {
    const cachegen::CaskSigningKey& k = cachegen::FixtureSigningKey();
    // The provider takes the three key numbers by address, so they are declared before it and live
    // longer. The private exponent is for signing the master index made from the packs, and the
    // public one for checking it.
    const math::BigInteger privateExponent(k.privateExponent.data(), k.privateExponent.size());
    const math::BigInteger publicExponent(k.publicExponent.data(), k.publicExponent.size());
    const math::BigInteger modulus(k.modulus.data(), k.modulus.size());
    CaskResourceProvider provider({packs / "b"}, nullptr, set, &privateExponent, &publicExponent, &modulus, "local",
                                  true);
    const CaskMasterIndex* master = nullptr;
    ASSERT_EQ(provider.GetMasterIndex(&master), &DataStatus::READY);
    EXPECT_EQ(provider.IndexReady(*set.GetByArchiveID(4)), &DataStatus::READY);
    // Index only: the groups are listed but not held.
    EXPECT_EQ(provider.GetLocalLoader(4)->GetUncompressedLength(), 0u);
}

// A "png mipped" group of one image with one 2 x 2 level.
Bytes MippedPicture() {
    RGBAImage image;
    EXPECT_TRUE(image.Create(2, 2));
    // Rising values give neighbouring bytes different contents, so swapped or shifted pixels would
    // show in the decoded picture.
    for (size_t i = 0; i < image.GetByteSize(); ++i) image.GetColourData()[i] = uint8_t(40 + i);
    Packet png;
    EXPECT_TRUE(PNGEncoder::EncodeToPacket(png, image));
    // GetPos gives the length here because the encoder leaves the position at the end of the PNG
    // it wrote.
    return cachegen::EncodeMippedPngGroup({{Bytes(png.GetDataPtr(), png.GetDataPtr() + png.GetPos())}});
}

// One row of a disk cache file, read outside the cache.
struct Row {
    bool found = false;
    Bytes data;
    int64_t version = 0;
    int64_t crc = 0;
};

// Group -1 stands for the archive's index, kept under key 1 of a table of its own; other numbers
// are keys of the group table. If the file or row is missing, found stays false.
Row ReadRow(const std::string& path, int32_t group) {
    Row row;
    sqlite3* db = nullptr;
    // Opened read-only, so a missing file is an error and is not created by the check itself.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        const std::string sql = group == -1 ? "SELECT DATA,VERSION,CRC FROM cache_index WHERE KEY = 1"
                                            : "SELECT DATA,VERSION,CRC FROM cache WHERE KEY = " + std::to_string(group);
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
            row.found = true;
            const auto* blob = static_cast<const uint8_t*>(sqlite3_column_blob(s, 0));
            // The blob belongs to the statement and is gone once that is finalized, so it is
            // copied out first.
            row.data.assign(blob, blob + sqlite3_column_bytes(s, 0));
            row.version = sqlite3_column_int64(s, 1);
            row.crc = sqlite3_column_int64(s, 2);
        }
        sqlite3_finalize(s);
    }
    // Comes after the finalize, since a connection with an open statement refuses to close. It is
    // also needed when opening failed, because SQLite may still have made a handle.
    sqlite3_close(db);
    return row;
}

TEST_F(CaskResourceProviderLocalTest, GroupsOfAPackFileAreStoredOnDiskInTheArchivesDiskFormat) {
    // Held by a plain pointer so that the test can destroy it at a chosen moment, before the
    // database files are read.
    auto* provider = new CaskResourceProvider({packs / "b"}, nullptr, set, nullptr, nullptr, nullptr, "local", false);
    ASSERT_TRUE(provider->IsDiskCacheReady());
    const CaskLocalModeLoader* loader = provider->GetLocalLoader(4);
    ASSERT_NE(loader, nullptr);
    const CaskIndex index = loader->GetIndex();  // outlives the provider
    const CaskArchiveSettings& clientCompressed = *set.GetByArchiveID(4);
    // Archive 6 keeps what the server sends; the pack's groups stand in.
    const CaskArchiveSettings serverCompressed(6, &Priority::LOW, 0, false, &EncodeType::NONE, false,
                                               CaskDiskCacheFormat::SERVER_COMPRESSED, "pack6");
    // And mipped pictures, decoded before they are stored.
    const CaskArchiveSettings pictures(6, &Priority::LOW, 0, false, &EncodeType::PNG_MIPPED, false,
                                       CaskDiskCacheFormat::CLIENT_COMPRESSED, "pack6");
    const Bytes mipped = MippedPicture();
    // The expected picture data comes from running the same decoder on the unpacked group, so the
    // stored row must hold decoded images and not the PNG bytes.
    Packet decoded(mipped.data(), mipped.size());
    ASSERT_TRUE(CaskCompression::DecodePNG(decoded));
    struct Case {
        const CaskArchiveSettings* settings;
        uint32_t id;
        int32_t group;
        Bytes container;
        Bytes stored;      // what the row's blob unpacks to
        int64_t crc;       // the row's CRC column
        bool rawBlob;      // the blob is the container itself
    };
    const int64_t i32 = 1ll << 32;
    // The CRC column holds a signed 32-bit value, so the unsigned sum is folded into that range.
    // 0x7FFFFFFF + 1 becomes -2147483648, and 0xFFFFFFFF + 1 becomes 0.
    auto wrap = [&](int64_t v) { return v >= i32 / 2 ? v - i32 : v; };
    // The stored CRC is the real one plus 1 for client compressed archives and plus 2 for server
    // compressed ones, so the same group has a different number in each format. The rows for
    // archive 6 borrow the index and containers of archive 4.
    const Case cases[] = {
        {&clientCompressed, 4, -1, built.indexContainer, built.index, wrap(int64_t(index.GetCRC()) + 1), false},
        {&clientCompressed, 4, 0, built.containers[0], built.unpacked[0], index.GetGroupCRC(0) + 1, false},
        {&clientCompressed, 4, 2, built.containers[2], built.unpacked[2], index.GetGroupCRC(2) + 1, false},
        {&serverCompressed, 6, 5, built.containers[5], built.unpacked[5], index.GetGroupCRC(5) + 2, true},
        {&pictures, 6, 0, cachegen::EncodeContainer(Compression::GZIP, mipped),
         Bytes(decoded.GetDataPtr(), decoded.GetDataPtr() + decoded.GetSize()), index.GetGroupCRC(0) + 1, false},
    };
    for (const Case& c : cases) {
        const Packet data(c.container.data(), c.container.size());
        // The group comes before the archive id in this call, the other way round from CheckGroup
        // below.
        EXPECT_TRUE(provider->SaveLocalArchiveAssetToDisk(*c.settings, index, data, c.group, c.id)) << c.group;
    }
    // A container that does not unpack is not stored.
    Bytes damaged = built.containers[5];
    // Half a container cannot be unpacked. The save must return false at once, and the last line
    // of the test checks that it left no row.
    damaged.resize(damaged.size() / 2);
    {
        test::LogCapture log;
        EXPECT_FALSE(provider->SaveLocalArchiveAssetToDisk(clientCompressed, index,
                                                           Packet(damaged.data(), damaged.size()), 5, 4));
        EXPECT_TRUE(log.Contains("Failed to decompress group from local loader: archive=4, group=5"));
    }
    // A save that returned true may still be on its way to disk, so each row is waited for before
    // the provider is deleted.
    for (const Case& c : cases) {
        ASSERT_TRUE(test::WaitFor([&] {
            return provider->GetDiskCache()->CheckGroup(c.id, c.group) == CaskDiskCacheFileStatus::STATE_PRESENT;
        })) << c.group;
    }
    // Destroys the provider together with its cache before a second connection opens the same
    // files.
    delete provider;

    for (const Case& c : cases) {
        // The "local" folder is the name given to the provider, placed under the cache folder set
        // in SetUp, and each archive has a file of its own.
        const Row row = ReadRow(cache / ("local/cask-" + std::to_string(c.id) + ".tcache"), c.group);
        ASSERT_TRUE(row.found) << c.group;
        EXPECT_EQ(row.crc, c.crc) << c.group;
        // The index row carries the version of the whole index, cast to a signed 32-bit number,
        // while a group row carries that group's version.
        EXPECT_EQ(row.version, c.group == -1 ? int64_t(int32_t(index.GetVersion())) : index.GetGroupVersion(uint32_t(c.group)))
            << c.group;
        // In the server compressed format the container is stored byte for byte. For the other
        // rows just the unpacked contents are compared, as the cache packs them itself.
        if (c.rawBlob) {
            EXPECT_EQ(row.data, c.container) << c.group;
        }
        Packet unpacked;
        ASSERT_TRUE(CaskDiskCache::UnpackBlob(row.data.data(), int(row.data.size()),
                                              c.settings->GetDiskEncodeType(), &index, int32_t(c.id), c.group,
                                              unpacked))
            << c.group;
        EXPECT_EQ(Bytes(unpacked.GetDataPtr(), unpacked.GetDataPtr() + unpacked.GetSize()), c.stored) << c.group;
    }
    // Archive 4 never got a good group 5, so no row may exist. The group 5 stored above went to
    // archive 6, which is a different file.
    EXPECT_FALSE(ReadRow(cache / "local/cask-4.tcache", 5).found);
}

}  // namespace
}  // namespace tvk
