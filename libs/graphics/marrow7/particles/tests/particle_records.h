#pragma once
// Emitter and effector records written by our own encoder and decoded as the
// particle store decodes them, for the record and template tests.
#include <cstdint>
#include <numbers>

#include "bytepacking/packet_view.h"
#include "cachegen/particle_record_encoder.h"
#include "graphics/marrow7/particles/particle_effector_raw.h"
#include "graphics/marrow7/particles/particle_emitter_raw.h"

namespace tvk::test {

constexpr float PI = std::numbers::pi_v<float>;

// The emitter decoder takes the record's id for its log lines.
inline graphics::ParticleEmitterRaw DecodeEmitter(const cachegen::ParticleRecord& record, int32_t id = 7) {
    const cachegen::Bytes bytes = cachegen::EncodeParticleRecord(record);
    PacketView view(bytes.data(), bytes.size());
    graphics::ParticleEmitterRaw raw;
    raw.Decode(id, view);
    return raw;
}

inline graphics::ParticleEffectorRaw DecodeEffector(const cachegen::ParticleRecord& record) {
    const cachegen::Bytes bytes = cachegen::EncodeParticleRecord(record);
    PacketView view(bytes.data(), bytes.size());
    graphics::ParticleEffectorRaw raw;
    raw.Decode(view);
    return raw;
}

// The record tests' vocabulary: the encoder's record and operand types and the
// helpers above, by the short names the tests write.
namespace particlerecords {
using cachegen::ParticleRecord;
using cachegen::S32;
using cachegen::U16;
using cachegen::U8;
using test::DecodeEffector;
using test::DecodeEmitter;
using test::PI;
}  // namespace particlerecords

}  // namespace tvk::test
