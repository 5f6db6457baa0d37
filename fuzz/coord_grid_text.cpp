// Tile coordinates from text: any text gives a coordinate or the null one,
// and a coordinate printed and parsed again is the same coordinate.
#include "fuzz_registry.h"
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "quellmark/vd2lib/shared/coord_grid.h"

TVK_FUZZ_TARGET(coord_grid_text) {
    using tvk::quellmark::vd2lib::CoordGrid;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const CoordGrid coord(text);
    if (coord.GetX() >= 0 && coord.GetZ() >= 0 && coord.GetLevel() >= 0) FUZZ_CHECK(CoordGrid(coord.ToString()) == coord);
    (void)CoordGrid(text, " ");
    if (size >= 4) {
        const int32_t packed = static_cast<int32_t>(uint32_t(data[0]) << 24 | uint32_t(data[1]) << 16 |
                                                    uint32_t(data[2]) << 8 | data[3]);
        const CoordGrid unpacked(packed);
        FUZZ_CHECK(packed == -1 || (CoordGrid(unpacked.ToBitPacked()) == unpacked && unpacked.IsSet()));
    }
    return 0;
}
