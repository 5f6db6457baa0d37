/*
 * Decodes the two rebuild messages into a RebuildArea. Both decoders reset the output, read the
 * header fields and work out the map squares, then pass on to ReadKeys, which needs the squares in
 * place to know how many keys to keep. After a result other than OK the output may be partly
 * filled.
 */
#include "quellmark/torvik3/shared/rebuild_message.h"

#include <algorithm>

namespace tvk::quellmark::shared {

namespace {

// n keys of four words; the area keeps the first one per square.
RebuildDecode ReadKeys(core::SuperPacket& packet, int32_t count, RebuildArea& out) {
    // Compared before a key is read: 4 squares with a count of 3 end here, and keys stays empty.
    if (size_t(count) < out.squares.size()) return RebuildDecode::TOO_FEW_KEYS;
    out.keys.resize(out.squares.size());
    for (int32_t k = 0; k < count && packet.Ok(); ++k) {
        std::array<int32_t, 4> key {};
        for (int32_t& word : key) word = static_cast<int32_t>(packet.g4());
        if (size_t(k) < out.keys.size()) out.keys[size_t(k)] = key;
    }
    return packet.Ok() ? RebuildDecode::OK : RebuildDecode::CUT_SHORT;
}

}  // namespace

std::vector<RebuildArea::Square> RebuildSquares(int32_t zoneX, int32_t zoneZ) {
    std::vector<RebuildArea::Square> squares;
    // Eight zones make one square's side, and 6 zones either way of the centre make the 13. Zone
    // 54 spans 48 to 60, squares 6 and 7; zone 50 spans 44 to 56, squares 5 to 7.
    for (int32_t mx = (zoneX - 6) / 8; mx <= (zoneX + 6) / 8; ++mx) {
        for (int32_t mz = (zoneZ - 6) / 8; mz <= (zoneZ + 6) / 8; ++mz) squares.push_back({mx, mz});
    }
    return squares;
}

std::vector<RebuildArea::Square> RegionSquares(const std::vector<vd2lib::CoordZoneSource>& sources) {
    std::vector<RebuildArea::Square> squares;
    for (const vd2lib::CoordZoneSource& source : sources) {
        if (!source.IsSet()) continue;
        const RebuildArea::Square square {source.GetMapSquareX(), source.GetMapSquareZ()};
        if (std::find(squares.begin(), squares.end(), square) == squares.end()) squares.push_back(square);
    }
    return squares;
}

RebuildDecode DecodeRebuildMessage(core::SuperPacket& packet, RebuildArea& out) {
    out = RebuildArea {};
    out.zoneX = packet.g2();
    out.zoneZ = packet.g2_alt3();
    const int32_t keyCount = packet.g2();
    if (!packet.Ok()) return RebuildDecode::CUT_SHORT;
    out.squares = RebuildSquares(out.zoneX, out.zoneZ);
    return ReadKeys(packet, keyCount, out);
}

RebuildDecode DecodeRegionRebuildMessage(core::SuperPacket& packet, RebuildArea& out) {
    out = RebuildArea {};
    out.region = true;
    out.force = packet.g1() == 1;
    // Here z comes before x, the reverse of the normal rebuild.
    out.zoneZ = packet.g2();
    out.zoneX = packet.g2();
    const int32_t keyCount = packet.g2();
    if (!packet.Ok()) return RebuildDecode::CUT_SHORT;
    out.zoneSources.assign(size_t(RebuildArea::LEVELS * RebuildArea::ZONES * RebuildArea::ZONES), {});
    {
        // The scope ends the bit reader before ReadKeys goes back to whole bytes.
        core::SuperPacket::Bit bits(packet);
        for (vd2lib::CoordZoneSource& source : out.zoneSources) {
            // An unset zone takes 1 bit, a set one 27, so the table's length varies.
            if (bits.gBit(1) == 1) source.SetFromPackedCode(static_cast<int32_t>(bits.gBit(26)));
        }
    }
    if (!packet.Ok()) return RebuildDecode::CUT_SHORT;
    out.squares = RegionSquares(out.zoneSources);
    return ReadKeys(packet, keyCount, out);
}

}  // namespace tvk::quellmark::shared
