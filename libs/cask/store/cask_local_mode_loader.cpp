/*
 * Turns one pack file, or the same bytes in memory, into an index and a table of still-packed
 * containers, then unpacks single groups on request. Both constructors end in Load, which walks
 * the bytes with ReadSection and one running offset: index first, then the groups in listing
 * order, since a section does not name the group it belongs to. GetGroupData later works from that
 * table without changing it, and a slot of size zero stands for a group that is not held.
 */
#include "cask/store/cask_local_mode_loader.h"

#include <vector>

#include "cask/compression/cask_compression.h"
#include "cask/compression/cask_disk_file_format.h"
#include "encryption/whirlpool.h"
#include "hal/file/file.h"
#include "logger/logger.h"
#include "tvl/string/crc32.h"

namespace tvk {

namespace {

// Big-endian read; p must have four readable bytes. The casts come before the shifts because a
// byte promotes to int, and 0x80 shifted by 24 does not fit one.
uint32_t Read4(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

}  // namespace

CaskLocalModeLoader::CaskLocalModeLoader(const CaskArchiveSettings* settings, const Filename& file, bool httpServed,
                                         bool indexOnly)
    : m_settings(settings), m_filename(file) {
    Error error;
    File f(file, O_RDONLY, &error);
    if (!f.isopen()) {
        LOG_ERROR("CaskLocalModeLoader: Requested file does not exist: %s", file.c_str());
        return;
    }
    // An empty file leaves bytes empty, so Load gets size 0, its first ReadSection fails and
    // m_loaded stays false.
    const int64_t length = f.length();
    std::vector<uint8_t> bytes;
    if (length > 0) {
        bytes.resize(size_t(length));
        if (f.read(bytes.data(), bytes.size()) != bytes.size()) {
            LOG_ERROR("CaskLocalModeLoader: Failed to read %s", file.c_str());
            return;
        }
    }
    f.close();
    Load(bytes.data(), bytes.size(), httpServed || indexOnly);
}

CaskLocalModeLoader::CaskLocalModeLoader(const CaskArchiveSettings* settings, const uint8_t* data, uint64_t size,
                                         bool indexOnly)
    : m_settings(settings) {
    Load(data, size, indexOnly);
}

// A section is a type byte, a four-byte length and the payload. The length leaves out the four
// extra bytes that a non-zero type puts before its payload, so they are added here: type 2 with
// length 100 gives 104, and the section spans 109 bytes. The offset moves only after both size
// checks pass.
bool CaskLocalModeLoader::ReadSection(const uint8_t* data, uint64_t size, uint64_t& offset, Packet& out) {
    if (offset + 5 > size) {
        LOG_ERROR("CaskLocalModeLoader: Failed to read section header at %llu of %llu bytes",
                  static_cast<unsigned long long>(offset), static_cast<unsigned long long>(size));
        return false;
    }
    const uint8_t type = data[offset];
    const uint64_t compressedLength = uint64_t(Read4(data + offset + 1)) + (type != 0 ? 4 : 0);
    if (offset + 5 + compressedLength > size) {
        LOG_ERROR("CaskLocalModeLoader: Supplied file does not contain enough data to load data block (%llu bytes "
                  "at %llu, %llu left)",
                  static_cast<unsigned long long>(compressedLength), static_cast<unsigned long long>(offset + 5),
                  static_cast<unsigned long long>(size - offset - 5));
        return false;
    }
    out = Packet(data + offset, 5 + compressedLength);
    out.SetPos(0);
    offset += 5 + compressedLength;
    return true;
}

void CaskLocalModeLoader::Load(const uint8_t* data, uint64_t size, bool indexOnly) {
    uint64_t offset = 0;
    if (!ReadSection(data, size, offset, m_indexContainer)) return;
    // Checksum and digest cover the packed container, header included, and not the unpacked index;
    // Init takes them together with the unpacked bytes.
    const uint32_t crc = CRC32(m_indexContainer.GetDataPtr(), size_t(m_indexContainer.GetSize()));
    std::vector<uint8_t> digest(WHIRLPOOL_DIGEST_BYTES);
    Whirlpool whirlpool;
    whirlpool.Update(m_indexContainer.GetDataPtr(), static_cast<unsigned long>(m_indexContainer.GetSize()));
    whirlpool.Final(digest.data());

    CaskCompression::CASKDecompressionResult result = CaskCompression::DECOMPRESSION_SUCCEEDED;
    Packet unpacked = CaskCompression::Decompress(m_indexContainer, result);
    m_indexContainer.SetPos(0);
    if (result != CaskCompression::DECOMPRESSION_SUCCEEDED) {
        LOG_ERROR("Error decompressing index: archive=%u, packet=%s", ArchiveId(), m_indexContainer.ToString().c_str());
    }
    // A valid index whose highest group id is below zero has nothing more to read and still counts
    // as loaded.
    if (!m_index.Init(crc, digest, unpacked) || m_index.GetHighestGroupID() < 0) {
        m_loaded = m_index.IsValid();
        return;
    }
    // Sized by the highest id and not by the number of groups, since ids index the table directly:
    // ids 0, 3 and 7 give eight slots, five of them never filled. With indexOnly all of them stay
    // empty.
    m_groups.resize(size_t(m_index.GetHighestGroupID()) + 1);
    if (!indexOnly) {
        for (const uint32_t group : m_index.GetGroupList()) {
            Packet& section = m_groups[group];
            if (!ReadSection(data, size, offset, section)) return;
            const uint8_t* head = section.GetDataPtr();
            // A non-zero type keeps its unpacked length in bytes 5 to 8, which ReadSection has
            // already made sure are there. Type 0 is stored as is, so its one length in bytes 1 to
            // 4 serves.
            m_uncompressedLength += head[0] != 0 ? Read4(head + 5) : Read4(head + 1);
        }
    }
    m_loaded = true;
}

// The result is never a null pointer: a group that is not held comes back as an empty packet, so
// callers test the size.
shared_ptr<Packet> CaskLocalModeLoader::GetGroupData(uint32_t group) const {
    if (group >= m_groups.size() || m_groups[group].GetSize() == 0) return make_shared<Packet>();
    // Unpacking runs on a copy, which leaves the stored container as it was for the next request.
    Packet container = m_groups[group];
    container.SetPos(0);
    CaskCompression::CASKDecompressionResult result = CaskCompression::DECOMPRESSION_SUCCEEDED;
    Packet unpacked = CaskCompression::Decompress(container, result);
    if (result != CaskCompression::DECOMPRESSION_SUCCEEDED) {
        LOG_ERROR("Error decompressing packet: archive=%u, group=%u, packet=%s", ArchiveId(), group,
                  container.ToString().c_str());
        return make_shared<Packet>();
    }
    // Two or more files are returned in the stored layout whatever the encode type; the checks
    // further down see only groups with fewer.
    if (m_index.GetFileCount(group) >= 2) {
        auto stored = make_shared<Packet>();
        if (!CaskDiskFileFormat::DechunkGroupFiles(*stored, unpacked, 0, uint32_t(unpacked.GetSize()),
                                                   m_index.GetFileCount(group))) {
            LOG_ERROR("CaskLocalModeLoader: group %u, %u does not hold its %u files", ArchiveId(), group,
                      m_index.GetFileCount(group));
            return make_shared<Packet>();
        }
        stored->SetPos(0);
        return stored;
    }
    // Encode types are told apart by address, so the pointer must be to one of the EncodeType
    // constants. Without settings the group counts as NONE and reaches the plain return at the
    // end.
    const EncodeType* type = m_settings != nullptr ? m_settings->GetEncodeType() : &EncodeType::NONE;
    if (type == &EncodeType::PNG) {
        // Single PNGs are never packed for local mode; only mipped sets are.
        LOG_ERROR("CaskLocalModeLoader: png groups are not supported: archive=%u, group=%u", ArchiveId(), group);
        return make_shared<Packet>();
    }
    if (type == &EncodeType::PNG_MIPPED) {
        auto decoded = make_shared<Packet>(std::move(unpacked));
        decoded->SetPos(0);
        if (!CaskCompression::DecodePNG(*decoded)) {
            LOG_ERROR("CaskLocalModeLoader: png mipped group %u, %u does not decode", ArchiveId(), group);
        }
        decoded->SetPos(0);
        return decoded;
    }
    if (type == &EncodeType::DXT || type == &EncodeType::ETC) {
        // Bytes before the unpacked packet's position are left out: position 4 of 100 bytes gives
        // the last 96. The min keeps the subtraction from wrapping if the position lies past the
        // end.
        const uint64_t from = std::min(unpacked.GetPos(), unpacked.GetSize());
        auto raw = make_shared<Packet>(unpacked.GetDataPtr() + from, unpacked.GetSize() - from);
        raw->SetPos(0);
        return raw;
    }
    auto out = make_shared<Packet>(std::move(unpacked));
    out->SetPos(0);
    return out;
}

Packet CaskLocalModeLoader::GetGroupDataCompressed(uint32_t group) const {
    if (group >= m_groups.size()) return Packet();
    Packet copy = m_groups[group];
    copy.SetPos(0);
    return copy;
}

// Empties the slot but keeps the table's length, so other ids still index correctly. The total in
// m_uncompressedLength is not reduced.
void CaskLocalModeLoader::ClearGroupData(uint32_t group) {
    if (group < m_groups.size()) m_groups[group] = Packet();
}

}  // namespace tvk
