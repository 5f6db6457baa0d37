#pragma once
// Writer of the newer engine's model record: a header and geometry batches,
// each a batch header and a mesh section (faces, LOD index lists, vertex
// arrays, optional bones and skin influences). Little-endian throughout but
// for the big-endian texture coordinates. No billboards, emitters or effectors.
#include <array>
#include <cstdint>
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

struct EngineModelRecord {
    uint8_t type = 2;
    uint8_t version = 4;
    std::vector<EngineBatchRecord> batches;
};

// Face count from faceColours (or faceAlphas, faceLabels, the first LOD);
// missing per-vertex arrays are written as zeros.
std::vector<uint8_t> EncodeEngineModel(const EngineModelRecord& record);

}  // namespace tvk::cachegen
