#pragma once
// Readers of the engine world map's two per-area files, both outside data
// read only as far as it goes: the area data (the free-to-play flags of the
// area's zones and the locations on its tiles; the ground values between
// them are skipped) and the underlay (a length-prefixed PNG of one pixel a
// tile, then the overlaid tiles). A short or malformed file stops the read
// with what was read so far handed on, and the reader reports it.
#include <cstdint>
#include <functional>

#include "bytepacking/packet_view.h"
#include "image/png_decoder.h"
#include "image/rgba_image.h"

namespace tvk::game {

struct AreaDataLocation {
    int32_t level = 0;
    int32_t tileX = 0;  // absolute tile coordinates
    int32_t tileZ = 0;
    int32_t typeId = -1;
    int8_t shapeAndRotation = 0;  // shape in bits 0-5, rotation in bits 6-7
};

struct AreaDataReader {
    // A zone (absolute zone coordinates) and whether it is free to play.
    std::function<void(int32_t zoneX, int32_t zoneZ, bool free)> onZone;
    std::function<void(const AreaDataLocation&)> onLocation;

    // False when the data ends inside a record or a value is malformed.
    bool Read(PacketView& packet) const;

private:
    bool ReadTile(PacketView& packet, int32_t tileX, int32_t tileZ) const;
};

struct UnderlayOverlay {
    uint32_t tileIndex = 0;
    uint32_t colourA = 0;  // 0xRRGGBBAA
    uint32_t colourB = 0;
    bool blend = false;
    uint8_t shape = 0;
};

struct UnderlayReader {
    enum class Result { OK, CUT_SHORT, LENGTH_MISMATCH, BAD_PICTURE, REFUSED_PICTURE };
    std::function<void(const UnderlayOverlay&)> onOverlay;
    // The largest picture the reader's user takes (the area's size in tiles).
    PNGBound pictureBound;

    // The picture into `picture` (left empty when it does not decode), then
    // the overlays. LENGTH_MISMATCH, with no overlays read, when the picture
    // does not end where its length says; BAD_PICTURE when it does not
    // decode (the overlays are still read); REFUSED_PICTURE as BAD_PICTURE
    // for a picture past `pictureBound`, which the decoder has already logged;
    // CUT_SHORT when the file ends inside a record.
    Result Read(PacketView& packet, RGBAImage& picture) const;
};

}  // namespace tvk::game
