// A map square's terrain data record, any bytes, through the worker's record
// decoder: a record is accepted whole or refused (cut short, a level above 3,
// a shape above 11), and an accepted one holds every level it names as a full
// 66 x 66 table whose tiles keep their ids within what the entry can state.
// The whole worker on records of well-formed entries is terrain_data's.
#include "fuzz_registry.h"

#include "bytepacking/packet.h"
#include "fuzz_input.h"
#include "game/marrow5/assetbuilder/jobs/buildterrain/build_terrain_worker.h"

namespace {

// Over the decoded table, as for a whole level of tiles: left out of tracing.
FUZZ_PLAIN_SCAN bool WholeLevel(const tvk::game::DecodedTerrainLevel& level) {
    if (level.size() != size_t(tvk::game::TERRAIN_SIDE)) return false;
    bool ok = true;
    for (const std::vector<tvk::game::DecodedTerrainTile>& column : level) {
        ok &= column.size() == size_t(tvk::game::TERRAIN_SIDE);
        for (const tvk::game::DecodedTerrainTile& tile : column) {
            ok &= tile.m_underlayID >= -1 && tile.m_underlayID < 32767 && tile.m_overlayID >= -1 &&
                  tile.m_overlayID < 32767 && (tile.m_overlayShape != nullptr) == (tile.m_overlayID != -1);
        }
    }
    return ok;
}

}  // namespace

TVK_FUZZ_TARGET(terrain_record) {
    const tvk::Packet packet(data, size);
    tvk::game::DecodedTerrainRecord record;
    if (!tvk::game::DecodeTerrainRecord(&packet, record)) return 0;
    for (const tvk::game::DecodedTerrainLevel& level : record) FUZZ_CHECK(level.empty() || WholeLevel(level));
    return 0;
}
