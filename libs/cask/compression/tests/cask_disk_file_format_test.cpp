/*
 * Checks the step from a chunked group to the stored form and the reading of single files from it.
 * The stored form is a version byte, one big-endian offset per file plus a closing one, then the
 * file bytes, so file k lies between offsets k and k + 1. Groups are built with ChunkGroupFiles,
 * and some are then damaged in place to see them refused.
 */
#include "cask/compression/cask_disk_file_format.h"

#include <gtest/gtest.h>

#include "bytepacking/detail/byte_order.h"
#include "cachegen/group_encoder.h"
#include "log_capture.h"

namespace {

using tvk::CaskDiskFileFormat;
using tvk::Packet;
using tvk::PacketBytes;
using namespace tvk::cachegen;

// Offset k starts at byte 1 + 4k, past the version byte; for three files k may be 0 to 3.
uint32_t Offset(const PacketBytes& stored, int k) {
    return tvk::bytepacking::detail::LoadBE<uint32_t>(stored.data() + 1 + 4 * k);
}

Bytes FileOf(const PacketBytes& stored, uint32_t k) {
    Packet out;
    EXPECT_TRUE(CaskDiskFileFormat::GetGroupFileData(out, stored, k));
    return Bytes(out.GetDataPtr(), out.GetDataPtr() + out.GetSize());
}

TEST(CaskDiskFileFormat, DechunkThreeFilesInOneChunk) {
    const std::vector<Bytes> files = {{1, 2, 3}, {}, {4, 5, 6, 7, 8}};
    const Bytes chunked = ChunkGroupFiles(files, 1);
    PacketBytes stored;
    ASSERT_TRUE(CaskDiskFileFormat::DechunkGroupFiles(stored, chunked.data(), 0, chunked.size(), 3));
    EXPECT_EQ(stored.size(), 25u);
    EXPECT_EQ(stored[0], CaskDiskFileFormat::VERSION);
    // The header takes 1 + 4 * 4 = 17 bytes; lengths 3, 0 and 5 then give 17, 20, 20 and 25, the
    // empty file having equal offsets.
    EXPECT_EQ(Offset(stored, 0), 17u);
    EXPECT_EQ(Offset(stored, 1), 20u);
    EXPECT_EQ(Offset(stored, 2), 20u);
    EXPECT_EQ(Offset(stored, 3), 25u);
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(FileOf(stored, k), files[k]);
}

TEST(CaskDiskFileFormat, DechunkTwoChunksJoinsEachFileWhole) {
    // A (3 bytes) as 1 + 2, B (5 bytes) as 3 + 2.
    const std::vector<Bytes> files = {{'a', 'b', 'c'}, {'1', '2', '3', '4', '5'}};
    // Each inner list is one chunk's lengths, file by file. In the table, {1, 3} is stored as 1
    // and 2, and {2, 2} as 2 and 0.
    const Bytes chunked = ChunkGroupFiles(files, {{1, 3}, {2, 2}});
    const Bytes expectedLayout = {'a', '1', '2', '3', 'b', 'c', '4', '5', 0, 0, 0, 1, 0, 0, 0, 2,
                                  0,   0,   0,   2,   0,   0,   0,   0,   2};
    EXPECT_EQ(chunked, expectedLayout);
    Packet in(chunked), out;
    ASSERT_TRUE(CaskDiskFileFormat::DechunkGroupFiles(out, in, 0, uint32_t(chunked.size()), 2));
    EXPECT_EQ(FileOf(out.GetDataRef(), 0), files[0]);
    EXPECT_EQ(FileOf(out.GetDataRef(), 1), files[1]);
}

TEST(CaskDiskFileFormat, MalformedChunkTablesAreRefused) {
    const std::vector<Bytes> files = {{1, 2, 3}, {4, 5}};
    Bytes negative = ChunkGroupFiles(files, 1);
    // Second delta -3: file 2's chunk would be 3 - 6 < 0.
    const size_t table = negative.size() - 1 - 8;
    // These bytes are -6, which takes the running length from 3 to -3.
    negative[table + 4] = 0xFF, negative[table + 5] = 0xFF, negative[table + 6] = 0xFF, negative[table + 7] = 0xFA;
    Bytes tooLong = ChunkGroupFiles(files, 1);
    tooLong[table + 3] = 100;  // file 1 claims 100 bytes
    Bytes tooManyChunks = ChunkGroupFiles(files, 1);
    // 200 chunks of 2 files would need a 1600-byte table in a group of 14 bytes.
    tooManyChunks.back() = 200;
    for (const Bytes* b : {&negative, &tooLong, &tooManyChunks}) {
        tvk::test::LogCapture log;
        PacketBytes stored;
        EXPECT_FALSE(CaskDiskFileFormat::DechunkGroupFiles(stored, b->data(), 0, b->size(), 2));
        EXPECT_EQ(stored.size(), 0u);
        EXPECT_EQ(log.Count("chunk"), 1u);
    }
}

TEST(CaskDiskFileFormat, GetGroupFileDataEdges) {
    const Bytes chunked = ChunkGroupFiles({{9}, {}}, 1);
    PacketBytes stored;
    ASSERT_TRUE(CaskDiskFileFormat::DechunkGroupFiles(stored, chunked.data(), 0, chunked.size(), 2));
    EXPECT_TRUE(FileOf(stored, 1).empty());
    Packet out;
    tvk::test::LogCapture log;
    EXPECT_FALSE(CaskDiskFileFormat::GetGroupFileData(out, stored, 2));  // no such file
    stored[0] = 2;
    EXPECT_FALSE(CaskDiskFileFormat::GetGroupFileData(out, stored, 0));
    EXPECT_TRUE(log.Contains("Unknown group file version: 2"));
    stored[0] = 0;  // version 0 is read like 1
    // Low byte of offset 1, raising it from 14 to 200 in a group of 14 bytes.
    stored[1 + 4 + 3] = 200;  // end of file 0 beyond the group
    EXPECT_FALSE(CaskDiskFileFormat::GetGroupFileData(out, stored, 0));

    Packet group(chunked);
    EXPECT_EQ(CaskDiskFileFormat::GetGroupFileData(group, 0), nullptr);  // not a stored group: offsets outside
}

}  // namespace
