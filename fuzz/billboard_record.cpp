// A billboard record. Whatever the bytes, decoding stops inside them, and a
// record it calls valid has both blend modes and sizes of at least 1.
#include "fuzz_registry.h"
#include <cstdint>

#include "bytepacking/packet_view.h"
#include "fuzz_input.h"
#include "graphics/marrow7/billboards/billboard_raw.h"

TVK_FUZZ_TARGET(billboard_record) {
    tvk::PacketView view(data, size);
    tvk::graphics::BillboardRaw raw;
    raw.Decode(view);
    FUZZ_CHECK(view.GetPos() <= size);
    FUZZ_CHECK(raw.m_settings.m_firstBlendMode != nullptr && raw.m_settings.m_secondBlendMode != nullptr);
    if (raw.IsValid())
        FUZZ_CHECK(raw.m_settings.m_secondValue >= 1 && raw.m_settings.m_thirdValue >= 1 &&
                   raw.m_settings.m_firstValue >= -1);
    return 0;
}
