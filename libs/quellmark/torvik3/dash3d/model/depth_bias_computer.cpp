/*
 * Turns overlapping face pairs into a graph and reads each face's bias off its longest weighted
 * path. Run checks the arrays first, because the later steps index them unchecked. FaceCollider
 * then reports pairs to AddLink, which links the upper face to the one beneath it. ResolveAll
 * walks those links depth first, and Run stores the results, capped at kMaxBias, in the model.
 */
#include "quellmark/torvik3/dash3d/model/depth_bias_computer.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "logger/logger.h"
#include "quellmark/torvik3/dash3d/model/face_collider.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"

namespace tvk::quellmark::dash3d {

namespace {

template <class A>
bool Covers(const A& array, int32_t count) {
    return !array || array->size() >= uint64_t(count);
}

}  // namespace

// The node count is fixed here because links hold raw pointers into m_nodes; growing the vector
// later would leave them dangling.
DepthBiasComputer::DepthBiasComputer(ModelUnlitImpl& model)
    : m_model(model), m_nodes(size_t(std::max(model.m_numFaces, 0))) {}

bool DepthBiasComputer::IsWellFormed(const ModelUnlitImpl& m, const char*& why) {
    const uint64_t faces = uint64_t(std::max(m.m_numFaces, 0)), points = uint64_t(std::max(m.m_numPoints, 0));
    if (m.m_numFaces < 0 || m.m_numPoints < 0) {
        why = "negative counts";
        return false;
    }
    if (m.m_point1.size() < faces || m.m_point2.size() < faces || m.m_point3.size() < faces) {
        why = "face arrays shorter than the face count";
        return false;
    }
    if (m.m_pointX.size() < points || m.m_pointY.size() < points || m.m_pointZ.size() < points) {
        why = "vertex arrays shorter than the vertex count";
        return false;
    }
    // AddLink dereferences the priorities without a null check, so they are required, while render
    // types, colours and textures may be absent.
    if (!m.m_facePriority || m.m_facePriority->size() == 0 || m.m_facePriority->size() < faces) {
        why = "no face priorities";
        return false;
    }
    if (!Covers(m.m_faceRenderType, m.m_numFaces) || !Covers(m.m_faceColour, m.m_numFaces) ||
        !Covers(m.m_faceTexture, m.m_numFaces)) {
        why = "face attributes shorter than the face count";
        return false;
    }
    for (uint64_t f = 0; f < faces; ++f) {
        const int32_t p1 = m.m_point1[f], p2 = m.m_point2[f], p3 = m.m_point3[f];
        if (p1 < 0 || p2 < 0 || p3 < 0 || p1 >= m.m_numPoints || p2 >= m.m_numPoints || p3 >= m.m_numPoints) {
            why = "vertex index out of range";
            return false;
        }
    }
    return true;
}

void DepthBiasComputer::AddLink(int faceA, int faceB, float depth) {
    // Faces that look the same cannot show which one wins.
    const auto& textures = m_model.m_faceTexture;
    const auto& colours = m_model.m_faceColour;
    bool differ = false;
    if (textures && (*textures)[faceA] != (*textures)[faceB])
        differ = true;
    else if (colours && (*colours)[faceA] != (*colours)[faceB])
        differ = true;
    if (!differ) return;

    const float d = std::fabs(depth);
    // Closer faces need more separation: a distance of 1 gives 2, 2 gives 1, and 4 gives 0, which
    // keeps the link but adds no bias of its own.
    const int32_t weight = d > 3 ? 0 : (d >= 1.5f ? 1 : 2);
    const int8_t pa = (*m_model.m_facePriority)[faceA], pb = (*m_model.m_facePriority)[faceB];
    // Higher priority wins whatever the geometry. On a tie, negative depth means B lies behind A
    // along A's normal, so A goes on top; at exactly 0 the later face, B, does.
    if (pa > pb || (pa == pb && depth < 0))
        m_nodes[faceA].m_links.push_back({&m_nodes[faceB], weight});
    else
        m_nodes[faceB].m_links.push_back({&m_nodes[faceA], weight});
}

void DepthBiasComputer::ResolveNode(Node& node) {
    if (node.m_state != 0) return;
    if (!node.m_links.empty() && node.m_depth == 0) {
        // Marked before recursing, so that a cycle returns at the state check instead of recursing
        // forever.
        node.m_state = 1;
        int32_t depth = 0;
        for (const Link& link : node.m_links) {
            ResolveNode(*link.m_target);  // a cycle reads the target's current depth
            depth = std::max(depth, link.m_target->m_depth + link.m_weight);
        }
        // With weights of 2, a face over a face over a bare one gets 4, the middle one 2 and the
        // lowest 0.
        node.m_depth = depth;
    }
    node.m_state = 2;
}

bool DepthBiasComputer::ResolveAll() {
    int64_t sum = 0;
    for (Node& node : m_nodes) ResolveNode(node);
    for (const Node& node : m_nodes) sum += node.m_depth;
    return sum > 0;
}

void DepthBiasComputer::Run() {
    const int32_t faces = std::max(m_model.m_numFaces, 0);
    const char* why = "";
    if (!IsWellFormed(m_model, why)) {
        LOG_WARN("Model %d.%d: %s; drawn without depth biases", (m_model.m_modelId >> 16) & 0xFFFF,
                 m_model.m_modelId & 0xFFFF, why);
        m_model.m_depthBiases = MakeModelArray<uint32_t>(uint64_t(faces));
        return;
    }
    FaceCollider::TestAllFacePairs(m_model, [this](int a, int b, float depth) {
        AddLink(a, b, depth);
        // Returning true would end the scan at the first overlapping pair.
        return false;
    });
    m_model.m_depthBiases = MakeModelArray<uint32_t>(uint64_t(faces));
    if (!ResolveAll()) return;
    int32_t largest = 0;
    for (int32_t f = 0; f < faces; ++f) {
        const int32_t depth = m_nodes[size_t(f)].m_depth;
        // Taken before the cap, so the warning reports the bias really needed: 14 is stored as 12
        // but logged as 14.
        largest = std::max(largest, depth);
        (*m_model.m_depthBiases)[uint64_t(f)] = uint32_t(std::min(depth, kMaxBias));
    }
    if (largest > kMaxBias)
        LOG_WARN("Model %d.%d required a maximum bias of %d, which exceeds the maximum allowed bias of %d",
                 (m_model.m_modelId >> 16) & 0xFFFF, m_model.m_modelId & 0xFFFF, largest, kMaxBias);
}

}  // namespace tvk::quellmark::dash3d
