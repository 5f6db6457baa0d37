/*
 * Turns a server message into a set of optional environment parameters. Decode first works out
 * from the mask how long the message must be, and only when the length matches does it replace the
 * old state and read the values. The reads carry no tags, so their order in Decode is the wire
 * format, and the sizes in ValueSize must agree with what each read consumes. GroupReader ties a
 * mask bit to its read and marks the group as touched.
 */
#include "game/marrow5/scene/environment_override.h"

#include "logger/logger.h"
#include "math/colour/packed_colour.h"

namespace tvk::game {
namespace {

// Reads the values of the bits set in one group, in the group's order.
class GroupReader {
public:
    GroupReader(Packet& packet, uint64_t mask) : m_packet(packet), m_mask(mask) {}

    // Consumes no bytes; on true the caller must read exactly the bytes ValueSize gives for this
    // bit. `any` is only ever raised, so one set bit marks the whole group.
    bool Has(int bit, bool& any) const {
        const bool set = EnvironmentOverride::IsFlagBitPresent(m_mask, bit);
        any = any || set;
        return set;
    }
    void Float(int bit, bool& any, FloatParam& p) {
        if (Has(bit, any)) p.Set(m_packet.gFloat());
    }
    // The components are read in separate statements because C++ does not fix the order in which
    // arguments are evaluated.
    void Vec3(int bit, bool& any, Vec3Param& p, float sign = 1.0f) {
        if (!Has(bit, any)) return;
        const float x = m_packet.gFloat();
        const float y = m_packet.gFloat();
        p.Set(math::Vector3T<float>(sign * x, sign * y, sign * m_packet.gFloat()));
    }
    // The shift drops the top byte and makes room for a full alpha: 0x00336699 becomes 0x336699FF.
    void Colour(int bit, bool& any, EnvironmentOverrideParam<uint32_t>& p) {
        if (Has(bit, any)) p.Set(m_packet.g4() << 8 | 0xFF);
    }
    void Colour3(int bit, bool& any, Vec3Param& p) {
        if (Has(bit, any)) p.Set(math::Colour3FromR8G8B8A8(m_packet.g4() << 8 | 0xFF));
    }
    // Takes four bytes, and only the value 1 means true; 2 reads as false.
    void Flag(int bit, bool& any, EnvironmentOverrideParam<bool>& p) {
        if (Has(bit, any)) p.Set(m_packet.g4() == 1);
    }

private:
    Packet& m_packet;
    uint64_t m_mask;
};

}  // namespace

// Three floats make 12, a two-byte id with a float 6, and bit 16 an id with eight skipped bytes
// 10. A change to a read in Decode needs the same change here.
int EnvironmentOverride::ValueSize(int bit) {
    switch (bit) {
        case 4: case 32: case 33: case 34: return 12;
        case 7: case 15: return 2;
        case 16: return 10;
        case 17: case 18: case 19: return 6;
        default: return bit < 48 ? 4 : 0;
    }
}

bool EnvironmentOverride::Decode(Packet& packet) {
    // The message may begin partway into the packet, so lengths are measured from here.
    const uint64_t start = packet.GetPos();
    const uint64_t mask = packet.g8();
    if (!packet.Ok()) return false;
    // Eight bytes of mask and two of transition time. With bits 0 and 4 set the total is 10 + 4 +
    // 12 = 26.
    uint64_t need = 8 + 2;
    for (int bit = 0; bit < MASK_BITS; ++bit) {
        if (IsFlagBitPresent(mask, bit)) need += uint64_t(ValueSize(bit));
    }
    // Checked before a member changes, which is what keeps the old override on rejection.
    if (packet.GetSize() - start != need) {
        LOG_WARN("environment override of %llu bytes, its mask %016llx needs %llu: ignored",
                 static_cast<unsigned long long>(packet.GetSize() - start), static_cast<unsigned long long>(mask),
                 static_cast<unsigned long long>(need));
        return false;
    }
    LOG_INFO("Got override packet");
    *this = EnvironmentOverride();
    // An empty mask clears all earlier overrides and still carries a transition time.
    if (mask == 0) {
        m_transitionTime = packet.g2();
        return packet.Ok();
    }
    m_hasAnyOverrides = true;
    GroupReader r(packet, mask);
    LightingEnvironmentOverrides& l = m_lighting;
    r.Colour(0, l.any, l.sunColour);
    r.Float(1, l.any, l.ambient);
    r.Float(2, l.any, l.contrast);
    r.Float(3, l.any, l.thirdFactor);
    // All three components are negated: (1, 2, 3) is stored as (-1, -2, -3).
    r.Vec3(4, l.any, l.sunPosition, -1.0f);
    r.Float(5, l.any, l.shadowStrength);
    // Values follow the groups, not the bit numbers, so bits 45 and 46 are read before bit 6.
    r.Float(45, l.any, l.specularHorizonOcclusionScale);
    r.Float(46, l.any, l.envMapIrradianceScale);
    FogEnvironmentOverrides& f = m_fog;
    r.Colour(6, f.any, f.colour);
    if (r.Has(7, f.any)) f.depth.Set(int32_t(packet.g2()));
    r.Float(8, f.any, f.maxDistance);
    r.Float(9, f.any, f.constantAngleFalloff);
    r.Float(10, f.any, f.depthAngleFalloff);
    r.Float(11, f.any, f.angleOffset);
    BloomEnvironmentOverrides& b = m_bloom;
    r.Float(12, b.any, b.coefficient);
    r.Float(13, b.any, b.brightpassThreshold);
    r.Float(14, b.any, b.whitepoint);
    MapEnvironmentOverrides& m = m_map;
    if (r.Has(15, m.any)) m.reflectionMaterialID.Set(int32_t(packet.g2()));
    if (r.Has(16, m.any)) {
        m.skyBoxID.Set(int32_t(packet.g2()));
        // The bytes must still be passed over, or each later value would be read from the wrong
        // place.
        packet.Skip(8);  // four values this client has no use for
    }
    ColourGradingEnvironmentOverrides& g = m_colourGrading;
    for (int slot = 0; slot < 3; ++slot) {
        // Each slot has its own bit, 17 to 19, so a slot can be set while the others stay
        // inactive.
        if (!r.Has(17 + slot, g.any)) continue;
        ColourGradingEnvironmentOverrides::ColourRemap remap;
        remap.remapID = int32_t(packet.g2());
        remap.weighting = packet.gFloat();
        g.remaps[slot].Set(remap);
    }
    ToneMapEnvironmentOverrides& t = m_toneMap;
    r.Flag(20, t.any, t.enabled);
    if (r.Has(21, t.any)) t.op.Set(packet.g4());
    r.Float(22, t.any, t.minBlackLuminance);
    r.Float(23, t.any, t.maxWhiteLuminance);
    r.Float(24, t.any, t.exposureKey);
    r.Float(25, t.any, t.maxAutoExposure);
    r.Float(26, t.any, t.exposureSpeedMultiplier);
    ScatteringEnvironmentOverrides& s = m_scattering;
    r.Flag(27, s.any, s.enabled);
    for (int i = 0; i < 4; ++i) r.Float(28 + i, s.any, s.params[i]);
    r.Vec3(32, s.any, s.tint);
    r.Vec3(33, s.any, s.outscattering);
    r.Vec3(34, s.any, s.inscattering);
    VolumetricEnvironmentOverrides& v = m_volumetric;
    // Covers bits 35 to 42; the two colours follow at 43 and 44.
    for (int i = 0; i < 8; ++i) r.Float(35 + i, v.any, v.floats[i]);
    r.Colour3(43, v.any, v.colours[0]);
    r.Colour3(44, v.any, v.colours[1]);
    r.Float(47, m_lightProbe.any, m_lightProbe.overbright);
    m_transitionTime = packet.g2();
    return packet.Ok();
}

}  // namespace tvk::game
