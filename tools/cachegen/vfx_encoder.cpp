/*
 * Turns an effect template into bytes by appending from the outside in: template header, emitters,
 * modules, then each module's fields. Templates and emitters put a one-byte count before their
 * children, but a module writes no field count, so its fields must match what its type code reads.
 * The builders only fill in structs, which take effect once they pass through the encoders.
 */
#include "cachegen/vfx_encoder.h"

#include <bit>

namespace tvk::cachegen {
namespace {

void PutFloat(Bytes& out, float v) {
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    // The most significant byte goes first: 1.0f has the bits 0x3F800000 and is written as 3F 80
    // 00 00.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(bits >> shift));
}

void PutU16(Bytes& out, uint16_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// The packet's versioned string: a 0 byte, the characters, a closing 0.
void PutString(Bytes& out, const std::string& s) {
    out.push_back(0);
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

// The vector flag itself is never written, so the reader has to know from the field's place
// whether 4 or 12 bytes follow.
void PutValue(Bytes& out, bool vector, const std::array<float, 3>& v) {
    PutFloat(out, v[0]);
    if (vector) {
        PutFloat(out, v[1]);
        PutFloat(out, v[2]);
    }
}

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

void PutShape(Bytes& out, const VfxShape& shape) {
    out.push_back(shape.type);
    out.push_back(shape.surfaceOnly ? 1 : 0);
    for (float v : shape.offset) PutFloat(out, v);
    for (float v : shape.yawPitchRoll) PutFloat(out, v);
    // No length precedes the extents, so their number must suit the shape's type; without them a
    // shape takes 26 bytes.
    for (float v : shape.extents) PutFloat(out, v);
}

}  // namespace

// A single key selects the short form in EncodeVfxCurve: 9 bytes here, 17 for the vector overload.
VfxCurve VfxConstant(float value) { return VfxCurve{false, {VfxCurveKey{0.0f, {value, 0, 0}, 0.0f, {}}}}; }

VfxCurve VfxConstant(float x, float y, float z) { return VfxCurve{true, {VfxCurveKey{0.0f, {x, y, z}, 0.0f, {}}}}; }

VfxCurve VfxLinear(std::vector<std::pair<float, float>> keys) {
    VfxCurve curve;
    for (const auto& [time, value] : keys)
        curve.keys.push_back(VfxCurveKey{time, {value, 0, 0}, time, {value, 0, 0}});
    return curve;
}

Bytes EncodeVfxCurve(const VfxCurve& curve) {
    Bytes out;
    out.push_back(uint8_t(curve.keys.size()));
    // The short form drops the handles. Two float keys take the long form, 1 + 2 * 16 = 33 bytes,
    // and an empty curve is just its 0 count.
    if (curve.keys.size() == 1) {
        PutFloat(out, curve.keys[0].time);
        PutValue(out, curve.vector, curve.keys[0].value);
        return out;
    }
    for (const VfxCurveKey& key : curve.keys) {
        PutFloat(out, key.time);
        PutValue(out, curve.vector, key.value);
        PutFloat(out, key.handleTime);
        PutValue(out, curve.vector, key.handleValue);
    }
    return out;
}

VfxModule VfxFlowModule(const VfxFlow& flow) {
    VfxModule module{0, {flow.flags}};
    Bytes shapes;
    PutShape(shapes, flow.position);
    PutShape(shapes, flow.velocity);
    // A field cannot hold a shape, so both shapes are encoded first and stored as single byte
    // fields, which EncodeVfxModule writes back unchanged.
    for (uint8_t b : shapes) module.fields.push_back(b);
    for (float v : {flow.startTime, flow.spawnCount, flow.spawnDuration, flow.lifetimeMin, flow.lifetimeMax,
                    flow.speedMin, flow.speedMax})
        module.fields.push_back(v);
    return module;
}

Bytes EncodeVfxModule(const VfxModule& module) {
    Bytes out{module.type};
    for (const VfxField& field : module.fields) {
        if (const uint8_t* b = std::get_if<uint8_t>(&field)) {
            out.push_back(*b);
        } else if (const float* f = std::get_if<float>(&field)) {
            PutFloat(out, *f);
        } else {
            Append(out, EncodeVfxCurve(std::get<VfxCurve>(field)));
        }
    }
    return out;
}

Bytes EncodeVfxEmitter(uint8_t version, const VfxEmitter& emitter) {
    Bytes out;
    PutString(out, emitter.name);
    out.push_back(emitter.renderMode);
    // This byte shifts all that follows it, so the version must be the one in the template's
    // header.
    if (version >= 2) out.push_back(emitter.renderFlags);
    PutU16(out, emitter.materialID);
    PutU16(out, emitter.maxParticles);
    out.push_back(emitter.numTiles);
    out.push_back(emitter.numTilesPerRow);
    PutFloat(out, emitter.warmupTime);
    PutFloat(out, emitter.lifetime);
    for (float v : emitter.translation) PutFloat(out, v);
    for (float v : emitter.yawPitchRoll) PutFloat(out, v);
    out.push_back(uint8_t(emitter.modules.size()));
    for (const VfxModule& module : emitter.modules) Append(out, EncodeVfxModule(module));
    return out;
}

Bytes EncodeVfxTemplate(const VfxTemplate& effect) {
    Bytes out{effect.version};
    PutString(out, effect.name);
    out.push_back(effect.numLoops);
    out.push_back(uint8_t(effect.emitters.size()));
    for (const VfxEmitter& emitter : effect.emitters) Append(out, EncodeVfxEmitter(effect.version, emitter));
    return out;
}

}  // namespace tvk::cachegen
