/*
 * Loads the floor overlays into a static list and gives each record its colours in integer form.
 * Init drives it all through LoadFloorList, which decodes a record opcode by opcode and then calls
 * PostDecode. Records share m_defaultWater, which decoding may set as a side effect.
 */
#include "quellmark/vd2lib/configdecoder/flo_type.h"

#include "logger/logger.h"
#include "quellmark/vd2lib/configdecoder/classic_config_list.h"
#include "quellmark/vd2lib/configdecoder/floor_colour.h"
#include "quellmark/vd2lib/configdecoder/floor_list.h"

namespace tvk::quellmark::configdecoder {

torvik3::Cask* FloType::m_pConfigClient = nullptr;
std::vector<std::unique_ptr<FloType>> FloType::m_list;
int32_t FloType::m_defaultWater = 0;

void FloType::Init(torvik3::Cask* config) {
    m_pConfigClient = config;
    // This comes before the load, because opcode 8 sets the field during it; a reset afterwards
    // would lose the mark.
    m_defaultWater = 0;
    LoadFloorList(m_list, config, CONFIG_GROUP);
}

FloType* FloType::List(int id) {
    return FloorListEntry(m_list, id);
}

void FloType::Decode(GamePacket& packet, int id) {
    DecodeFloorOpcodes(*this, packet, id);
}

void FloType::Decode(GamePacket& packet, int opcode, int id) {
    switch (opcode) {
        case 1:
            SetIfRead(packet, m_rgb, packet.g3());
            break;
        case 2:
            SetIfRead(packet, m_texture, packet.g1());
            break;
        case 5:
            m_occlude = false;
            break;
        case 7:
            SetIfRead(packet, m_secondaryRgb, packet.g3());
            break;
        case 8:
            m_defaultWater = id;
            break;
        default:
            LOG_DEBUG("Error unrecognised .floor config code: %i", opcode);
            break;
    }
}

void FloType::PostDecode() {
    // GetHsl writes the primary fields, so the second colour passes through them first and is
    // copied out; m_rgb must come last to leave its own values there.
    if (m_secondaryRgb != -1) {
        GetHsl(m_secondaryRgb);
        m_secondaryHue = m_hue;
        m_secondarySaturation = m_saturation;
        m_secondaryLightness = m_lightness;
    }
    GetHsl(m_rgb);
}

void FloType::GetHsl(int rgb) {
    const FloorHsl hsl = ConvertFloorColour(rgb);
    // The factor is 256 / 6, turning sixths of a turn into 256ths: pure green has h = 2.0, which
    // gives 85.33 and is stored as 85.
    m_hue = static_cast<int32_t>(hsl.h * 42.666666666666664);
    m_saturation = hsl.saturation;
    m_lightness = hsl.lightness;
}

}  // namespace tvk::quellmark::configdecoder
