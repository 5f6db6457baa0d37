// Groups read from local pack files, stored in the disk cache in the form the
// disk cache keeps for the archive's disk format.
#include "cask/compression/cask_compression.h"
#include "cask/compression/cask_disk_file_format.h"
#include "cask/store/cask_resource_provider.h"
#include "core/assert.h"
#include "logger/logger.h"

namespace tvk {

// The index (group -1) and ordinary groups take separate paths. For a group, the archive's disk
// format decides whether the packed bytes go in as they are or are unpacked, rearranged by file
// and decoded first. Each failure returns before ProvideGroup, so nothing half converted is
// stored.
bool CaskResourceProvider::SaveLocalArchiveAssetToDisk(const CaskArchiveSettings& archive, const CaskIndex& index,
                                                       const Packet& data, int32_t group, uint32_t id) {
    if (!m_diskCache) return false;
    Packet container(data.GetDataPtr(), data.GetSize());
    CaskCompression::CASKDecompressionResult result = CaskCompression::DECOMPRESSION_SUCCEEDED;
    if (group == -1) {
        Packet unpacked = CaskCompression::Decompress(container, result);
        // A pack file is outside data: one that does not unpack is not stored.
        if (result != CaskCompression::DECOMPRESSION_SUCCEEDED) {
            LOG_ERROR("Failed to decompress index from local loader: archive=%i", int(id));
            return false;
        }
        // The index goes in unpacked as CLIENT_COMPRESSED whatever the archive's own format, with
        // the index's own CRC and version. The per-group lookups below would turn -1 into
        // 4294967295, hence the return before them.
        m_diskCache->ProvideGroup(id, -1, make_shared<Packet>(std::move(unpacked)), index.GetCRC(), index.GetVersion(),
                                  CaskDiskCacheFormat::CLIENT_COMPRESSED);
        return true;
    }
    // Both values come from the index and are not computed from the bytes finally stored, which
    // may have been unpacked or decoded.
    const uint32_t crc = uint32_t(index.GetGroupCRC(uint32_t(group)));
    const uint32_t version = uint32_t(index.GetGroupVersion(uint32_t(group)));
    const CaskDiskCacheFormat format = archive.GetDiskEncodeType();
    if (format == CaskDiskCacheFormat::SERVER_COMPRESSED) {
        // This format keeps the packed container, so none of the unpacking steps below apply.
        m_diskCache->ProvideGroup(id, group, make_shared<Packet>(std::move(container)), crc, version, format);
        return true;
    }
    if (format != CaskDiskCacheFormat::CLIENT_COMPRESSED) {
        TVK_ASSERT_ALWAYS("Invalid Disk Encode Type Specified");
        return false;
    }
    Packet unpacked = CaskCompression::Decompress(container, result);
    if (result != CaskCompression::DECOMPRESSION_SUCCEEDED) {
        LOG_ERROR("Failed to decompress group from local loader: archive=%i, group=%i", int(id), group);
        return false;
    }
    const uint32_t fileCount = index.GetFileCount(uint32_t(group));
    // A group of one file stays as unpacked. With three files, say, the data is rebuilt into a new
    // packet using that count, and a failure ends the save.
    if (fileCount > 1) {
        Packet stored;
        if (!CaskDiskFileFormat::DechunkGroupFiles(stored, unpacked, 0, uint32_t(unpacked.GetSize()), fileCount)) {
            LOG_ERROR("Group from local loader does not hold its %u files: archive=%i, group=%i", fileCount, int(id),
                      group);
            return false;
        }
        unpacked = std::move(stored);
    }
    // Encode types are compared by address. The decoder works on the packet in place, so it must
    // start at the beginning and its result is what gets stored.
    if (archive.GetEncodeType() == &EncodeType::PNG_MIPPED) {
        unpacked.SetPos(0);
        if (!CaskCompression::DecodePNG(unpacked)) {
            LOG_ERROR("Group from local loader does not decode: archive=%i, group=%i", int(id), group);
            return false;
        }
    }
    unpacked.SetPos(0);
    m_diskCache->ProvideGroup(id, group, make_shared<Packet>(std::move(unpacked)), crc, version, format);
    return true;
}

}  // namespace tvk
