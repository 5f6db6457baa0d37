// Map element records on stored bytes: decoding stops at opcode 0 or the end
// of the bytes; the polygon's lists stay consistent and its bounds enclose
// every point.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/vd2lib/configdecoder/map_element_type.h"

TVK_FUZZ_TARGET(map_element_record) {
    tvk::quellmark::GamePacket packet(data, size);
    tvk::quellmark::configdecoder::MapElementType element(0);
    element.Decode(packet);
    element.PostDecode();
    FUZZ_CHECK(element.m_ops.size() == 5);
    FUZZ_CHECK(element.m_polygonPoints.size() == element.m_polygonPointBytes.size() * 2);
    for (uint64_t i = 0; i + 1 < element.m_polygonPoints.size(); i += 2) {
        FUZZ_CHECK(element.m_polygonPoints[i] >= element.m_polygonMinX && element.m_polygonPoints[i] <= element.m_polygonMaxX);
        FUZZ_CHECK(element.m_polygonPoints[i + 1] >= element.m_polygonMinZ &&
                   element.m_polygonPoints[i + 1] <= element.m_polygonMaxZ);
    }
    FUZZ_CHECK(element.m_textColour >= 0 && element.m_textColour <= 0xFFFFFF);
    return 0;
}
