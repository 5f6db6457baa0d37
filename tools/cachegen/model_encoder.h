#pragma once
// Writer of the classic stored model layouts: FF FD and FF FF (separate
// render-type and texture sections, typed mappings; FF FF without skin data
// and without the vertex-label section length), FF FE and the markerless
// layout (one info byte per face, plain mappings; markerless without skin).
// Vertices are delta coded with the smallest smarts, faces with the index
// compression that reuses two corners of the previous face where it can.
// Returns an empty vector when the description does not fit the layout
// (a delta outside the smart range, a textured face without a mapping in the
// info-byte layouts, counts over 65,535).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tvk::cachegen {

enum class ModelLayout { OB3, OB2, OB3_ENGINE200, OB2_ENGINE200 };

struct ModelVertex {
    int x = 0, y = 0, z = 0;
    int label = 0;
    std::vector<std::pair<uint8_t, uint8_t>> skin;  // (group, weight)
};

struct ModelFace {
    int a = 0, b = 0, c = 0;
    uint16_t colour = 0;
    int8_t renderType = 0;
    int8_t priority = 0;
    uint8_t alpha = 0;
    uint8_t label = 0;
    int texture = -1;   // -1 untextured
    int texCoord = -1;  // mapping index, -1: the face's own corners
};

struct ModelMapping {
    int8_t kind = 0;  // 0 plain; 1..3 other kinds (data written as zeros)
    uint16_t p = 0, m = 0, n = 0;
};

struct ModelRecord {
    std::vector<ModelVertex> vertices;
    std::vector<ModelFace> faces;
    std::vector<ModelMapping> mappings;
    bool renderTypes = false;  // info bytes in the Ob2 layouts
    int priority = 0;          // 255: per-face priorities
    bool alpha = false;
    bool faceLabels = false;
    bool textures = false;  // Ob3 layouts
    bool vertexLabels = false;
    bool skin = false;  // FF FD and FF FE only
    // Light block of the Ob3 layouts: announcing byte (0: none) and values.
    uint8_t light = 0;
    uint16_t lightA = 0, lightB = 0, lightC = 0;
    uint32_t lightD = 0;
};

std::vector<uint8_t> EncodeModel(const ModelRecord& model, ModelLayout layout);

// A grid of n x n vertices cell apart, centred on the origin and bent into a
// dome, its 2 (n - 1)^2 faces wound to face up and coloured in a small
// pattern: a test and benchmark model of any size.
ModelRecord DomeModel(int n, int cell);

}  // namespace tvk::cachegen
