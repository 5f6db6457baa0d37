#pragma once
// The stored form of a location type's effect attachment: which effect, and
// where it sits relative to the placed location. The location records keep
// these decoded; the effects code places attachments from them
// (`VFXAttachmentInfo::RawData` is this type).
#include <cstdint>

#include "bytepacking/packet.h"
#include "bytepacking/packet_view.h"
#include "math/matrix/matrix44.h"

namespace tvk::graphics {

// 27 bytes, big-endian: an effect id (2), a flag word of which only bit 0 is
// kept (ignore the owner's rotation) (1), an offset (three floats) and a
// rotation in degrees (pitch, yaw, roll as three floats).
struct VFXAttachmentRawData {
    static constexpr uint8_t IGNORE_PARENT_ROTATION = 1;
    static constexpr unsigned SIZE = 27;

    // False when the record is cut short; the fields are then unspecified
    // and the caller drops the record.
    bool Decode(PacketView& packet);
    bool Decode(Packet& packet);

    uint32_t m_id = 0;
    math::Matrix44T<float> m_localTransform;
    uint8_t m_flags = 0;
};

}  // namespace tvk::graphics
