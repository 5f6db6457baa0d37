#pragma once
// Reads the static point lights of a map square (file 7 of its group), or,
// for a square assembled from zones of others, the lights of every source
// square its zones copy, turned into place; then stands each light that asks
// for it on the ground. Load never blocks: it answers false until the files
// and the ground under the lights are in, keeping its progress between calls.
// A cut file is logged and read as missing.
#include <cstdint>
#include <vector>

#include "bytepacking/packet.h"
#include "constants/constants.h"
#include "game/marrow5/scene/static_point_light.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskResourceProvider;
}

namespace tvk::game {

class HeightMap;
struct ClientCompositeData;

class StaticPointLightLoader {
public:
    using LightList = std::vector<shared_ptr<StaticPointLight>>;

    StaticPointLightLoader(uint32_t mapSquareX, uint32_t mapSquareZ, shared_ptr<ClientCompositeData> compositeData);

    // True once `GetLights` is complete: every file read (or missing) and
    // every light that stands on the ground raised by a known height.
    bool Load(CaskResourceProvider* provider, const HeightMap& heightMap);
    // One square's file into `list`: READY, MISSING (list emptied; also for
    // a cut file) or NOTLOADED (list untouched).
    static const DataStatus* LoadMapSquarePointLightList(LightList& list, CaskResourceProvider* provider,
                                                         uint32_t mapSquareX, uint32_t mapSquareZ);
    // The records of one file appended to `list`, invalid and repeated
    // lights left out; false when the bytes end inside a record.
    static bool ParsePointLightList(LightList& list, Packet& packet, uint32_t mapSquareX, uint32_t mapSquareZ);
    void Destroy();

    const LightList& GetLights() const { return m_lights; }

private:
    bool LoadSources(CaskResourceProvider* provider);
    void PlaceCompositeLights();
    bool StandOnTerrain(const HeightMap& heightMap);

    uint32_t m_mapSquareX;
    uint32_t m_mapSquareZ;
    shared_ptr<ClientCompositeData> m_compositeData;
    LightList m_lights;
    std::vector<LightList> m_sourceLights;
    std::vector<bool> m_sourceDone;
    bool m_placed = false;
    LightList m_awaitingHeight;  // placed lights whose ground is not known yet
};

}  // namespace tvk::game
