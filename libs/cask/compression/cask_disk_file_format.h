#pragma once
// The stored layout of a group of two or more files: a version byte, F + 1
// big-endian file start offsets (the last is the end of the last file), then
// the files one after another, so one file is cut out without unpacking the
// group again.
#include <cstdint>

#include "bytepacking/packet.h"
#include "tvl/shared_ptr.h"

namespace tvk {

class CaskDiskFileFormat {
public:
    static constexpr uint8_t VERSION = 1;

    // The chunked layout in in[start, end) becomes the stored layout in out.
    // False (out empty) when the chunk table does not fit the bytes.
    static bool DechunkGroupFiles(Packet& out, const Packet& in, uint32_t start, uint32_t end, uint32_t fileCount);
    static bool DechunkGroupFiles(PacketBytes& out, const uint8_t* in, uint64_t start, uint64_t end,
                                  uint32_t fileCount);

    // File number k (its position in the group's file list) of a stored group,
    // into out with position 0. False (out empty) for an unknown version or
    // offsets outside the group.
    static bool GetGroupFileData(Packet& out, const PacketBytes& group, uint32_t fileNumber);
    static bool GetGroupFileData(Packet& out, const uint8_t* group, uint64_t size, uint32_t fileNumber);
    // The same relative to group's position; empty on failure.
    static shared_ptr<Packet> GetGroupFileData(const Packet& group, uint32_t fileNumber);
};

}  // namespace tvk
