/*
 * Checks texture files and describes where their pixel data lies, without copying any. Each reader
 * takes the shape from the header, works out how many bytes that shape needs and compares this
 * with what the file holds, then records byte runs relative to the start of the input.
 * CopyLayoutRuns later joins the runs in one buffer, which its caller sizes by m_byteCount. A
 * reader that fails logs the reason and leaves the layout empty.
 */
#include "graphics/marrow7/materials/textures/texture_file_layouts.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>

#include "bytepacking/packet_view.h"
#include "logger/logger.h"

namespace tvk::graphics {
namespace {

constexpr uint32_t DDS_FILE_HEADER_BYTES = 128;  // magic and the 124-byte header
constexpr uint32_t KTX_HEADER_BYTES = 64;
constexpr uint8_t KTX_IDENTIFIER[12] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};

// Sides halve rounding down and stop at 1: 20 is 2 at level 3 and 1 at level 5. The level has to
// stay below 32, so the readers call ValidShape first.
uint32_t MipSide(uint32_t side, uint32_t level) { return std::max(1u, side >> level); }

// Sides within the limit and no more levels than halving them allows. The
// levels are counted only for sides within the limit: halving a side of 2^31
// or more would shift by 32.
bool ValidShape(uint32_t width, uint32_t height, uint32_t mips, const char* what) {
    bool valid = width != 0 && height != 0 && width <= MAX_STORED_TEXTURE_SIDE &&
                 height <= MAX_STORED_TEXTURE_SIDE && mips != 0;
    if (valid) {
        // Counts the levels until the longer side reaches 1: 256 x 64 allows 9.
        uint32_t possible = 1;
        while ((std::max(width, height) >> possible) != 0) ++possible;
        valid = mips <= possible;
    }
    if (!valid) {
        LOG_ERROR("%s texture data has an invalid shape: %ux%u with %u mip levels", what, width, height, mips);
        return false;
    }
    return true;
}

// Blocks cover 4 x 4 pixels and a partial block counts as whole. At 16 bytes a block, 10 x 6 takes
// 3 * 2 blocks or 96 bytes, and its level 1 of 5 x 3 takes 2 * 1 or 32. The cast makes the whole
// product 64-bit.
uint64_t BlockLevelBytes(uint32_t width, uint32_t height, uint32_t level, uint32_t blockBytes) {
    return uint64_t((MipSide(width, level) + 3) / 4) * ((MipSide(height, level) + 3) / 4) * blockBytes;
}

void AddRun(TextureFileLayout& layout, uint64_t offset, uint64_t length) {
    layout.m_runs.push_back({offset, length});
    layout.m_byteCount += length;
}

}  // namespace

// After the level count and the two sides, the levels lie back to back with 4 bytes a pixel, so
// one run covers all faces. A 4 x 4 texture with 3 levels needs 64 + 16 + 4 = 84 bytes, a cube map
// 504. Bytes beyond those are ignored.
bool ReadRawMippedLayout(const uint8_t* bytes, uint64_t size, bool cubeMap, TextureFileLayout& layout) {
    layout = TextureFileLayout();
    PacketView view(bytes, size);
    const uint32_t mips = view.g1();
    const uint32_t width = view.g4();
    const uint32_t height = view.g4();
    if (!view.Ok()) {
        LOG_ERROR("Raw mipped texture data is too short for its header (%" PRIu64 " bytes)", size);
        return false;
    }
    if (!ValidShape(width, height, mips, "Raw mipped")) return false;
    uint64_t faceBytes = 0;
    for (uint32_t i = 0; i < mips; ++i) faceBytes += uint64_t(MipSide(width, i)) * MipSide(height, i) * 4;
    const uint64_t expected = faceBytes * (cubeMap ? 6 : 1);
    const uint64_t available = size - view.GetPos();
    if (available < expected) {
        LOG_ERROR("Raw mipped texture data size mismatch: %ux%u with %u mip levels needs %" PRIu64
                  " bytes, the file has %" PRIu64,
                  width, height, mips, expected, available);
        return false;
    }
    layout.m_width = width;
    layout.m_height = height;
    layout.m_mipCount = mips;
    AddRun(layout, view.GetPos(), expected);
    return true;
}

