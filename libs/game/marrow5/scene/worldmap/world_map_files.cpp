/*
 * Walks two kinds of packed per-area data and passes what it finds to optional callbacks as it
 * goes, so a caller may already hold part of the results when a read reports failure. The area
 * reader skips two lists, then takes records up to the end of the packet, one zone or one whole
 * square at a time, with ReadTile consuming the variable-length data of a tile. The underlay
 * reader decodes a picture, checks where it ended against the stored length, then reads fixed-size
 * overlay records.
 */
#include "game/marrow5/scene/worldmap/world_map_files.h"

#include "image/png_decoder.h"

namespace tvk::game {

bool AreaDataReader::Read(PacketView& packet) const {
    // The values are dropped, but they vary in width and must be read to find where the records
    // start.
    for (int list = 0; list < 2; ++list) {
        const int n = packet.g1();
        for (int i = 0; i < n && packet.Ok(); ++i) packet.gSmart1or2();
    }
    while (packet.Ok() && packet.GetPos() < packet.GetSize()) {
        const bool isZone = packet.g1() != 0;
        const int32_t squareX = packet.g1();
        const int32_t squareZ = packet.g1();
        if (!packet.Ok()) return false;
        if (isZone) {
            const int32_t zoneX = packet.g1();
            const int32_t zoneZ = packet.g1();
            const bool free = packet.g1() != 0;
            if (!packet.Ok()) return false;
            // A zone is 8 tiles a side: the stored values past that name no zone of the square.
            if (zoneX > 7 || zoneZ > 7) return false;
            // Square 50 with zone 3 gives zone 403, whose first tile is 50 * 64 + 3 * 8 = 3224.
            if (onZone) onZone(squareX * 8 + zoneX, squareZ * 8 + zoneZ, free);
            for (int32_t x = 0; x < 8; ++x)
                for (int32_t z = 0; z < 8; ++z)
                    if (!ReadTile(packet, squareX * 64 + zoneX * 8 + x, squareZ * 64 + zoneZ * 8 + z)) return false;
        } else {
            uint8_t columns[8];
            for (uint8_t& c : columns) c = packet.g1();
            if (!packet.Ok()) return false;
            if (onZone) {
                // One byte per x column, one bit per z: a columns[2] of 0x05 marks zones z 0 and z
                // 2 of that column as free.
                for (int32_t x = 0; x < 8; ++x)
                    for (int32_t z = 0; z < 8; ++z) onZone(squareX * 8 + x, squareZ * 8 + z, (columns[x] >> z & 1) != 0);
            }
            for (int32_t x = 0; x < 64; ++x)
                for (int32_t z = 0; z < 64; ++z)
                    if (!ReadTile(packet, squareX * 64 + x, squareZ * 64 + z)) return false;
        }
    }
    return packet.Ok();
}

// Consumes exactly one tile's bytes even when onLocation is unset, because the next tile starts
// wherever this one ends.
bool AreaDataReader::ReadTile(PacketView& packet, int32_t tileX, int32_t tileZ) const {
    const int flags = packet.g1();
    if ((flags & 1) == 0) {
        const int kind = flags >> 2;
        // Kind 62 ends the tile here, whatever bit 1 says.
        if (kind == 62) return packet.Ok();
        if (kind == 63) packet.gSmart1or2();
        if (flags & 2) packet.gSmart1or2s();
        return packet.Ok();
    }
    // Flags 0x1D give ((0x1D >> 1) & 3) + 1 = 3 levels, with bits 3 and 4 adding their data to
    // every level.
    const int levels = ((flags >> 1) & 3) + 1;
    for (int level = 0; level < levels && packet.Ok(); ++level) {
        packet.gSmart1or2s();
        if (flags & 8) {
            packet.gSmart1or2s();
            packet.g1();
        }
        if ((flags & 16) == 0) continue;
        const int count = packet.g1();
        for (int i = 0; i < count && packet.Ok(); ++i) {
            AreaDataLocation loc;
            loc.level = level;
            loc.tileX = tileX;
            loc.tileZ = tileZ;
            loc.typeId = packet.gSmart2or4s();
            loc.shapeAndRotation = packet.g1s();
            if (packet.Ok() && onLocation) onLocation(loc);
        }
    }
    return packet.Ok();
}

namespace {

// Moves the top byte to the bottom: 0x80112233 becomes 0x11223380.
uint32_t RotateLeft8(uint32_t v) { return v << 8 | v >> 24; }

}  // namespace

UnderlayReader::Result UnderlayReader::Read(PacketView& packet, RGBAImage& picture) const {
    const uint32_t length = packet.g4();
    if (!packet.Ok()) return Result::CUT_SHORT;
    const uint64_t start = packet.GetPos();
    const PNGDecoder::Result decode = PNGDecoder::Decode(picture, packet, pictureBound);
    const bool decoded = decode == PNGDecoder::Result::OK;
    // The decoder stops where the picture ends: a file whose stored length
    // says otherwise has its overlays somewhere else, and none are read.
    if (!decoded || packet.GetPos() != start + length) {
        // After a failed decode the position can't be relied on, so the stored length finds the
        // overlays. The sum is 64-bit and can't wrap at 32 bits.
        if (!decoded && start + length <= packet.GetSize()) {
            packet.SetPos(start + length);
        } else {
            picture = RGBAImage();
            return Result::LENGTH_MISMATCH;
        }
    }
    Result result = decoded                                 ? Result::OK
                    : decode == PNGDecoder::Result::REFUSED ? Result::REFUSED_PICTURE
                                                            : Result::BAD_PICTURE;
    while (packet.GetPos() < packet.GetSize()) {
        UnderlayOverlay o;
        o.tileIndex = packet.g4();
        o.colourA = RotateLeft8(packet.g4());
        o.colourB = RotateLeft8(packet.g4());
        o.blend = packet.g1() != 0;
        o.shape = packet.g1();
        if (!packet.Ok()) return Result::CUT_SHORT;
        if (onOverlay) onOverlay(o);
    }
    return result;
}

}  // namespace tvk::game
