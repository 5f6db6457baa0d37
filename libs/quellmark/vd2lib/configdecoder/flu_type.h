#pragma once
// A floor underlay: the base colour of a tile, which the map builder blends
// across neighbouring tiles by its weighted hue and chroma. All underlays
// (config group 1) load at Init and stay for the run.
#include <cstdint>
#include <memory>
#include <vector>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"

namespace tvk::quellmark::configdecoder {

class FluType {
public:
    static constexpr int CONFIG_GROUP = 1;

    // Loads every record of the group; the archive must be complete.
    static void Init(torvik3::Cask* config);
    // Owned by the list; null outside it.
    static FluType* List(int id);

    void Decode(GamePacket& packet, int id);
    void Decode(GamePacket& packet, int opcode, int id);
    void PostDecode() { GetHsl(m_rgb); }
    // Converts rgb into saturation, lightness, chroma and weighted hue.
    void GetHsl(int rgb);

    int32_t m_rgb = 0;
    int32_t m_weightedHue = 0;  // hue times chroma
    int32_t m_saturation = 0;
    int32_t m_lightness = 0;
    int32_t m_chroma = 0;  // blending weight, at least 1 once converted

    static torvik3::Cask* m_pConfigClient;
    static std::vector<std::unique_ptr<FluType>> m_list;
};

}  // namespace tvk::quellmark::configdecoder