bool ReadDDSLayout(const uint8_t* bytes, uint64_t size, TextureFileLayout& layout) {
    layout = TextureFileLayout();
    PacketView view(bytes, size);
    const uint32_t count = view.g1();
    const uint32_t length = view.g4();
    if (!view.Ok()) {
        LOG_ERROR("DXT texture data is too short for its header (%" PRIu64 " bytes)", size);
        return false;
    }
    if (count != 1) {
        LOG_ERROR("Unexpected texture count for DXT data: %u", count);
        return false;
    }
    const uint64_t start = view.GetPos();
    // The reads above succeeded, so start lies within size and the subtraction cannot wrap. The
    // lower bound lets the signature, header and format code be read below without further length
    // checks.
    if (length < DDS_FILE_HEADER_BYTES || length > size - start) {
        LOG_ERROR("DXT texture data size mismatch: a DDS file of %u bytes in %" PRIu64 " bytes", length,
                  size - start);
        return false;
    }
    const uint8_t* dds = bytes + start;
    if (std::memcmp(dds, "DDS ", 4) != 0) {
        LOG_ERROR("DXT texture data does not hold a DDS file");
        return false;
    }
    PacketView header(dds, DDS_FILE_HEADER_BYTES);
    header.SetPos(12);
    const uint32_t height = header.g4LE();
    const uint32_t width = header.g4LE();
    header.SetPos(28);
    const uint32_t mips = std::max(1u, header.g4LE());
    const uint8_t* fourCC = dds + 84;
    uint32_t blockBytes = 0;
    if (std::memcmp(fourCC, "DXT1", 4) == 0) {
        blockBytes = 8;
    } else if (std::memcmp(fourCC, "DXT5", 4) == 0) {
        blockBytes = 16;
    } else {
        // Shown as printable characters so a damaged code cannot garble the log.
        char shown[4];
        for (int i = 0; i < 4; ++i) shown[i] = (fourCC[i] >= 0x20 && fourCC[i] < 0x7F) ? char(fourCC[i]) : '?';
        LOG_ERROR("Unexpected DXT format found: %c%c%c%c", shown[0], shown[1], shown[2], shown[3]);
        return false;
    }
    if (!ValidShape(width, height, mips, "DXT")) return false;
    uint64_t expected = 0;
    for (uint32_t i = 0; i < mips; ++i) expected += BlockLevelBytes(width, height, i, blockBytes);
    // Measured against the DDS file's own length, not the whole input. An 8 x 8 DXT1 texture with
    // 4 levels needs 32 + 8 + 8 + 8 = 56 bytes.
    if (length - DDS_FILE_HEADER_BYTES < expected) {
        LOG_ERROR("DXT texture data size mismatch: %ux%u with %u mip levels needs %" PRIu64 " bytes, the file has %u",
                  width, height, mips, expected, length - DDS_FILE_HEADER_BYTES);
        return false;
    }
    layout.m_width = width;
    layout.m_height = height;
    layout.m_mipCount = mips;
    AddRun(layout, start + DDS_FILE_HEADER_BYTES, expected);
    return true;
}

