#include "game/marrow5/types/vfx_attachment_raw_data.h"

#include "math/matrix/matrix33.h"
#include "math/vector/vector3.h"

namespace tvk::graphics {

namespace {

// The records come from a location record's packet or from a view over
// bytes of their own; both readers read the same way.
template <class Reader>
bool DecodeFrom(VFXAttachmentRawData& record, Reader& packet) {
    record.m_id = packet.g2();
    record.m_flags = packet.g1() & VFXAttachmentRawData::IGNORE_PARENT_ROTATION;
    math::Vector3T<float> offset, degrees;
    for (unsigned i = 0; i < 3; ++i) offset[i] = packet.gFloat();
    for (unsigned i = 0; i < 3; ++i) degrees[i] = packet.gFloat();
    if (!packet.Ok()) return false;
    constexpr float RADIANS = 3.14159265358979f / 180.0f;
    record.m_localTransform = math::Matrix44T<float>();
    record.m_localTransform.SetRot(
        math::Matrix33RotationYawPitchRoll(degrees.y * RADIANS, degrees.x * RADIANS, degrees.z * RADIANS));
    record.m_localTransform.SetPos(offset);
    return true;
}

}  // namespace

bool VFXAttachmentRawData::Decode(PacketView& packet) { return DecodeFrom(*this, packet); }

bool VFXAttachmentRawData::Decode(Packet& packet) { return DecodeFrom(*this, packet); }

}  // namespace tvk::graphics
