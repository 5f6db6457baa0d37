#include "model.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "bytepacking/packet_view.h"
#include "core/assert.h"
#include "logger/logger.h"

namespace tvk::graphics {

namespace {

std::atomic<int> g_nextUniqueId{0};

}  // namespace

Model::Model(const Model& source, ModelCopyType type)
    : m_aabb(source.m_aabb),
      m_localTransform(source.m_localTransform),
      m_labelCentres(source.m_labelCentres),
      m_externalId(source.m_externalId),
      m_rawUniqueId(source.m_rawUniqueId) {
    m_batches.reserve(source.m_batches.size());
    for (const GeometryBatchInstancePtr& instance : source.m_batches) {
        // The instance's own state (source, material, tint) comes along.
        auto copy = MakeGeometryBatchInstance(*instance);
        if (type != ModelCopyType::SHARE && instance->GetBatch())
            copy->SetBatch(make_shared<GeometryBatch>(*instance->GetBatch()));
        m_batches.push_back(std::move(copy));
    }
}

void Model::ChangeSourceExternalIDs(int id) {
    for (GeometryBatchInstancePtr& instance : m_batches) instance->ChangeSourceExternalID(id);
}

void Model::StartTransform() {
    TVK_ASSERT_MSG(!m_inTransform, "StartTransform called twice");
    m_inTransform = true;
}

void Model::Transform(const math::Matrix44T<float>& m) {
    TVK_ASSERT_MSG(m_inTransform, "Transform outside StartTransform");
    for (GeometryBatchInstancePtr& instance : m_batches) {
        if (!instance->GetBatch()) continue;
        for (GeometryBatchVertexPos& v : instance->GetBatch()->GetVertexDataBufferPos()) {
            const math::Vector3T<float> p = math::Vector3T<float>(v.x, v.y, v.z) * m;
            v.x = p.x;
            v.y = p.y;
            v.z = p.z;
        }
    }
}

void Model::TransformNormals(const math::Matrix44T<float>& m, bool normalise) {
    TVK_ASSERT_MSG(m_inTransform, "TransformNormals outside StartTransform");
    for (GeometryBatchInstancePtr& instance : m_batches) {
        if (!instance->GetBatch()) continue;
        for (GeometryBatchVertex& v : instance->GetBatch()->GetVertexDataBuffer()) {
            math::Vector3T<float> n =
                m.TransformVector(math::Vector3T<float>(float(v.normal[0]), float(v.normal[1]), float(v.normal[2])));
            if (normalise) {
                const float length = n.Length();
                if (length > 0.0f) n = n * (127.0f / length);
            }
            for (unsigned c = 0; c < 3; ++c)
                v.normal[c] = int8_t(std::lround(std::clamp(n[c], -128.0f, 127.0f)));
        }
    }
}

void Model::EndTransform(bool updateAABB) {
    TVK_ASSERT_MSG(m_inTransform, "EndTransform without StartTransform");
    m_inTransform = false;
    if (updateAABB) UpdateAABB();
}

void Model::UpdateAABB() {
    m_aabb.Reset();
    for (const GeometryBatchInstancePtr& instance : m_batches) {
        if (!instance->GetBatch()) continue;
        instance->GetBatch()->UpdateAABB();
        if (instance->GetAABB().IsValid()) m_aabb.Union(instance->GetAABB());
    }
}

bool Model::LoadDataFromModelRawMW7(PacketView p) {
    m_batches.clear();
    const unsigned type = p.g1();
    const unsigned version = p.g1();
    p.g1();
    const unsigned batches = p.g2LE();
    const unsigned billboards = p.g1(), emitters = p.g1(), effectors = p.g1();
    if (!p.Ok() || type != unsigned(ModelFormatType::MW7) || version == 0 ||
        version > MODELRAWMW7_CURRENT_PACKED_VERSION) {
        LOG_DEBUG("Model: record of type %u version %u refused", type, version);
        return false;
    }
    if (billboards != 0 || emitters != 0 || effectors != 0) {
        LOG_DEBUG("Model: record with billboards, emitters or effectors refused");
        return false;
    }
    m_batches.reserve(batches);
    bool ok = true;
    for (unsigned i = 0; i < batches && ok; ++i) {
        const unsigned flags = p.g4LE();
        const uint8_t sequence = p.g1();
        const int material = int(p.g2LE()) - 1;
        if (!p.Ok()) {
            ok = false;
            break;
        }
        shared_ptr<GeometryBatch> batch = make_shared<GeometryBatch>();
        const GeometryBatch::MeshLoad result = batch->LoadMeshFromModelRawMW7(p, flags);
        if (result == GeometryBatch::MeshLoad::DROPPED) continue;
        if (result == GeometryBatch::MeshLoad::MALFORMED) {
            ok = false;
            break;
        }
        auto instance = MakeGeometryBatchInstance(batch);
        if ((flags & GeometryBatch::FLAG_HIDDEN) == 0) instance->SetInitialSource(m_externalId, sequence, material);
        m_batches.push_back(std::move(instance));
    }
    if (!ok || !p.Ok()) {
        LOG_DEBUG("Model: record does not hold together; refused");
        m_batches.clear();
        return false;
    }
    m_rawUniqueId = g_nextUniqueId++;
    return true;
}

}  // namespace tvk::graphics