// The input is a face count, then for each face a length and a complete KTX file. Each level is
// its own run because a size word stands before it. For an 8 x 8 face with 2 levels and no
// key/value data, the runs start 68 and 136 bytes into its KTX file and hold 64 and 16 bytes.
bool ReadKTXLayout(const uint8_t* bytes, uint64_t size, TextureFileLayout& layout) {
    layout = TextureFileLayout();
    PacketView view(bytes, size);
    const uint32_t faces = view.g1();
    if (!view.Ok()) {
        LOG_ERROR("ETC texture data is empty");
        return false;
    }
    if (faces != 1 && faces != 6) {
        LOG_ERROR("Unexpected texture count for ETC data: %u", faces);
        return false;
    }
    for (uint32_t face = 0; face < faces; ++face) {
        const uint32_t length = view.g4();
        const uint64_t start = view.GetPos();
        if (!view.Ok() || length < KTX_HEADER_BYTES || length > size - start) {
            LOG_ERROR("ETC texture data size mismatch: face %u of %u does not fit the file", face, faces);
            // Earlier faces may have added runs already, so the layout is emptied again.
            layout = TextureFileLayout();
            return false;
        }
        if (std::memcmp(bytes + start, KTX_IDENTIFIER, sizeof(KTX_IDENTIFIER)) != 0) {
            LOG_ERROR("ETC texture data face %u is not a KTX file", face);
            layout = TextureFileLayout();
            return false;
        }
        PacketView ktx(bytes + start, length);
        ktx.SetPos(36);
        const uint32_t width = ktx.g4LE();
        const uint32_t height = ktx.g4LE();
        ktx.SetPos(56);
        const uint32_t mips = std::max(1u, ktx.g4LE());
        const uint32_t keyValueBytes = ktx.g4LE();
        // Face 0 sets the shape; later faces must equal it, which also spares them the shape
        // check.
        if (face == 0) {
            if (!ValidShape(width, height, mips, "ETC")) return false;
            layout.m_width = width;
            layout.m_height = height;
            layout.m_mipCount = mips;
        } else if (width != layout.m_width || height != layout.m_height || mips != layout.m_mipCount) {
            LOG_ERROR("ETC texture data face %u is %ux%u with %u mip levels, face 0 %ux%u with %u", face, width,
                      height, mips, layout.m_width, layout.m_height, layout.m_mipCount);
            layout = TextureFileLayout();
            return false;
        }
        // Each face's own key/value data is skipped.
        if (keyValueBytes > length - KTX_HEADER_BYTES) {
            LOG_ERROR("ETC texture data face %u: %u bytes of key/value data in a file of %u", face, keyValueBytes,
                      length);
            layout = TextureFileLayout();
            return false;
        }
        ktx.SetPos(KTX_HEADER_BYTES + keyValueBytes);
        for (uint32_t level = 0; level < mips; ++level) {
            const uint32_t imageSize = ktx.g4LE();
            const uint64_t expected = BlockLevelBytes(width, height, level, 16);
            // The stored size must match exactly, not just fit. Level sizes are multiples of 16,
            // so the padding to 4 bytes that KTX asks for between levels is always empty.
            if (!ktx.Ok() || imageSize != expected || imageSize > length - ktx.GetPos()) {
                LOG_ERROR("ETC texture data size mismatch: face %u level %u holds %u bytes, %ux%u needs %" PRIu64,
                          face, level, imageSize, MipSide(width, level), MipSide(height, level), expected);
                layout = TextureFileLayout();
                return false;
            }
            AddRun(layout, start + ktx.GetPos(), imageSize);
            ktx.SetPos(ktx.GetPos() + imageSize);
        }
        // Goes by the face's stated length, so bytes left after its last level are skipped.
        view.SetPos(start + length);
    }
    return true;
}

// Writes the runs one after another in the order they were added, which for KTX is face by face
// with the largest level first. The bounds were settled by the reader, so bytes has to be the
// input the layout was read from, and out has to hold m_byteCount bytes.
void CopyLayoutRuns(const uint8_t* bytes, const TextureFileLayout& layout, uint8_t* out) {
    uint64_t at = 0;
    for (const TextureFileLayout::Run& run : layout.m_runs) {
        std::memcpy(out + at, bytes + run.m_offset, run.m_length);
        at += run.m_length;
    }
}

}  // namespace tvk::graphics
