/*
 * Flattens one record into big-endian bytes through a small chained writer; the order of the calls
 * in the encoding function is the wire layout, since nothing written marks where a field begins.
 */
#include "cachegen/environment_record_encoder.h"

#include <cstring>

namespace tvk::cachegen {
namespace {

class Writer {
public:
    Writer& U8(uint8_t v) {
        m_bytes.push_back(v);
        return *this;
    }
    Writer& U16(uint16_t v) { return U8(uint8_t(v >> 8)).U8(uint8_t(v)); }
    Writer& U32(uint32_t v) { return U16(uint16_t(v >> 16)).U16(uint16_t(v)); }
    // Copies the bit pattern instead of converting the value, so 1.0f goes out as 3F 80 00 00.
    Writer& Float(float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return U32(bits);
    }
    template <size_t N>
    Writer& Floats(const std::array<float, N>& values) {
        for (float v : values) Float(v);
        return *this;
    }
    // Moves the bytes out, so the writer is spent afterwards.
    std::vector<uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
};

}  // namespace

std::vector<uint8_t> EncodeEnvironmentRecord(const EnvironmentRecord& r) {
    Writer w;
    w.U32(r.sunColour);
    // The cast keeps the two's complement bits: -50 is written as FF CE.
    for (int16_t v : r.sunPosition) w.U16(uint16_t(v));
    w.U16(r.ambient).U16(r.contrast).U16(r.thirdFactor);
    w.Float(r.specularHorizonOcclusionScale).Float(r.envMapIrradianceScale).Float(r.sunlightShadowStrength);
    w.U32(r.fogColour).U16(r.fogDepth).U8(r.fogEnabled);
    w.Float(r.fogMaxDistance).Float(r.fogConstantAngleFalloff).Float(r.fogDepthAngleFalloff).Float(r.fogAngleOffset);
    w.U8(r.scatteringEnabled).Floats(r.scatteringParameters).Floats(r.scatteringTint).Floats(r.outscattering);
    w.Floats(r.inscattering);
    w.Floats(r.volumetric).U32(r.volumetricLitColour).U32(r.volumetricUnlitColour);
    w.U8(r.toneMapEnabled).U8(r.toneMapOperator).Floats(r.toneMap);
    w.Floats(r.bloom);
    w.U16(uint16_t(r.skyBoxID));
    w.U16(uint16_t(r.environmentMaterialID)).U8(r.reflectionFlag);
    // Each id is followed directly by its own weighting, so the two arrays are interleaved on the
    // wire.
    for (size_t i = 0; i < r.colourRemapIDs.size(); ++i) {
        w.U16(uint16_t(r.colourRemapIDs[i])).Float(r.colourRemapWeightings[i]);
    }
    w.Float(r.overbright).Floats(r.lightProbeOffset);
    return w.Take();
}

}  // namespace tvk::cachegen
