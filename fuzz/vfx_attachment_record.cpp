// A location type's effect attachment record. Whatever the bytes, it is
// refused when cut short, or it keeps only flag bit 0 and places an
// attachment whose transform holds no NaN for finite angles and offsets.
#include "fuzz_registry.h"
#include <cmath>
#include <cstdint>

#include "bytepacking/packet_view.h"
#include "fuzz_input.h"
#include "graphics/marrow7/model/vfxattachments/vfx_attachment_info.h"

TVK_FUZZ_TARGET(vfx_attachment_record) {
    tvk::PacketView view(data, size);
    tvk::graphics::VFXAttachmentInfo::RawData record;
    const bool decoded = record.Decode(view);
    FUZZ_CHECK(decoded == (size >= 27));
    if (!decoded) return 0;
    FUZZ_CHECK(record.m_flags <= 1);
    FUZZ_CHECK(record.m_id <= 0xFFFF);
    const tvk::graphics::VFXAttachmentInfo attachment(record, tvk::math::Matrix44T<float>());
    bool finite = true;
    for (unsigned i = 0; i < 16; ++i) finite = finite && std::isfinite(record.m_localTransform(i));
    if (finite)
        for (unsigned i = 0; i < 16; ++i) FUZZ_CHECK(!std::isnan(attachment.GetWorldTransform()(i)));
    return 0;
}
