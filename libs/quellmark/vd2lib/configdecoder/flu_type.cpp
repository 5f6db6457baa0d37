/*
 * Loads the floor underlays into a static list and derives the integer weights used to blend them.
 * Init runs LoadFloorList, which decodes a record and then converts its colour through PostDecode.
 */
#include "quellmark/vd2lib/configdecoder/flu_type.h"

#include "logger/logger.h"
#include "quellmark/vd2lib/configdecoder/classic_config_list.h"
#include "quellmark/vd2lib/configdecoder/floor_colour.h"
#include "quellmark/vd2lib/configdecoder/floor_list.h"

namespace tvk::quellmark::configdecoder {

torvik3::Cask* FluType::m_pConfigClient = nullptr;
std::vector<std::unique_ptr<FluType>> FluType::m_list;

void FluType::Init(torvik3::Cask* config) {
    m_pConfigClient = config;
    LoadFloorList(m_list, config, CONFIG_GROUP);
}

FluType* FluType::List(int id) {
    return FloorListEntry(m_list, id);
}

void FluType::Decode(GamePacket& packet, int id) {
    DecodeFloorOpcodes(*this, packet, id);
}

// The id goes unused here; the parameter is there because DecodeFloorOpcodes passes one.
void FluType::Decode(GamePacket& packet, int opcode, int) {
    if (opcode == 1)
        SetIfRead(packet, m_rgb, packet.g3());
    else
        LOG_DEBUG("Error unrecognised .floor config code: %i", opcode);
}

void FluType::GetHsl(int rgb) {
    const FloorHsl hsl = ConvertFloorColour(rgb);
    m_saturation = hsl.saturation;
    m_lightness = hsl.lightness;
    // The weight shrinks towards black and white: 0x00FF00 has s = 1 and l = 0.498046875, giving
    // 255, and with h = 2 a weighted hue of 85. A grey gives 0, raised to 1 below.
    const double chroma = hsl.s * 512.0 * (hsl.l > 0.5 ? 1.0 - hsl.l : hsl.l);
    m_chroma = static_cast<int32_t>(chroma) > 0 ? static_cast<int32_t>(chroma) : 1;
    m_weightedHue = static_cast<int32_t>(static_cast<double>(m_chroma) * (hsl.h * 0.16666666666666666));
}

}  // namespace tvk::quellmark::configdecoder
