#include "quellmark/torvik3/shared/rebuild_message.h"

namespace tvk::quellmark::shared {

std::vector<RebuildArea::Square> RebuildSquares(int32_t zoneX, int32_t zoneZ) {
    std::vector<RebuildArea::Square> squares;
    for (int32_t mx = (zoneX - 6) / 8; mx <= (zoneX + 6) / 8; ++mx) {
        for (int32_t mz = (zoneZ - 6) / 8; mz <= (zoneZ + 6) / 8; ++mz) squares.push_back({mx, mz});
    }
    return squares;
}

bool DecodeRebuildMessage(core::SuperPacket& packet, RebuildArea& out) {
    out = RebuildArea {};
    out.zoneX = packet.g2();
    out.zoneZ = packet.g2_alt3();
    const int32_t keyCount = packet.g2();
    if (!packet.Ok()) return false;
    // The 13 zones each way span two or three squares: nine at most, so a
    // count that does not match is refused before any key is read.
    out.squares = RebuildSquares(out.zoneX, out.zoneZ);
    if (size_t(keyCount) != out.squares.size()) return false;
    out.keys.resize(out.squares.size());
    for (auto& key : out.keys) {
        for (int32_t& word : key) word = static_cast<int32_t>(packet.g4());
    }
    return packet.Ok();
}

}  // namespace tvk::quellmark::shared
