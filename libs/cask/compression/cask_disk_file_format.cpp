/*
 * Rebuilds a chunked group into the stored layout and cuts single files out of that layout.
 * DechunkGroupFiles has GroupChunkTable read the chunk sizes, writes the version and offsets, then
 * joins each file's chunks into one run. GetGroupFileData needs only two neighbouring offsets to
 * find a file.
 */
#include "cask/compression/cask_disk_file_format.h"

#include <cstring>

#include "bytepacking/detail/byte_order.h"
#include "cask/compression/group_chunk_table.h"
#include "logger/logger.h"

namespace tvk {

bool CaskDiskFileFormat::DechunkGroupFiles(PacketBytes& out, const uint8_t* in, uint64_t start, uint64_t end,
                                           uint32_t fileCount) {
    out.clear();
    GroupChunkTable table;
    if (!table.Read(in, start, end, fileCount)) return false;
    // One version byte and fileCount + 1 offsets of four bytes: two files give 13.
    const uint64_t header = 5 + 4 * uint64_t(fileCount);
    const uint64_t total = header + table.TotalBytes();
    if (total > UINT32_MAX) return false;  // offsets are 32-bit
    out.set_max_size(total, PacketBytes::UNINITIALISED);
    uint8_t* p = out.data();
    p[0] = VERSION;
    // Each file has its own write cursor, so its chunks may arrive between those of other files.
    // Two files of 10 and 20 bytes start at 13 and 23, and the end offset is 43.
    std::vector<uint64_t> writeAt(fileCount);
    uint64_t offset = header;
    for (uint32_t f = 0; f < fileCount; ++f) {
        bytepacking::detail::StoreBE(p + 1 + 4 * uint64_t(f), uint32_t(offset));
        writeAt[f] = offset;
        offset += table.Totals()[f];
    }
    bytepacking::detail::StoreBE(p + 1 + 4 * uint64_t(fileCount), uint32_t(offset));
    table.ForEachChunk([&](uint32_t file, uint64_t source, uint64_t length) {
        if (length == 0) return;
        std::memcpy(p + writeAt[file], in + source, length);
        writeAt[file] += length;
    });
    return true;
}

bool CaskDiskFileFormat::DechunkGroupFiles(Packet& out, const Packet& in, uint32_t start, uint32_t end,
                                           uint32_t fileCount) {
    PacketBytes bytes;
    // The span form is not told the size of in, so end must be checked here first.
    const bool ok = end <= in.GetSize() && DechunkGroupFiles(bytes, in.GetDataPtr(), start, end, fileCount);
    out = Packet(std::move(bytes));
    // Leaves the position on the first file's data, just behind the offsets.
    if (ok) out.SetPos(5 + 4 * uint64_t(fileCount));
    return ok;
}

bool CaskDiskFileFormat::GetGroupFileData(Packet& out, const uint8_t* group, uint64_t size, uint32_t fileNumber) {
    out.Clear();
    if (size < 1 || group[0] > VERSION) {
        LOG_WARN("CaskDiskFileFormat: Unknown group file version: %d", size < 1 ? -1 : int(group[0]));
        return false;
    }
    // Computed in 64 bits so that a large file number cannot wrap. File 1 has its entry at 5 and
    // needs 13 bytes for its two offsets.
    const uint64_t entry = 1 + 4 * uint64_t(fileNumber);
    if (entry + 8 > size) {
        LOG_WARN("CaskDiskFileFormat: file %u is not in a group of %llu bytes", fileNumber,
                 static_cast<unsigned long long>(size));
        return false;
    }
    const uint32_t begin = bytepacking::detail::LoadBE<uint32_t>(group + entry);
    const uint32_t finish = bytepacking::detail::LoadBE<uint32_t>(group + entry + 4);
    // Ordered offsets keep the length below from wrapping, and with finish inside the group begin
    // is too. Equal offsets are a valid empty file.
    if (finish < begin || finish > size) {
        LOG_WARN("CaskDiskFileFormat: file %u at %u to %u lies outside the group of %llu bytes", fileNumber, begin,
                 finish, static_cast<unsigned long long>(size));
        return false;
    }
    out = Packet(group + begin, finish - begin);
    return true;
}

bool CaskDiskFileFormat::GetGroupFileData(Packet& out, const PacketBytes& group, uint32_t fileNumber) {
    return GetGroupFileData(out, group.data(), group.size(), fileNumber);
}

shared_ptr<Packet> CaskDiskFileFormat::GetGroupFileData(const Packet& group, uint32_t fileNumber) {
    auto out = make_shared<Packet>();
    const uint64_t pos = group.GetPos();
    // The stored offsets count from the version byte, so group must be positioned on it. Failure
    // returns a null pointer, not an empty packet.
    if (!GetGroupFileData(*out, group.GetDataPtr() + pos, group.GetSize() - pos, fileNumber)) return {};
    return out;
}

}  // namespace tvk
