// A floor underlay and a floor overlay on the same stored bytes, each with
// its identifier: decoding stops at opcode 0 or at the end of the bytes, and
// the converted colours stay in their ranges.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/vd2lib/configdecoder/flo_type.h"
#include "quellmark/vd2lib/configdecoder/flu_type.h"

TVK_FUZZ_TARGET(floor_record) {
    using namespace tvk::quellmark;
    tvk::fuzz::FuzzInput in(data, size);
    const int id = in.U16();
    const std::string_view bytes = in.Rest();
    const auto* begin = reinterpret_cast<const uint8_t*>(bytes.data());

    GamePacket underlayBytes(begin, bytes.size());
    configdecoder::FluType flu;
    flu.Decode(underlayBytes, id);
    flu.PostDecode();
    FUZZ_CHECK(flu.m_rgb >= 0 && flu.m_rgb < (1 << 24));
    FUZZ_CHECK(flu.m_saturation >= 0 && flu.m_saturation < 256 && flu.m_lightness >= 0 && flu.m_lightness < 256);
    FUZZ_CHECK(flu.m_chroma >= 1 && flu.m_chroma <= 256);
    FUZZ_CHECK(flu.m_weightedHue >= -flu.m_chroma && flu.m_weightedHue <= 5 * flu.m_chroma);

    GamePacket overlayBytes(begin, bytes.size());
    configdecoder::FloType::m_defaultWater = 0;
    configdecoder::FloType flo;
    flo.Decode(overlayBytes, id);
    flo.PostDecode();
    FUZZ_CHECK(flo.m_hue >= -42 && flo.m_hue < 256);
    FUZZ_CHECK(flo.m_saturation >= 0 && flo.m_saturation < 256 && flo.m_lightness >= 0 && flo.m_lightness < 256);
    FUZZ_CHECK(flo.m_secondaryHue >= -42 && flo.m_secondaryHue < 256);
    FUZZ_CHECK(flo.m_texture >= -1 && flo.m_texture < 256);
    FUZZ_CHECK(configdecoder::FloType::m_defaultWater == 0 || configdecoder::FloType::m_defaultWater == id);
    return 0;
}
