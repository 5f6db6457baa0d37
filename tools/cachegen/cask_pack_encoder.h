#pragma once
// Whole archives of the newer store for fixtures: each group's files packed
// into a container, the format-7 index that lists them with their CRCs (and
// digests and sizes when asked), the pack file of local mode (index container
// then every group container in listing order) and the master index over a
// set of such archives.
#include <cstdint>
#include <map>
#include <vector>

#include "cachegen/cask_index_encoder.h"
#include "cachegen/group_encoder.h"

namespace tvk::cachegen {

struct CaskFixtureGroup {
    uint32_t id = 0;
    int32_t version = 1;
    Compression compression = Compression::NONE;
    std::vector<uint32_t> fileIds{0};  // ascending
    std::vector<Bytes> files;          // one per file id
    // Groups found by name: any group with a hash makes the index list names.
    int32_t nameHash = 0;
};

struct CaskFixtureArchive {
    uint32_t indexVersion = 1;
    Compression indexCompression = Compression::GZIP;
    uint8_t flags = 0;                     // as CaskIndexLayout::flags (names come from the groups' hashes)
    std::vector<CaskFixtureGroup> groups;  // ascending ids
};

struct CaskBuiltArchive {
    Bytes index;           // the unpacked index
    Bytes indexContainer;  // as served and as the pack file starts
    std::map<uint32_t, Bytes> containers;  // by group id
    std::map<uint32_t, Bytes> unpacked;    // one file: its bytes; more: the stored group layout
    uint64_t unpackedTotal = 0;            // sum of the groups' unpacked lengths
};

CaskBuiltArchive BuildCaskArchive(const CaskFixtureArchive& archive);

// The stored layout of a group of two or more files (version 1, offsets, files).
Bytes StoredGroupLayout(const std::vector<Bytes>& files);

// Index container, then the group containers in ascending id order.
Bytes EncodeCaskPackFile(const CaskBuiltArchive& archive);

// The master index over archives 0 to the highest key; absent ids get zero
// entries. Each entry carries the index container's CRC and digest.
Bytes EncodeCaskMasterIndexOf(const std::map<uint8_t, CaskBuiltArchive>& archives,
                              const std::map<uint8_t, CaskFixtureArchive>& sources, bool sign);

}  // namespace tvk::cachegen
