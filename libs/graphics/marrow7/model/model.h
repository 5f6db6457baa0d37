#pragma once
// The newer engine's renderable model: a list of geometry batch instances,
// the centres of its labelled vertex groups, its local transform and its
// bounding box (invalid until UpdateAABB).
#include <cstdint>
#include <memory>
#include <vector>

#include "billboards/billboard_batch_instance.h"
#include "geometry_batch_instance.h"
#include "particles/model_particle_source.h"
#include "graphics/marrow7/animation/label_data.h"
#include "math/matrix/matrix44.h"
#include "math/volumes/aabb.h"
#include "tvl/containers/array.h"

namespace tvk {
class PacketView;
}

namespace tvk::graphics {

enum class ModelFormatType : uint8_t { MW7 = 2 };
constexpr unsigned MODELRAWMW7_CURRENT_PACKED_VERSION = 4;

enum class ModelCopyType : uint8_t {
    COPY = 0,                // own copies of every batch
    COPY_WITHOUT_ATLAS = 1,  // as COPY: the copy will be edited
    SHARE = 2,               // the copy's instances share the source's batches
};

class Model {
public:
    using BatchList = std::vector<GeometryBatchInstancePtr>;
    using BillboardList = std::vector<BillboardBatchInstancePtr>;
    using ParticleSourceList = std::vector<shared_ptr<ModelParticleSource>>;
    using VFXAttachmentList = std::vector<shared_ptr<VFXAttachmentInfo>>;

    Model() = default;
    Model(const Model& source, ModelCopyType type);
    virtual ~Model() = default;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Reads a whole model record: its geometry batches and billboard
    // batches in record order, then its particle emitters, VFX attachment
    // points and particle effectors. A record of another type or version,
    // or one that does not hold together (an index count that makes no
    // triangles leaves the rest of the record unreadable), is refused:
    // false, and the model holds nothing of it.
    bool LoadDataFromModelRawMW7(PacketView packet);
    // The next raw-data id of the process (ids count up from 0).
    static int NewModelRawUniqueID();
    int GetExternalID() const { return m_externalId; }
    void SetExternalID(int id) { m_externalId = id; }
    int GetModelRawUniqueID() const { return m_rawUniqueId; }

    // The union of the batches' boxes, each batch's box recomputed first.
    void UpdateAABB();
    const math::AABB& GetAABB() const { return m_aabb; }
    void SetAABB(const math::AABB& box) { m_aabb = box; }

    const math::Matrix44T<float>& GetLocalTransform() const { return m_localTransform; }
    void SetLocalTransform(const math::Matrix44T<float>& m) { m_localTransform = m; }

    const Array<LabelData>& GetLabelCentres() const { return m_labelCentres; }
    void SetLabelCentres(const Array<LabelData>& centres) { m_labelCentres = centres; }

    // Where the model is drawn, its fade (below 0 while it fades out) and
    // the tint its instances fall back to.
    const math::Matrix44T<float>& GetWorldTransform() const { return m_worldTransform; }
    void SetWorldTransform(const math::Matrix44T<float>& m) { m_worldTransform = m; }
    float GetCurrentFade() const { return m_currentFade; }
    void SetCurrentFade(float fade) { m_currentFade = fade; }
    const math::Vector4T<float>& GetTint() const { return m_tint; }
    void SetTint(const math::Vector4T<float>& tint) { m_tint = tint; }

    // Sets the source id of every batch instance (which model of a
    // combination each batch came from).
    void ChangeSourceExternalIDs(int id);

    // Bakes a transform into the geometry: StartTransform, Transform on the
    // positions, TransformNormals on the normals (by the 3x3 part; when
    // `normalise` is set they are brought back to unit length), then
    // EndTransform, which brings the box up to date when asked.
    void StartTransform();
    void Transform(const math::Matrix44T<float>& m);
    void TransformNormals(const math::Matrix44T<float>& m, bool normalise);
    void EndTransform(bool updateAABB);

    // Replaces the batch instances by `batches`, in order.
    void ReplaceBatches(BatchList&& batches) { m_batches = std::move(batches); }

    BatchList& GetBatchList() { return m_batches; }
    const BatchList& GetBatchList() const { return m_batches; }
    size_t GetBatchCount() const { return m_batches.size(); }
    // A batch built in memory: one source section covering it, from this
    // model without a material.
    void AddBatch(const shared_ptr<GeometryBatch>& batch) {
        m_batches.push_back(MakeGeometryBatchInstance(*this, batch));
        if (batch) m_batches.back()->SetInitialSource(m_externalId, 0, -1);
    }

    BillboardList& GetBillboardBatchList() { return m_billboards; }
    const BillboardList& GetBillboardBatchList() const { return m_billboards; }
    const ParticleSourceList& GetParticleEmitters() const { return m_particleEmitters; }
    const ParticleSourceList& GetParticleEffectors() const { return m_particleEffectors; }
    const VFXAttachmentList& GetVFXAttachments() const { return m_vfxAttachments; }

private:
    math::AABB m_aabb;
    math::Matrix44T<float> m_localTransform;
    math::Matrix44T<float> m_worldTransform;
    float m_currentFade = 0.0f;
    math::Vector4T<float> m_tint{0.0f, 0.0f, 0.0f, 0.0f};
    BatchList m_batches;
    BillboardList m_billboards;
    ParticleSourceList m_particleEmitters;
    ParticleSourceList m_particleEffectors;
    VFXAttachmentList m_vfxAttachments;
    Array<LabelData> m_labelCentres;
    int m_externalId = -1;
    int m_rawUniqueId = -1;
    bool m_inTransform = false;
};

}  // namespace tvk::graphics
