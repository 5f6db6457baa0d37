#pragma once
// Which environment applies where in one map square: the square's own
// record, or, for a square assembled from zones of others, per level and
// 8 x 8-tile zone the record of the square the zone copies. Squares and
// zones without a record share the default environment. Load never blocks:
// it answers NOTLOADED until every file it needs has arrived. A cut record
// is logged and read as missing.
#include <array>
#include <cstdint>

#include "constants/constants.h"
#include "game/marrow5/scene/loaders/map_square_group.h"
#include "game/marrow5/scene/map_environment_settings.h"
#include "tvl/memory/make_unique_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskResourceProvider;
}

namespace tvk::game {

struct ClientCompositeData;

class EnvironmentLoader {
public:
    using Pool = MakeUniquePool<EnvironmentLoader, 48>;
    using SettingsPtr = shared_ptr<MapEnvironmentSettings>;
    static constexpr uint32_t ENVIRONMENT_FILE = MAP_FILE_ENVIRONMENT;
    static constexpr uint32_t FINE_A_SQUARE = 8192;
    static constexpr int LEVELS = 4;
    static constexpr int ZONES_A_SIDE = 8;
    // [level][zone column along x][zone row along z].
    using ZoneSettings = std::array<std::array<std::array<SettingsPtr, ZONES_A_SIDE>, ZONES_A_SIDE>, LEVELS>;

    // The record of every square or zone without one; lives until exit.
    static const SettingsPtr& DEFAULT_ENVIRONMENT_SETTINGS();

    EnvironmentLoader(uint32_t mapSquareX, uint32_t mapSquareZ, const shared_ptr<ClientCompositeData>& compositeData)
        : m_mapSquareX(mapSquareX), m_mapSquareZ(mapSquareZ), m_compositeData(compositeData) {}

    bool IsLoaded() const { return m_settings || m_zoneSettings; }
    // READY once the records are in place; NOTLOADED while a file is on its
    // way (every source square is asked again on each call).
    const DataStatus* Load(CaskResourceProvider& provider);
    // One square's record: the default when it has none (or a cut one),
    // null while its file is not in yet.
    static SettingsPtr LoadMapSquare(CaskResourceProvider& provider, uint32_t mapSquareX, uint32_t mapSquareZ);
    // The record at a fine position and level (0-3): NOTLOADED before
    // loading and MISSING outside the square, both with `out` null.
    const DataStatus* GetEnvironmentSettings(SettingsPtr& out, uint32_t fineX, uint32_t fineZ, uint32_t level) const;

private:
    uint32_t m_mapSquareX;
    uint32_t m_mapSquareZ;
    shared_ptr<ClientCompositeData> m_compositeData;
    SettingsPtr m_settings;
    shared_ptr<ZoneSettings> m_zoneSettings;
};

}  // namespace tvk::game
