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
    // Each instance's own state (sources, material, tint) comes along.
    const bool share = type == ModelCopyType::SHARE;
    for (const GeometryBatchInstancePtr& instance : source.m_batches)
        m_batches.push_back(MakeGeometryBatchInstance(*instance, *this, share || !instance->GetBatch()));
    m_billboards.reserve(source.m_billboards.size());
    for (const BillboardBatchInstancePtr& instance : source.m_billboards)
        m_billboards.push_back(BillboardBatchInstancePool::MakeUnique(*instance, *this, share));
    // Particle points are per model: edits move them with the geometry.
    for (const shared_ptr<ModelParticleSource>& p : source.m_particleEmitters)
        m_particleEmitters.push_back(make_shared<ModelParticleSource>(*p));
    for (const shared_ptr<ModelParticleSource>& p : source.m_particleEffectors)
        m_particleEffectors.push_back(make_shared<ModelParticleSource>(*p));
    m_vfxAttachments = source.m_vfxAttachments;
}

int Model::NewModelRawUniqueID() { return g_nextUniqueId++; }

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

namespace {

VertexBonePos ReadVertexBonePos(PacketView& p) {
    VertexBonePos v;
    v.m_position.x = p.gFloatLE();
    v.m_position.y = p.gFloatLE();
    v.m_position.z = p.gFloatLE();
    v.m_boneId = p.g2sLE();
    v.m_jointId = p.g2sLE();
    return v;
}

}  // namespace

bool Model::LoadDataFromModelRawMW7(PacketView p) {
    m_batches.clear();
    m_billboards.clear();
    m_particleEmitters.clear();
    m_particleEffectors.clear();
    m_vfxAttachments.clear();
    const unsigned modelType = p.g1();
    const unsigned packetVersion = p.g1();
    p.g1();
    const unsigned batches = p.g2LE();
    const unsigned billboards = p.g1(), emitters = p.g1(), effectors = p.g1();
    if (!p.Ok()) {
        LOG_DEBUG("Model: record too short for its header");
        return false;
    }
    if (modelType != unsigned(ModelFormatType::MW7)) {
        LOG_ERROR("Model: Unexpected model type field in mw7: %u", modelType);
        return false;
    }
    if (packetVersion == 0 || packetVersion > MODELRAWMW7_CURRENT_PACKED_VERSION) {
        LOG_ERROR("Model: Unexpected model packetVersion field in mw7: %u", packetVersion);
        return false;
    }
    auto refuse = [this](const char* why) {
        LOG_DEBUG("Model: record refused: %s", why);
        m_batches.clear();
        m_billboards.clear();
        m_particleEmitters.clear();
        m_particleEffectors.clear();
        m_vfxAttachments.clear();
        return false;
    };
    m_batches.reserve(batches);
    for (unsigned i = 0; i < batches; ++i) {
        const unsigned flags = p.g4LE();
        const uint8_t sequence = p.g1();
        const int material = int(p.g2LE()) - 1;
        if (!p.Ok()) return refuse("geometry batch header cut short");
        GeometryBatchInstancePtr instance = MakeGeometryBatchInstance(*this, uint16_t(batches));
        const GeometryBatch::MeshLoad result = instance->LoadMeshFromModelRawMW7(p, flags);
        // Past an index count that makes no triangles the rest of the record
        // would be read from the wrong place.
        if (result == GeometryBatch::MeshLoad::DROPPED) return refuse("an index count that makes no triangles");
        if (result == GeometryBatch::MeshLoad::MALFORMED) return refuse("a mesh section that does not hold together");
        if ((flags & GeometryBatch::FLAG_HIDDEN) == 0) instance->SetInitialSource(m_externalId, sequence, material);
        m_batches.push_back(std::move(instance));
    }
    m_billboards.reserve(billboards);
    for (unsigned i = 0; i < billboards; ++i) {
        const uint8_t sequence = p.g1();
        const int material = int(p.g2LE()) - 1;
        const int second = int(p.g2LE()) - 1;
        if (!p.Ok()) return refuse("billboard batch header cut short");
        BillboardBatchInstancePtr instance = BillboardBatchInstancePool::MakeUnique(*this, uint16_t(billboards));
        if (!instance->LoadMeshFromModelRawMW7(p)) return refuse("a billboard section that does not hold together");
        instance->SetInitialSource(m_externalId, sequence, material, second);
        m_billboards.push_back(std::move(instance));
    }
    for (unsigned i = 0; i < emitters; ++i) {
        const uint16_t id = p.g2LE();
        const VertexBonePos a = ReadVertexBonePos(p), b = ReadVertexBonePos(p), c = ReadVertexBonePos(p);
        if (!p.Ok()) return refuse("emitter entry cut short");
        if ((id & 0x8000) != 0)
            m_vfxAttachments.push_back(make_shared<VFXAttachmentInfo>(uint32_t(id & 0x7FFF), a, b, c));
        else
            m_particleEmitters.push_back(make_shared<ModelParticleSource>(uint32_t(id), a, b, c));
    }
    for (unsigned i = 0; i < effectors; ++i) {
        const uint16_t id = p.g2LE();
        const VertexBonePos point = ReadVertexBonePos(p);
        if (!p.Ok()) return refuse("effector entry cut short");
        m_particleEffectors.push_back(make_shared<ModelParticleSource>(uint32_t(id), point));
    }
    m_rawUniqueId = NewModelRawUniqueID();
    return true;
}

}  // namespace tvk::graphics
