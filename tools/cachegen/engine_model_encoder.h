#pragma once
// Writer of the newer engine's model record: a header and geometry batches,
// each a batch header and a mesh section (faces, LOD index lists, vertex
// arrays, optional bones and skin influences), billboard batches, particle
// emitter and VFX attachment entries and effector entries. Little-endian
// throughout but for the big-endian texture coordinates.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace tvk::cachegen {

struct EngineBatchRecord {
    uint32_t flags = 1;  // 1 colours, 2 transparency, 4 face labels, 8 bones, 0x10 hidden, 0x20 skin
    uint8_t sequence = 0;
    uint16_t materialPlusOne = 0;
    std::vector<uint16_t> faceColours;
    std::vector<uint8_t> faceAlphas;
    std::vector<int16_t> faceLabels;
    std::vector<std::vector<uint16_t>> lods;  // the first holds three indices per face
    std::vector<std::array<int16_t, 3>> positions;
    std::vector<std::array<int8_t, 3>> normals;
    std::vector<std::array<int8_t, 4>> tangents;
    std::vector<std::array<uint16_t, 2>> uvs;
    std::vector<int16_t> bones;
    std::vector<uint16_t> skinJoints;
    std::vector<uint8_t> skinWeights;
};

struct EngineBillboardRecord {
    float x = 0, y = 0, z = 0;
    float width = 1, height = 1;
    uint16_t colour = 0;
    uint8_t transparency = 255;
    int16_t faceLabel = -1;
    int16_t bone = -1;
    int16_t joint = -1;
    int16_t billboardLabel = -1;
    int8_t depthOffset = 0;
};

struct EngineBillboardBatchRecord {
    uint8_t sequence = 0;
    uint16_t materialPlusOne = 0;
    uint16_t secondPlusOne = 0;
    std::vector<EngineBillboardRecord> billboards;
    // When set, written as the count instead of the number of billboards.
    int32_t countOverride = -1;
};

struct EngineVertexBonePos {
    float x = 0, y = 0, z = 0;
    int16_t bone = -1;
    int16_t joint = -1;
};

// Bit 15 of the id word makes a VFX attachment point.
struct EngineEmitterRecord {
    uint16_t idWord = 0;
    std::array<EngineVertexBonePos, 3> points{};
};

struct EngineEffectorRecord {
    uint16_t id = 0;
    EngineVertexBonePos point;
};

struct EngineModelRecord {
    EngineModelRecord() = default;
    EngineModelRecord(uint8_t t, uint8_t v, std::vector<EngineBatchRecord> b) : type(t), version(v), batches(std::move(b)) {}

    uint8_t type = 2;
    uint8_t version = 4;
    std::vector<EngineBatchRecord> batches;
    std::vector<EngineBillboardBatchRecord> billboardBatches;
    std::vector<EngineEmitterRecord> emitters;
    std::vector<EngineEffectorRecord> effectors;
};

// Face count from faceColours (or faceAlphas, faceLabels, the first LOD);
// missing per-vertex arrays are written as zeros.
std::vector<uint8_t> EncodeEngineModel(const EngineModelRecord& record);

}  // namespace tvk::cachegen
