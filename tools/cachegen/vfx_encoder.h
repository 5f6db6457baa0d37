#pragma once
// Writer of the VFX archive's modular effect templates: the effect's header,
// its emitter records and their modules, whose fields are bytes, big-endian
// floats and property curves in the order each module reads them. A module
// is a type code and its fields as written, so a fixture can give an
// unknown code, a value out of range or a record cut short.
#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "cachegen/group_encoder.h"

namespace tvk::cachegen {

struct VfxCurveKey {
    float time = 0.0f;
    std::array<float, 3> value{};  // a float curve writes value[0] alone
    float handleTime = 0.0f;
    std::array<float, 3> handleValue{};
};

// One key is written as (time, value); any other count with the handles.
struct VfxCurve {
    bool vector = false;
    std::vector<VfxCurveKey> keys;
};

// A constant float or vector curve.
VfxCurve VfxConstant(float value);
VfxCurve VfxConstant(float x, float y, float z);
// A float curve through (time, value) keys whose handles sit on the keys.
VfxCurve VfxLinear(std::vector<std::pair<float, float>> keys);

using VfxField = std::variant<uint8_t, float, VfxCurve>;

struct VfxModule {
    uint8_t type = 0;
    std::vector<VfxField> fields;
};

// A point shape, or a shape of `type` with its offset and yaw, pitch, roll
// and `extents` as the type reads them.
struct VfxShape {
    uint8_t type = 0;
    bool surfaceOnly = false;
    std::array<float, 3> offset{};
    std::array<float, 3> yawPitchRoll{};
    std::vector<float> extents;
};

struct VfxFlow {
    uint8_t flags = 0;
    VfxShape position;
    VfxShape velocity;
    float startTime = 0.0f;
    float spawnCount = 10.0f;
    float spawnDuration = 1.0f;
    float lifetimeMin = 1.0f;
    float lifetimeMax = 1.0f;
    float speedMin = 1.0f;
    float speedMax = 1.0f;
};
VfxModule VfxFlowModule(const VfxFlow& flow);

struct VfxEmitter {
    std::string name = "emitter";
    uint8_t renderMode = 0;
    uint8_t renderFlags = 0;  // written only from version 2
    uint16_t materialID = 3000;
    uint16_t maxParticles = 1000;
    uint8_t numTiles = 0;
    uint8_t numTilesPerRow = 0;
    float warmupTime = 0.0f;
    float lifetime = 1.0f;
    std::array<float, 3> translation{};
    std::array<float, 3> yawPitchRoll{};
    std::vector<VfxModule> modules;
};

struct VfxTemplate {
    uint8_t version = 2;
    std::string name = "effect";
    uint8_t numLoops = 0;
    std::vector<VfxEmitter> emitters;
};

Bytes EncodeVfxCurve(const VfxCurve& curve);
Bytes EncodeVfxModule(const VfxModule& module);
Bytes EncodeVfxEmitter(uint8_t version, const VfxEmitter& emitter);
Bytes EncodeVfxTemplate(const VfxTemplate& effect);

}  // namespace tvk::cachegen
