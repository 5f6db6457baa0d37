#include "model.h"

#include <atomic>

#include "bytepacking/packet_view.h"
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
    for (const std::unique_ptr<GeometryBatchInstance>& instance : source.m_batches) {
        shared_ptr<GeometryBatch> batch = instance->GetBatch();
        if (type != ModelCopyType::SHARE && batch) batch = make_shared<GeometryBatch>(*batch);
        m_batches.push_back(std::make_unique<GeometryBatchInstance>(batch));
    }
}

void Model::UpdateAABB() {
    m_aabb.Reset();
    for (const std::unique_ptr<GeometryBatchInstance>& instance : m_batches) {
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
        auto instance = std::make_unique<GeometryBatchInstance>(batch);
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
