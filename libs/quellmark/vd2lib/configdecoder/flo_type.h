#pragma once
// A floor overlay: a colour or texture laid over a tile or part of one, with
// an optional second colour for the world map and minimap. All overlays
// (config group 4) load at Init and stay for the run; one of them may be
// marked as the default water, which the map builder fills the sea with.
#include <cstdint>
#include <memory>
#include <vector>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"

namespace tvk::quellmark::configdecoder {

class FloType {
public:
    static constexpr int CONFIG_GROUP = 4;
    // An overlay of this colour is not drawn as a colour.
    static constexpr int32_t RGB_NOT_DRAWN = 0xFF00FF;

    // Loads every record of the group; the archive must be complete. The
    // default water starts again from 0.
    static void Init(torvik3::Cask* config);
    // Owned by the list; null outside it.
    static FloType* List(int id);

    void Decode(GamePacket& packet, int id);
    void Decode(GamePacket& packet, int opcode, int id);
    // Converts the second colour (when set) and then the first.
    void PostDecode();
    // Converts rgb into the primary hue, saturation and lightness.
    void GetHsl(int rgb);

    int32_t m_rgb = 0;
    int32_t m_texture = -1;
    bool m_occlude = true;
    int32_t m_secondaryRgb = -1;
    // Not wrapped: as low as -42; users take it (plus an offset) modulo 256.
    int32_t m_hue = 0;
    int32_t m_saturation = 0;
    int32_t m_lightness = 0;
    int32_t m_secondaryHue = 0;
    int32_t m_secondarySaturation = 0;
    int32_t m_secondaryLightness = 0;

    static torvik3::Cask* m_pConfigClient;
    static std::vector<std::unique_ptr<FloType>> m_list;
    // The id of the last overlay decoded with the water mark, else 0.
    static int32_t m_defaultWater;
};

}  // namespace tvk::quellmark::configdecoder
