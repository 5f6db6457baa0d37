#include "quellmark/torvik3/cask/buffered_random_access_file.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "file_test_folder.h"

namespace {

using tvk::quellmark::torvik3::BufferedRandomAccessFile;

// Reads and writes of every size around the page and window edges, checked
// against a plain model of the file and, after each flush, against the file
// as another handle sees it.
TEST(BufferedRandomAccessFile, MatchesAPlainFileInBothModes) {
    struct Mode {
        uint32_t pageSize, maxPages;
    };
    for (const Mode m : {Mode{16, 4}, Mode{520, 3}, Mode{64, 0}, Mode{1, 5}}) {
        tvk::test::TempFolder dir;
        const std::string path = dir / "f";
        BufferedRandomAccessFile file;
        ASSERT_FALSE(file.Open(tvk::Filename(path), tvk::File::DEFAULT_OPEN_MODE, m.pageSize, m.maxPages).IsError());
        std::vector<uint8_t> model;
        std::mt19937 random(m.pageSize * 31 + m.maxPages);
        for (int step = 0; step < 400; ++step) {
            const uint64_t position = random() % 300;
            const uint64_t length = 1 + random() % 90;
            if (random() % 2) {
                std::vector<uint8_t> bytes(length);
                for (auto& b : bytes) b = uint8_t(random());
                ASSERT_TRUE(file.Write(bytes.data(), length, position));
                if (model.size() < position + length) model.resize(position + length, 0);
                std::copy(bytes.begin(), bytes.end(), model.begin() + long(position));
            } else {
                std::vector<uint8_t> got(length);
                const bool inside = position + length <= model.size();
                EXPECT_EQ(file.Read(got.data(), length, position), inside) << step;
                if (inside) {
                    EXPECT_EQ(got, std::vector<uint8_t>(model.begin() + long(position),
                                                        model.begin() + long(position + length)))
                        << "page " << m.pageSize << " step " << step;
                }
            }
            if (step % 50 == 49) {
                file.FlushToDisk();
                const std::string onDisk = tvk::test::ReadText(path);
                EXPECT_EQ(std::vector<uint8_t>(onDisk.begin(), onDisk.end()), model) << step;
            }
        }
    }
}

// A paged window is sized at its opening but not cleared: a handle opened
// again over another file must serve that file's bytes, never what the
// window held before, nor anything past the new file's end.
TEST(BufferedRandomAccessFile, AReopenedWindowServesOnlyTheNewFilesBytes) {
    tvk::test::TempFolder dir;
    const std::string first = dir / "first";
    const std::string second = dir / "second";
    {
        BufferedRandomAccessFile writer;
        ASSERT_FALSE(writer.Open(tvk::Filename(first), tvk::File::DEFAULT_OPEN_MODE, 16, 4).IsError());
        const std::vector<uint8_t> ones(64, 1);
        ASSERT_TRUE(writer.Write(ones.data(), ones.size(), 0));
        writer.Close();
        ASSERT_FALSE(writer.Open(tvk::Filename(second), tvk::File::DEFAULT_OPEN_MODE, 16, 4).IsError());
        const std::vector<uint8_t> twos(20, 2);
        ASSERT_TRUE(writer.Write(twos.data(), twos.size(), 0));
        writer.Close();
    }
    BufferedRandomAccessFile file;
    ASSERT_FALSE(file.Open(tvk::Filename(first), tvk::File::READONLY_OPEN_MODE, 16, 4).IsError());
    std::vector<uint8_t> got(64);
    ASSERT_TRUE(file.Read(got.data(), got.size(), 0));
    EXPECT_EQ(got, std::vector<uint8_t>(64, 1));
    ASSERT_FALSE(file.Open(tvk::Filename(second), tvk::File::READONLY_OPEN_MODE, 16, 4).IsError());
    got.assign(20, 0);
    ASSERT_TRUE(file.Read(got.data(), got.size(), 0));
    EXPECT_EQ(got, std::vector<uint8_t>(20, 2));
    got.assign(8, 0);
    EXPECT_FALSE(file.Read(got.data(), got.size(), 18)) << "past the new file's end";
    EXPECT_FALSE(file.Read(got.data(), got.size(), 40)) << "where the old window held bytes";
}

// An unpaged file holds the whole file: a read far past its end fails at
// once (it grew the buffer to where it asked first), and what the file and
// the unwritten window hold stays readable.
TEST(BufferedRandomAccessFile, AnUnpagedReadPastTheEndFailsAndKeepsTheWindow) {
    tvk::test::TempFolder dir;
    const std::string path = dir / "index";
    BufferedRandomAccessFile file;
    ASSERT_FALSE(file.Open(tvk::Filename(path), tvk::File::DEFAULT_OPEN_MODE, 6144, 0).IsError());
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(file.Write(bytes, 6, 0));
    file.FlushToDisk();
    ASSERT_TRUE(file.Write(bytes, 6, 6));  // held by the window only
    uint8_t got[12] = {};
    EXPECT_FALSE(file.Read(got, 6, uint64_t(1) << 40));
    EXPECT_FALSE(file.Read(got, 6, 10)) << "runs past what the window holds";
    ASSERT_TRUE(file.Read(got, 12, 0));
    EXPECT_EQ(std::vector<uint8_t>(got, got + 12), std::vector<uint8_t>({1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}));
}

TEST(BufferedRandomAccessFile, MissingFileIsCreatedAndReadOnlyHandleSeesFlushedBytes) {
    tvk::test::TempFolder dir;
    const std::string path = dir / "new";
    BufferedRandomAccessFile writer, reader;
    ASSERT_FALSE(writer.Open(tvk::Filename(path), tvk::File::DEFAULT_OPEN_MODE, 8, 2).IsError());
    EXPECT_EQ(writer.GetSize(), 0);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    ASSERT_TRUE(writer.Write(bytes, 4, 0));
    ASSERT_FALSE(reader.Open(tvk::Filename(path), tvk::File::READONLY_OPEN_MODE, 8, 2).IsError());
    uint8_t got[4] = {};
    EXPECT_FALSE(reader.Read(got, 4, 0));  // not written back yet
    writer.FlushToDisk();
    reader.InvalidateBuffers();
    ASSERT_TRUE(reader.Read(got, 4, 0));
    EXPECT_EQ(got[3], 4);
    BufferedRandomAccessFile none;
    EXPECT_TRUE(none.Open(tvk::Filename(dir / "no/such/folder/f"), tvk::File::DEFAULT_OPEN_MODE, 8, 2).IsError());
}

}  // namespace
