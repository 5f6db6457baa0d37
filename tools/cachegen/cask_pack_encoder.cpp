/*
 * Turns fixture groups into containers, an index over them, a pack file and a master index over
 * several archives. BuildCaskArchive comes first, and the other two encoders read its result.
 * Checksums, digests and packed sizes are taken from the finished containers, so each container
 * has to be encoded before its index entry is filled.
 */
#include "cachegen/cask_pack_encoder.h"

namespace tvk::cachegen {

namespace {

void Put4(Bytes& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

}  // namespace

Bytes StoredGroupLayout(const std::vector<Bytes>& files) {
    // Offsets count from the version byte, and one extra offset marks the end. Files of 3 and 5
    // bytes start at 1 + 4 * 3 = 13, giving 13, 16, 21, where 21 is also the whole length.
    Bytes out{1};
    uint32_t offset = static_cast<uint32_t>(1 + 4 * (files.size() + 1));
    for (const Bytes& f : files) {
        Put4(out, offset);
        offset += static_cast<uint32_t>(f.size());
    }
    Put4(out, offset);
    for (const Bytes& f : files) out.insert(out.end(), f.begin(), f.end());
    return out;
}

CaskBuiltArchive BuildCaskArchive(const CaskFixtureArchive& archive) {
    CaskBuiltArchive built;
    CaskIndexLayout layout;
    layout.version = archive.indexVersion;
    // The names flag follows the hashes alone: the caller's bit 1 is cleared, then set if any
    // group has a nonzero hash.
    layout.flags = uint8_t(archive.flags & ~1u);
    for (const CaskFixtureGroup& g : archive.groups)
        if (g.nameHash != 0) layout.flags |= 1;
    for (const CaskFixtureGroup& g : archive.groups) {
        // A single file is packed as it is, without any group framing. The index takes its file
        // count from fileIds and not from files, so both lists must match in length.
        const Bytes packed = g.files.size() == 1 ? g.files[0] : ChunkGroupFiles(g.files);
        const Bytes container = EncodeContainer(g.compression, packed);
        built.containers[g.id] = container;
        built.unpacked[g.id] = g.files.size() == 1 ? g.files[0] : StoredGroupLayout(g.files);
        built.unpackedTotal += packed.size();
        CaskIndexGroup entry;
        entry.id = g.id;
        entry.crc = int32_t(Crc32(container));
        entry.version = g.version;
        entry.fileIds = g.fileIds;
        entry.nameHash = g.nameHash;
        entry.packedSize = int32_t(container.size());
        if (layout.flags & 2) entry.digest = WhirlpoolOf(container);
        layout.groups.push_back(entry);
    }
    built.index = EncodeCaskIndex(layout);
    built.indexContainer = EncodeContainer(archive.indexCompression, built.index);
    return built;
}

Bytes EncodeCaskPackFile(const CaskBuiltArchive& archive) {
    Bytes out = archive.indexContainer;
    // The map walks ids in ascending order, which matches the index as long as the groups were
    // given that way.
    for (const auto& [id, container] : archive.containers) out.insert(out.end(), container.begin(), container.end());
    return out;
}

Bytes EncodeCaskMasterIndexOf(const std::map<uint8_t, CaskBuiltArchive>& archives,
                              const std::map<uint8_t, CaskFixtureArchive>& sources, bool sign) {
    std::vector<CaskMasterEntry> entries;
    const int highest = archives.empty() ? -1 : archives.rbegin()->first;
    // An int counter, since a uint8_t could never pass a highest key of 255. Keys 0 and 2 give
    // three entries, the middle one absent; no archives give none.
    for (int id = 0; id <= highest; ++id) {
        CaskMasterEntry entry;
        const auto found = archives.find(uint8_t(id));
        if (found == archives.end()) {
            entry.present = false;
        } else {
            const CaskBuiltArchive& a = found->second;
            entry.indexCrc = int32_t(Crc32(a.indexContainer));
            const auto source = sources.find(uint8_t(id));
            entry.indexVersion = source != sources.end() ? int32_t(source->second.indexVersion) : 0;
            // One past the highest group id, not the number of groups: ids 0, 1 and 7 give 8.
            entry.groupIdLimit = a.containers.empty() ? 0 : a.containers.rbegin()->first + 1;
            entry.totalSize = uint32_t(a.unpackedTotal);
            entry.indexDigest = WhirlpoolOf(a.indexContainer);
        }
        entries.push_back(entry);
    }
    return EncodeCaskMasterIndex(entries, sign);
}

}  // namespace tvk::cachegen
