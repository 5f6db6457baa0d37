/*
 * Fills a model component from its definition and keeps the built model in step with its settings.
 * Recolours, rematerials and a new linked item or count go through ClearModelCache, which drops
 * the build request and the animation and marks the component dirty; a setter that refuses its
 * input or finds nothing new leaves the flags as they are. The model transform is apart from this:
 * it eases over time in its own cached matrix and does not make the model dirty.
 */
#include "game/ui/model_component.h"

#include "hal/time/frame_time.h"
#include "math/vector/quaternion.h"

namespace tvk::game {

bool Model::DecodeTypedComponentProperties(Packet& packet, int32_t /*version*/) {
    m_modelSource = 1;
    m_modelID = packet.gSmart2or4s();
    const uint8_t flags = packet.g1();
    m_flagA = (flags & 0x02) != 0;
    m_flagB = (flags & 0x04) != 0;
    m_flagC = (flags & 0x08) != 0;
    // Bit 0x02 serves twice: it sets m_flagA and picks the three-component form. With flags 0x03,
    // m_flagA is true, yet the two-component form is read and m_vectorP[2] keeps its earlier
    // value.
    if (flags & 0x01) {
        // The two-component form wins when both forms are flagged.
        m_vectorP[0] = packet.g2s();
        m_vectorP[1] = packet.g2s();
        for (int32_t& r : m_vectorR) r = packet.g2();
        m_valueZ = packet.g2();
    } else if (flags & 0x02) {
        for (int32_t& p : m_vectorP) p = packet.g2s();
        for (int32_t& r : m_vectorR) r = packet.g2();
        m_valueZ = packet.g2s();
    }
    m_secondID = packet.gSmart2or4s();
    // A size is in the packet only for a mode other than 0, so both modes must be decoded before
    // this runs.
    if (GetModeWidth() != ui::ComponentSizeMode(0)) m_sizeW = packet.g2();
    if (GetModeHeight() != ui::ComponentSizeMode(0)) m_sizeH = packet.g2();
    return packet.Ok();
}

void Model::SetRecol(int32_t index, uint16_t from, uint16_t to) {
    if (index < 0 || index >= SLOT_COUNT) return;
    if (!m_recolFrom) {
        // make_unique zeroes both arrays, so slots not yet set read as 0 to 0.
        m_recolFrom = std::make_unique<std::array<uint16_t, SLOT_COUNT>>();
        m_recolTo = std::make_unique<std::array<uint16_t, SLOT_COUNT>>();
    }
    (*m_recolFrom)[size_t(index)] = from;
    (*m_recolTo)[size_t(index)] = to;
    ClearModelCache(true);
}

void Model::SetRemat(int32_t index, int32_t from, int32_t to) {
    if (index < 0 || index >= SLOT_COUNT) return;
    if (!m_rematFrom) {
        m_rematFrom = std::make_unique<std::array<int32_t, SLOT_COUNT>>();
        m_rematTo = std::make_unique<std::array<int32_t, SLOT_COUNT>>();
    }
    if (from < 0 || from > 65534 || to < -1 || to > 65534) return;
    (*m_rematFrom)[size_t(index)] = from;
    (*m_rematTo)[size_t(index)] = to;
    ClearModelCache(true);
}

void Model::ClearModelCache(bool full) {
    m_modelRequest.Clear();
    m_animation.reset();
    m_modelDirty = true;
    m_fullRebuild = full;
}

void Model::SetModelTransform(const Vector3& translation, const Vector3& yawPitchRoll, const Vector3& scale,
                              uint32_t durationMs) {
    const uint64_t now = FrameTime::GetCurrentTimeMS();
    m_translation.SetValue(translation, durationMs, now);
    m_yawPitchRoll.SetValue(yawPitchRoll, durationMs, now);
    m_scale.SetValue(scale, durationMs, now);
    // Forced, so the cached matrix takes the new values even when no part counts as moving.
    GetModelTransform(true);
}

const math::Matrix44T<float>& Model::GetModelTransform(bool force) {
    const uint64_t now = FrameTime::GetCurrentTimeMS();
    if (force || m_translation.IsTransitioning(now) || m_yawPitchRoll.IsTransitioning(now) ||
        m_scale.IsTransitioning(now)) {
        const math::QuaternionT<float> rotation = math::QuaternionYawPitchRoll(m_yawPitchRoll.GetValue(now));
        m_modelTransform = math::Matrix44T<float>(rotation, m_translation.GetValue(now), m_scale.GetValue(now));
    }
    return m_modelTransform;
}

void Model::SetLinkObjType(int32_t type) {
    if (type == m_linkObjType) return;
    ClearModelCache(true);
    // ClearModelCache leaves this model alone, so it is dropped here.
    m_linkObjModel.reset();
    m_linkObjType = type;
}

void Model::SetLinkObjCount(uint64_t count) {
    if (count == m_linkObjCount) return;
    ClearModelCache(true);
    m_linkObjCount = count;
}

}  // namespace tvk::game
