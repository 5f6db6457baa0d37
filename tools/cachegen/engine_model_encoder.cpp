/*
 * Flattens a model record into one byte stream. The counts of the four lists go into the header
 * and the lists follow in the same order, so entries carry no markers of their own. Within a batch
 * the flags decide which optional arrays are present, and each array is written whole before the
 * next instead of being interleaved per vertex. Short arrays are padded to the face or vertex
 * count, which keeps later offsets right.
 */
#include "engine_model_encoder.h"

#include <algorithm>
#include <cstring>

#include "cachegen/byte_writer.h"

namespace tvk::cachegen {

namespace {

void P2LE(std::vector<uint8_t>& o, unsigned v) {
    P1(o, v & 0xFF);
    P1(o, (v >> 8) & 0xFF);
}
void PFloatLE(std::vector<uint8_t>& o, float f) {
    uint32_t bits = 0;
    // Copying the bits avoids a numeric conversion: 1.0 has the bits 0x3F800000 and is written as
    // 00 00 80 3F.
    std::memcpy(&bits, &f, sizeof bits);
    P2LE(o, bits & 0xFFFF);
    P2LE(o, bits >> 16);
}
void PVertexBonePos(std::vector<uint8_t>& o, const EngineVertexBonePos& p) {
    PFloatLE(o, p.x);
    PFloatLE(o, p.y);
    PFloatLE(o, p.z);
    P2LE(o, uint16_t(p.bone));
    P2LE(o, uint16_t(p.joint));
}

}  // namespace

std::vector<uint8_t> EncodeEngineModel(const EngineModelRecord& r) {
    std::vector<uint8_t> o;
    P1(o, r.type);
    P1(o, r.version);
    P1(o, 0);
    P2LE(o, unsigned(r.batches.size()));
    P1(o, unsigned(r.billboardBatches.size()));
    P1(o, unsigned(r.emitters.size()));
    P1(o, unsigned(r.effectors.size()));
    for (const EngineBatchRecord& b : r.batches) {
        P2LE(o, b.flags & 0xFFFF);
        P2LE(o, b.flags >> 16);
        P1(o, b.sequence);
        P2LE(o, b.materialPlusOne);
        // The longest face array sets the count and shorter ones are padded. With none filled, six
        // indices in the first LOD mean two faces.
        size_t faces = std::max({b.faceColours.size(), b.faceAlphas.size(), b.faceLabels.size()});
        if (faces == 0 && !b.lods.empty()) faces = b.lods[0].size() / 3;
        P2LE(o, unsigned(faces));
        if (b.flags & 1)
            for (size_t f = 0; f < faces; ++f) P2LE(o, f < b.faceColours.size() ? b.faceColours[f] : 0);
        // The padding differs by array: 0 for colours, 255 here and -1 for labels.
        if (b.flags & 2)
            for (size_t f = 0; f < faces; ++f) P1(o, f < b.faceAlphas.size() ? b.faceAlphas[f] : 255);
        if (b.flags & 4)
            for (size_t f = 0; f < faces; ++f) P2LE(o, uint16_t(f < b.faceLabels.size() ? b.faceLabels[f] : -1));
        P1(o, unsigned(b.lods.size()));
        for (const std::vector<uint16_t>& lod : b.lods) {
            P2LE(o, unsigned(lod.size()));
            for (uint16_t i : lod) P2LE(o, i);
        }
        const size_t v = b.positions.size();
        P2LE(o, unsigned(v));
        // A batch without vertices ends at its zero count: the bone and skin sections are left out
        // too, whatever the flags say.
        if (v == 0) continue;
        for (const auto& p : b.positions)
            for (int16_t c : p) P2LE(o, uint16_t(c));
        for (size_t i = 0; i < v; ++i)
            for (int k = 0; k < 3; ++k) P1(o, uint8_t(i < b.normals.size() ? b.normals[i][size_t(k)] : 0));
        for (size_t i = 0; i < v; ++i)
            for (int k = 0; k < 4; ++k) P1(o, uint8_t(i < b.tangents.size() ? b.tangents[i][size_t(k)] : 0));
        for (size_t i = 0; i < v; ++i)
            for (int k = 0; k < 2; ++k) {
                const uint16_t h = i < b.uvs.size() ? b.uvs[i][size_t(k)] : 0;
                P1(o, h >> 8);
                P1(o, h & 0xFF);
            }
        if (b.flags & 8)
            for (size_t i = 0; i < v; ++i) P2LE(o, uint16_t(i < b.bones.size() ? b.bones[i] : -1));
        if (b.flags & 0x20) {
            // This counts joint and weight entries, not vertices, and is the one 32-bit count, low
            // half first: 70000 is written as 4464, then 1. All the joints come before the
            // weights.
            const size_t k = b.skinJoints.size();
            P2LE(o, unsigned(k & 0xFFFF));
            P2LE(o, unsigned(k >> 16));
            for (uint16_t j : b.skinJoints) P2LE(o, j);
            for (size_t i = 0; i < k; ++i) P1(o, i < b.skinWeights.size() ? b.skinWeights[i] : 0);
        }
    }
    for (const EngineBillboardBatchRecord& b : r.billboardBatches) {
        P1(o, b.sequence);
        P2LE(o, b.materialPlusOne);
        P2LE(o, b.secondPlusOne);
        // An override of 0 counts as set. It changes the count alone; the list below is still
        // written in full.
        P2LE(o, b.countOverride >= 0 ? unsigned(b.countOverride) : unsigned(b.billboards.size()));
        for (const EngineBillboardRecord& e : b.billboards) {
            PFloatLE(o, e.x);
            PFloatLE(o, e.y);
            PFloatLE(o, e.z);
            PFloatLE(o, e.width);
            PFloatLE(o, e.height);
            P2LE(o, e.colour);
            P1(o, e.transparency);
            P2LE(o, uint16_t(e.faceLabel));
            P2LE(o, uint16_t(e.bone));
            P2LE(o, uint16_t(e.joint));
            P2LE(o, uint16_t(e.billboardLabel));
            P1(o, uint8_t(e.depthOffset));
        }
    }
    for (const EngineEmitterRecord& e : r.emitters) {
        P2LE(o, e.idWord);
        // The three points need no count, since the array size is fixed.
        for (const EngineVertexBonePos& p : e.points) PVertexBonePos(o, p);
    }
    for (const EngineEffectorRecord& e : r.effectors) {
        P2LE(o, e.id);
        PVertexBonePos(o, e.point);
    }
    return o;
}

}  // namespace tvk::cachegen
