/*
 * Builds small archive files in a temporary folder and checks that a CaskLocalLoader opens them
 * and gives their groups back. MakeArchive returns the file image together with each group's
 * stored container, so a test works out the expected offsets and sizes from the same data it
 * wrote. A test first puts the file on disk with Write, then hands the loader its name table, and
 * only then opens the archive, since opening reads the index. The failing cases are a file cut
 * short, an absent file and a group number outside the index.
 */
#include "quellmark/torvik3/cask/cask_local_loader.h"

#include <gtest/gtest.h>

#include "cachegen/group_encoder.h"
#include "cachegen/index_encoder.h"
#include "file_test_folder.h"
#include "log_capture.h"

namespace tvk::quellmark::torvik3 {
namespace {

using cachegen::Bytes;

// One archive file: the index container, then the groups' containers back
// to back in ascending id order.
struct ArchiveFile {
    Bytes bytes;
    std::map<int, Bytes> groups;  // id -> stored container
};

// Works in two passes because the index holds the CRC of each container, so every container has to
// be encoded before the index can be. The map iterates in ascending id order both times, which
// keeps the index and the appended containers in step.
ArchiveFile MakeArchive(const std::map<int, Bytes>& files) {
    ArchiveFile out;
    cachegen::IndexLayout layout;
    for (const auto& [id, data] : files) {
        // Odd ids are gzipped and even ones stored plain, so ids 0 and 1 together exercise both
        // forms. An even id also keeps its container at least as long as its data.
        Bytes container = cachegen::EncodeContainer(id % 2 ? cachegen::Compression::GZIP : cachegen::Compression::NONE,
                                                    data);
        cachegen::IndexGroup group;
        group.id = id;
        // The checksum covers the stored container, compression header included, not the unpacked
        // data.
        group.crc = cachegen::Crc32(container);
        layout.groups.push_back(group);
        out.groups[id] = std::move(container);
    }
    out.bytes = cachegen::EncodeContainer(cachegen::Compression::GZIP, cachegen::EncodeIndex(layout));
    for (const auto& [id, container] : out.groups) out.bytes.insert(out.bytes.end(), container.begin(), container.end());
    return out;
}

// Returns void because a fatal gtest assertion can only be used in such a function. A failure
// leaves this helper alone; the calling test carries on.
void Write(const std::string& path, const Bytes& bytes) {
    ASSERT_TRUE(test::WriteText(path, std::string(bytes.begin(), bytes.end())));
}

// Byte i is seed + 7 * i, cut to eight bits: Made(40, 1) starts 1, 8, 15. The values repeat only
// after 256 bytes, so data shifted by less than that compares unequal.
Bytes Made(size_t size, uint8_t seed) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) b[i] = uint8_t(seed + i * 7);
    return b;
}

class CaskLocalLoaderTest : public ::testing::Test {
protected:
    // The table is indexed by archive id and null where no file is named, so an archive's place in
    // it is what ties id 3 to three.pack.
    void Init(const Filename& base) {
        const char* names[CaskArchiveId::ID_LIMIT] = {};
        names[3] = "three.pack";
        names[4] = "four.pack";
        names[21] = "optional.pack";
        ASSERT_FALSE(m_loader.Initialize(names, CaskArchiveId::ID_LIMIT, base).IsError());
    }
    // Any status but ready comes back as an empty result, so the tests give their groups at least
    // one byte to tell the two apart. Copying starts at the packet's read position, not at its
    // first byte.
    Bytes Read(Cask& cask, int group) {
        CaskPacketPtr packet;
        if (cask.GetFile(packet, group, 0) != StatusReady() || !packet) return {};
        return Bytes(packet->GetDataPtr() + packet->GetPos(), packet->GetDataPtr() + packet->GetSize());
    }

    // Declared before the loader and so destroyed after it: the folder is still there while the
    // loader goes away.
    test::TempFolder m_dir;
    CaskLocalLoader m_loader;
};

