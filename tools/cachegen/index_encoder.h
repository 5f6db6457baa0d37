#pragma once
// Encoders of an archive's stored index (formats 5 to 7, with or without
// names) and of the master index that lists every archive's index CRC and
// version.
#include <cstdint>
#include <string>
#include <vector>

#include "cachegen/group_encoder.h"

namespace tvk::cachegen {

struct IndexFile {
    int32_t id = 0;
    int32_t nameHash = 0;
};

struct IndexGroup {
    int32_t id = 0;
    int32_t nameHash = 0;
    uint32_t crc = 0;  // CRC-32 of the group's stored container
    int32_t version = 0;
    std::vector<IndexFile> files{IndexFile{}};
};

struct IndexLayout {
    uint8_t format = 6;
    int32_t version = 0;
    bool names = false;
    std::vector<IndexGroup> groups;  // in ascending id order
};

// The unpacked index (put it in a container with EncodeContainer).
Bytes EncodeIndex(const IndexLayout& layout);

// The index entry of a group stored as `container`, holding files 0 to
// fileCount - 1 without names.
IndexGroup GroupOfFiles(int32_t id, const Bytes& container, size_t fileCount);

struct MasterEntry {
    uint32_t crc = 0;  // CRC-32 of the archive's stored index container
    int32_t version = 0;
};
// The stored master index: a type-0 container of 8 bytes per archive.
Bytes EncodeMasterIndex(const std::vector<MasterEntry>& archives);

// The store's name hash of a UTF-8 name.
int32_t NameHash(const std::string& name);

}  // namespace tvk::cachegen
