/*
 * Checks that a pack, which is an archive's index followed by its groups, is read by
 * CaskLocalModeLoader and served by a CaskResourceProvider in local mode. Fixture encoders build
 * the pack bytes, which reach the loader through a temporary file or straight from memory, and the
 * answers are compared with what went into the fixture. The provider tests put the same archive
 * into one of two folders and ask by archive, group and file.
 */
#include "cask/store/cask_local_mode_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "cachegen/cask_pack_encoder.h"
#include "cask/store/cask_resource_provider.h"
#include "file_test_folder.h"
#include "hal/paths/system_paths.h"
#include "log_capture.h"
#include "math/bigint/big_integer.h"
#include "tvl/string/crc32.h"

namespace tvk {
namespace {

using cachegen::Bytes;
using cachegen::Compression;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A null packet becomes empty bytes, so the tests compare with Bytes() to say that a group is not
// served.
Bytes Of(const shared_ptr<Packet>& p) {
    return p ? Bytes(p->GetDataPtr(), p->GetDataPtr() + p->GetSize()) : Bytes();
}

// The ids have gaps: 0, 2 and 5 are listed, so 1 lies inside the range and 99 beyond it. Group 2
// has two files and the others one, which covers both stored forms in one pack.
cachegen::CaskFixtureArchive ThreeGroups() {
    cachegen::CaskFixtureArchive a;
    a.flags = 2;
    cachegen::CaskFixtureGroup solo;
    solo.id = 0;
    solo.files = {Text("solo file")};
    cachegen::CaskFixtureGroup pair;
    pair.id = 2;
    pair.compression = Compression::GZIP;
    pair.fileIds = {0, 1};
    pair.files = {Text("first"), Text("second!")};
    cachegen::CaskFixtureGroup packed;
    packed.id = 5;
    packed.compression = Compression::BZIP2;
    packed.files = {Bytes(300, 0x42)};
    a.groups = {solo, pair, packed};
    return a;
}

// Holds the bytes in a temporary file until the destructor removes it, so it must outlive the
// loader's reading.
class PackFile {
public:
    explicit PackFile(const Bytes& bytes) {
        // mkstemp writes the chosen name over the X characters, so this must be a writable array,
        // and the path is copied only after the call.
        char name[] = "/tmp/cask_pack_XXXXXX";
        const int fd = mkstemp(name);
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

// The loader takes a pointer to the settings, so tests keep the result in a local declared ahead
// of the loader.
CaskArchiveSettings Settings(const EncodeType* type = &EncodeType::NONE) {
    return CaskArchiveSettings(4, &Priority::LOW, 0, false, type, false, CaskDiskCacheFormat::CLIENT_COMPRESSED,
                               "pack4");
}

TEST(CaskLocalModeLoader, ReadsTheIndexAndServesEveryGroupInTheMemoryCacheForm) {
    const cachegen::CaskBuiltArchive built = cachegen::BuildCaskArchive(ThreeGroups());
    PackFile file(cachegen::EncodeCaskPackFile(built));
    const CaskArchiveSettings settings = Settings();
    CaskLocalModeLoader loader(&settings, Filename(file.Path()), false, false);

    ASSERT_TRUE(loader.IsLoaded());
    const CaskIndex& index = loader.GetIndex();
    // CRC and digest cover the index container as stored, not the unpacked index.
    EXPECT_EQ(index.GetCRC(), CRC32(built.indexContainer.data(), built.indexContainer.size()));
    EXPECT_EQ(index.GetDigest(), cachegen::WhirlpoolOf(built.indexContainer));
    EXPECT_EQ(index.GetGroupList(), (std::vector<uint32_t>{0, 2, 5}));

    EXPECT_EQ(Of(loader.GetGroupData(0)), Text("solo file"));
    EXPECT_EQ(Of(loader.GetGroupData(5)), Bytes(300, 0x42));
    // Two files: version 1, three offsets from 13, then the files.
    const Bytes stored = Of(loader.GetGroupData(2));
    // The files are 5 and 7 bytes long, so the offsets are 13, 18 and 25, the last being the total
    // size.
    EXPECT_EQ(stored, cachegen::StoredGroupLayout({Text("first"), Text("second!")}));
    ASSERT_GE(stored.size(), 5u);
    EXPECT_EQ(stored[0], 1);
    // Offsets are big-endian and start at byte 1, so byte 4 is the low byte of the first one: 1 +
    // 3 * 4 = 13.
    EXPECT_EQ(stored[4], 13);
    EXPECT_EQ(Of(loader.GetGroupData(1)), Bytes());  // not listed
    EXPECT_EQ(Of(loader.GetGroupData(99)), Bytes());

    // The unpacked length counts the chunked form of the two-file group.
    EXPECT_EQ(loader.GetUncompressedLength(), built.unpackedTotal);
    // Group 2 was already unpacked above, and its container must still come back exactly as it was
    // built.
    const Packet container = loader.GetGroupDataCompressed(2);
    EXPECT_EQ(Bytes(container.GetDataPtr(), container.GetDataPtr() + container.GetSize()), built.containers.at(2));
    // Clearing drops the group: a later ask gives nothing, although the pack file still exists.
    loader.ClearGroupData(2);
    EXPECT_EQ(Of(loader.GetGroupData(2)), Bytes());
}

TEST(CaskLocalModeLoader, IndexOnlyAndHTTPServedArchivesHoldNoGroups) {
    const cachegen::CaskBuiltArchive built = cachegen::BuildCaskArchive(ThreeGroups());
    // The pack holds the index alone: reading groups would run off its end.
    PackFile file(built.indexContainer);
    const CaskArchiveSettings settings = Settings();
    // Either flag alone must stop the loader after the index. IsLoaded staying true shows that no
    // group read was tried, since a short read turns it false.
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
    // One pack is loaded under each encode type, so a different answer comes from the settings and
    // not from the bytes.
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
        CaskLocalModeLoader loader(&settings, pack.data(), pack.size(), false);
        EXPECT_EQ(Of(loader.GetGroupData(0)), c.expected) << c.type->name;
    }
}

TEST(CaskLocalModeLoader, AShortOrMissingFileIsReportedAndServesWhatWasRead) {
    const Bytes pack = cachegen::EncodeCaskPackFile(cachegen::BuildCaskArchive(ThreeGroups()));
    const CaskArchiveSettings settings = Settings();
    // Losing 3 bytes cuts into the last container, that of group 5, while group 0 ahead of it
    // stays whole.
    const Bytes cut(pack.begin(), pack.end() - 3);
    CaskLocalModeLoader shortLoader(&settings, cut.data(), cut.size(), false);
    EXPECT_FALSE(shortLoader.IsLoaded());
    EXPECT_EQ(Of(shortLoader.GetGroupData(0)), Text("solo file"));
    EXPECT_EQ(Of(shortLoader.GetGroupData(5)), Bytes());

    CaskLocalModeLoader missing(&settings, Filename("/nonexistent/pack4"), false, false);
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_FALSE(missing.GetIndex().IsValid());

    // Three bytes are fewer than the 5-byte header of an uncompressed container, so not even the
    // index can be read.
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
    // Five header bytes and the 3 of "abc". The offset moves from 0 to 8, where the next container
    // begins, so repeating the call walks through the data.
    EXPECT_EQ(section.GetSize(), 5u + 3u);
    ASSERT_TRUE(CaskLocalModeLoader::ReadSection(both.data(), both.size(), offset, section));
    EXPECT_EQ(section.GetSize(), packed.size());  // 9 + length for a compressed one
    EXPECT_EQ(offset, both.size());
    uint64_t at = plain.size();
    // With one byte missing, the container that starts at 8 ends past the given size. The call
    // fails and the offset stays 8.
    EXPECT_FALSE(CaskLocalModeLoader::ReadSection(both.data(), both.size() - 1, at, section));
    EXPECT_EQ(at, plain.size());
}

// The local form of the resource provider over pack files in two folders.
class CaskResourceProviderLocalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cache folder is shared by the whole process, so the old one is kept for TearDown;
        // otherwise later tests would run with this test's folder.
        m_previous = SystemPaths::GetCacheFolder();
        SystemPaths::SetCacheFolder(Filename(cache.Path()));
        ::mkdir((packs / "a").c_str(), 0755);
        ::mkdir((packs / "b").c_str(), 0755);
        built = cachegen::BuildCaskArchive(ThreeGroups());
        // Folder a stays empty, so pack4 is found only in the second folder, and pack6 is in
        // neither.
        Write(packs / "b/pack4", cachegen::EncodeCaskPackFile(built));
        set.Add(*new CaskArchiveSettings(4, &Priority::LOW, 0, false, &EncodeType::NONE, false,
                                         CaskDiskCacheFormat::CLIENT_COMPRESSED, "pack4"));
        set.Add(*new CaskArchiveSettings(6, &Priority::LOW, 0, false, &EncodeType::NONE, false,
                                         CaskDiskCacheFormat::CLIENT_COMPRESSED, "pack6"));
    }
    void TearDown() override { SystemPaths::SetCacheFolder(m_previous); }
    // Returns void because ASSERT_NE needs a plain return. A failed open ends Write alone, not its
    // caller.
    static void Write(const std::string& path, const Bytes& bytes) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // Asks for a file of archive 4 up to three times, running Service before each ask so that
    // pending work can move on. Gives the first READY answer, or empty bytes when there is none.
    Bytes File(CaskResourceProvider& provider, uint32_t group, uint32_t file) {
        shared_ptr<Packet> out;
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
    // The capture must start before the provider is built, because the message about pack6 is
    // checked right after construction.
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
    // Neither folder holds a master index, so the entry has to come from the loaded pack. Its
    // group limit is one above the highest id: 5 + 1 = 6.
    EXPECT_EQ(uint32_t(entry->indexCrc), CRC32(built.indexContainer.data(), built.indexContainer.size()));
    EXPECT_EQ(entry->groupIdLimit, 6u);
    EXPECT_EQ(entry->totalSize, uint32_t(built.unpackedTotal));
    EXPECT_EQ(provider.IndexReady(*set.GetByArchiveID(4)), &DataStatus::READY);

    EXPECT_EQ(File(provider, 0, 0), Text("solo file"));
    EXPECT_EQ(File(provider, 2, 1), Text("second!"));
    EXPECT_EQ(File(provider, 5, 0), Bytes(300, 0x42));
    shared_ptr<Packet> out;
    // Group 1 is below the limit of 6 but not listed, so the answer is MISSING.
    EXPECT_EQ(provider.GetFile(out, *set.GetByArchiveID(4), 1, 0, &Priority::HIGH, true, false, false),
              &DataStatus::MISSING);
}

TEST_F(CaskResourceProviderLocalTest, ASignedLocalMasterIndexIsCheckedWithThePublicKey) {
    const cachegen::CaskSigningKey& k = cachegen::FixtureSigningKey();
    // The provider gets pointers to these three numbers, so they are declared before it and
    // outlive it. They come from one fixture key, as a signature made with the private exponent
    // only checks against its own public exponent and modulus.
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

}  // namespace
}  // namespace tvk
