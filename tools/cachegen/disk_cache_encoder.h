#pragma once
// Encoders of the classic disk cache files: the sectors of a stored group
// (8-byte header of group, part, next sector and archive, then 512 data bytes,
// the last sector zero-filled) and the 6-byte index file entries.
#include <cstdint>

#include "cachegen/group_encoder.h"

namespace tvk::cachegen {

// The sectors of data stored at consecutive sectors from firstSector.
Bytes SectorChain(uint8_t archive, uint16_t group, const Bytes& data, uint32_t firstSector);
// A data file: the zero sector 0, then each chain in order from sector 1.
Bytes DataFileImage(const std::vector<Bytes>& chains);
// The 6 bytes of an index entry: size and first sector, 24 bits each.
Bytes IndexEntry(uint32_t size, uint32_t sector);

}  // namespace tvk::cachegen