TEST_F(CaskLocalLoaderTest, GroupsFollowTheIndexBackToBack) {
    // Groups 0 and 2 listed, 1 not; group 2 is longer than one page.
    const ArchiveFile file = MakeArchive({{0, Made(40, 1)}, {2, Made(9000, 2)}});
    Write(m_dir / "three.pack", file.bytes);
    Init(m_dir.Path());
    Error error;
    shared_ptr<Cask>& cask = m_loader.OpenCask(3, false, false, false, false, &error);
    ASSERT_TRUE(cask);
    EXPECT_FALSE(error.IsError());
    ASSERT_TRUE(cask->GetIndexIsReady());  // read at once, no tick needed
    // LoadGroupDataFromFile and the spans belong to the local archive type, so the tests cast down
    // to it. The cast is unchecked and relies on this loader having made the object.
    auto& local = static_cast<CaskLocalLoader::CaskLocal&>(*cask);
    const auto& spans = local.GetGroupSpans();
    // One span for each id from 0 to the highest listed, so ids 0 and 2 give three; the unlisted
    // id 1 keeps offset and size 0.
    ASSERT_EQ(spans.size(), 3u);
    // The index comes first in the file, so its size is what is left once both group containers
    // are taken off, and group 0 has to start there.
    const uint32_t indexSize = uint32_t(file.bytes.size() - file.groups.at(0).size() - file.groups.at(2).size());
    EXPECT_EQ(spans[0].m_offset, indexSize);
    EXPECT_EQ(spans[0].m_size, file.groups.at(0).size());
    EXPECT_EQ(spans[1].m_offset, 0u);
    EXPECT_EQ(spans[1].m_size, 0u);
    EXPECT_EQ(spans[2].m_offset, indexSize + file.groups.at(0).size());
    EXPECT_EQ(spans[2].m_size, file.groups.at(2).size());
    EXPECT_GT(spans[2].m_size, CaskLocalLoader::PAGE_SIZE);
    // Counts listed groups, not spans: two here although there are three spans. Archive 30 was not
    // opened and counts as zero.
    EXPECT_EQ(m_loader.GetGroupCountInCache(3), 2);
    EXPECT_EQ(m_loader.GetGroupCountInCache(30), 0);

    // Urgent fetches are answered synchronously, byte for byte.
    EXPECT_EQ(Read(*cask, 0), Made(40, 1));
    EXPECT_EQ(Read(*cask, 2), Made(9000, 2));
    EXPECT_TRUE(Read(*cask, 1).empty());
    EXPECT_TRUE(m_loader.MainLogic());
}

TEST_F(CaskLocalLoaderTest, AContainerOverAPageReadsBackWhole) {
    const ArchiveFile file = MakeArchive({{0, Made(5000, 9)}});
    Write(m_dir / "three.pack", file.bytes);
    Init(m_dir.Path());
    shared_ptr<Cask>& cask = m_loader.OpenCask(3, false, false, false, false, nullptr);
    ASSERT_TRUE(cask);
    auto& local = static_cast<CaskLocalLoader::CaskLocal&>(*cask);
    CaskPacket packet;
    ASSERT_FALSE(local.LoadGroupDataFromFile(packet, 0).IsError());
    // This call gives the container as stored, header included, so it is compared with the file's
    // bytes and not with Made(5000, 9).
    EXPECT_EQ(Bytes(packet.GetDataPtr(), packet.GetDataPtr() + packet.GetSize()), file.groups.at(0));
    EXPECT_EQ(local.LoadGroupDataFromFile(packet, 7).GetCode(), CaskLocalLoader::ERROR_INVALID_ARGUMENT);
}

TEST_F(CaskLocalLoaderTest, TruncatedFilesAndMissingFilesFailSoft) {
    const ArchiveFile file = MakeArchive({{0, Made(40, 1)}, {1, Made(300, 4)}});
    // The last 10 bytes belong to group 1's container. The index is still whole and the archive
    // opens, but group 1's span now ends 10 bytes past the end of the file.
    Bytes cut(file.bytes.begin(), file.bytes.end() - 10);
    Write(m_dir / "three.pack", cut);
    Init(m_dir.Path());
    test::LogCapture log;
    shared_ptr<Cask>& three = m_loader.OpenCask(3, false, false, false, false, nullptr);
    ASSERT_TRUE(three);
    auto& local = static_cast<CaskLocalLoader::CaskLocal&>(*three);
    EXPECT_EQ(local.LoadIndexDataFromFile().GetCode(), CaskLocalLoader::ERROR_PACK_FILE_READ);

    // A missing archive: an error and no archive; a missing optional one: a
    // warning and an empty archive.
    Error error;
    EXPECT_FALSE(m_loader.OpenCask(4, false, false, false, false, &error));
    EXPECT_TRUE(error.IsError());
    EXPECT_TRUE(log.Contains("Could not open " + std::string(m_dir / "four.pack")));
    shared_ptr<Cask>& optional = m_loader.OpenCask(21, false, false, false, true, nullptr);
    ASSERT_TRUE(optional);
    EXPECT_TRUE(log.Contains("Could not open optional CASK " + std::string(m_dir / "optional.pack")));
    EXPECT_EQ(m_loader.GetCask(21).get(), optional.get());
}

TEST_F(CaskLocalLoaderTest, WithoutABaseFolderTheNamesArePaths) {
    const ArchiveFile file = MakeArchive({{0, Made(12, 3)}});
    Write(m_dir / "three.pack", file.bytes);
    // Kept in a named string because the table below holds only a pointer into it.
    const std::string path = m_dir / "three.pack";
    const char* names[CaskArchiveId::ID_LIMIT] = {};
    names[3] = path.c_str();
    ASSERT_FALSE(m_loader.Initialize(names, CaskArchiveId::ID_LIMIT, Filename()).IsError());
    shared_ptr<Cask>& cask = m_loader.OpenCask(3, false, false, false, false, nullptr);
    ASSERT_TRUE(cask);
    EXPECT_EQ(Read(*cask, 0), Made(12, 3));
}

}  // namespace
}  // namespace tvk::quellmark::torvik3
