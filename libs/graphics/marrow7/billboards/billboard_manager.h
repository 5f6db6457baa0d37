#pragma once
// The engine's table of billboard types, one per billboard id, filled once
// from the billboard records. Its presence is one of the gates before any
// model may be made, so the table is class-wide: written once, before
// BillboardsReady first says true, and only read afterwards.
#include <atomic>
#include <cstdint>
#include <vector>

#include "graphics/marrow7/billboards/billboard_raw.h"

namespace tvk::graphics {

class BillboardType {
public:
    void Initialise(uint32_t id, const BillboardRaw& raw);

    bool m_valid = false;
    uint32_t m_id = 0;  // not set until initialised
    BillboardSettings m_settings;
};

class BillboardManager : public BillboardRawLoader {
public:
    // Asks the loader each tick until the table is filled, then nothing.
    void MainLogic();
    // Releases the loader's records; the table stays.
    void Destroy() { Destruct(); }

    // Loaded, even when the archive had no billboard types: an empty table
    // must not make every tick load the group again.
    static bool BillboardsReady() { return m_loaded; }
    static const std::vector<BillboardType>& GetTypes() { return m_billboardTypes; }
    static uint32_t GetLoadedMaxBillboardID() { return m_loadedMaxBillboardID; }
    static uint32_t GetLoadedBillboardCount() { return m_loadedBillboardCount; }
    // For tests that need the not-loaded state again.
    static void ResetTypes();

private:
    static inline std::vector<BillboardType> m_billboardTypes;
    static inline std::atomic<bool> m_loaded{false};
    static inline uint32_t m_loadedMaxBillboardID = 0;
    static inline uint32_t m_loadedBillboardCount = 0;
};

}  // namespace tvk::graphics
