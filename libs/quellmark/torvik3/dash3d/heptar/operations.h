#pragma once
// The thirteen kinds of recorded edit, with what each holds, how it merges,
// how it moves a bounding box and when two are the same edit.
#include <cstdint>
#include <vector>

#include "graphics/graphicutils/texture_atlas_slot_packer.h"
#include "graphics/marrow7/model/model.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"
#include "operation.h"
#include "operation_buffer.h"
#include "share_light_buffer.h"
#include "tvl/containers/array.h"

namespace tvk::quellmark::dash3d {

class AnimFrameSet;

// Key-frame animation: the pose is made when the edit is recorded.
class AnimateOperation final : public AnimateBaseOperation {
public:
    explicit AnimateOperation(const shared_ptr<PoseStateHeptar>& pose);
    shared_ptr<PoseStateHeptar> GetNextPose(const ResolvedModel&, const OperationRecordEntry*) const override {
        return m_pose;
    }
    bool IsEqual(const Operation& other) const override;
    const shared_ptr<PoseStateHeptar>& GetPose() const { return m_pose; }

private:
    shared_ptr<PoseStateHeptar> m_pose;
};

// Other models' edits appended to this one, in recording order. The output
// is one model holding the input's batches and every part's; animated pieces
// get identifier ranges of their own, and one pose moves each range by its
// piece's pose. When only poses changed, the previous geometry is reused.
class CombineOperation final : public Operation {
public:
    // Half-open identifier ranges of one piece in the combined model.
    struct LabelShiftRange {
        uint16_t m_boneBegin, m_boneEnd, m_jointBegin, m_jointEnd, m_labelBegin, m_labelEnd;
    };
    using RangeList = std::vector<LabelShiftRange>;

    explicit CombineOperation(std::vector<OperationBuffer> buffers)
        : Operation(COMBINE), m_buffers(std::move(buffers)), m_labelShiftRanges(tvk::make_shared<RangeList>()) {}
    explicit CombineOperation(const OperationBuffer& buffer)
        : Operation(COMBINE), m_buffers{buffer}, m_labelShiftRanges(tvk::make_shared<RangeList>()) {}
    ResolvedModel Apply(const ResolvedModel& input, const OperationRecordEntry* previous) const override;
    bool CanAppend() const override { return true; }
    void Append(Operation&& other) override;
    math::AABB ApplyAABB(const math::AABB& box) const override;
    bool IsEqual(const Operation& other) const override;
    const std::vector<OperationBuffer>& GetBuffers() const { return m_buffers; }
    // One range per piece of the last combination: the input, then each part.
    const shared_ptr<RangeList>& GetLabelShiftRanges() const { return m_labelShiftRanges; }

    // Same model and, unless both are posed, the same transform.
    static bool OnlyAnimationsChanged(const ResolvedModel& a, const ResolvedModel& b);
    // The version-7 core's atlas quality, which decides whether batches
    // fit one atlas; all zero while there is no core.
    static graphicutils::TextureAtlasQuality GetTextureAtlasQuality();

private:
    bool TryReuseModelCombination(const ResolvedModel& input, const OperationRecordEntry& previous,
                                  ResolvedModel& output) const;
    shared_ptr<PoseStateHeptar> RelabelAnimationsForModelSet(const ResolvedModel& input) const;
    ResolvedModel ApplyFresh(const ResolvedModel& input, const OperationRecordEntry* previous) const;

    std::vector<OperationBuffer> m_buffers;
    // Filled by each fresh combination; a reusing successor shares it.
    mutable shared_ptr<RangeList> m_labelShiftRanges;
};

// Marks every batch of the model as coming from piece `id` of a combination
// (1 the input, i + 2 part i).
void SetModelExternalId(::tvk::graphics::Model& model, int id);
// The model's geometry with its placement baked in.
void BakeTransform(::tvk::graphics::Model& model, const math::Matrix44T<float>& transform);
bool IsIdentity(const math::Matrix44T<float>& m);
// The box moved by m; an empty box stays empty.
math::AABB TransformedBox(const math::AABB& box, const math::Matrix44T<float>& m);
// `pose` placed by `m`: a chain of the pose and a fixed transform, or the
// pose itself when there is none or m is the identity.
shared_ptr<PoseStateHeptar> TransformAnimationState(const shared_ptr<PoseStateHeptar>& pose,
                                                    const math::Matrix44T<float>& m);

// Label (frame) animation; the pose is built over the model it is applied
// to. With a mask only the listed transforms (or, inverted, the others) run.
class DashAnimateOperation final : public AnimateBaseOperation {
public:
    DashAnimateOperation(const shared_ptr<AnimFrameSet>& set, int frame);
    DashAnimateOperation(const shared_ptr<AnimFrameSet>& set, int frame, const Array<int>& mask, bool invertMask);
    shared_ptr<PoseStateHeptar> GetNextPose(const ResolvedModel& input,
                                            const OperationRecordEntry* previous) const override;
    // Same frame set, frame and mask (a different mask animates other
    // transforms, so it is a different edit).
    bool IsEqual(const Operation& other) const override;
    const shared_ptr<AnimFrameSet>& GetFrameSet() const { return m_frameSet; }
    int GetFrame() const { return m_frame; }
    const shared_ptr<Array<int>>& GetMask() const { return m_mask; }
    bool GetInvertMask() const { return m_invertMask; }

private:
    shared_ptr<AnimFrameSet> m_frameSet;
    int m_frame;
    shared_ptr<Array<int>> m_mask;
    bool m_invertMask = false;
};

// Faces with a near-zero smoothed normal get their face normal, biased upward.
class FixNormalsOperation final : public BatchMapBaseOperation {
public:
    FixNormalsOperation() : BatchMapBaseOperation(FIX_NORMALS) {}
    void MapBatch(::tvk::graphics::GeometryBatchInstance& instance) const override;
    bool IsEqual(const Operation& other) const override { return other.GetType() == FIX_NORMALS; }
};

// Makes a model follow the ground around its position: a shear of its
// height when the ground's slope is even under it (and always for an
// animated model), else its vertices bent one by one.
class HillSkewOperation final : public Operation {
public:
    HillSkewOperation(const math::Vector3T<int>& position, int level, int skew, bool shareLightPrepared)
        : Operation(HILL_SKEW), m_position(position), m_level(level), m_skew(skew), m_prepared(shareLightPrepared) {}
    ResolvedModel Apply(const ResolvedModel& input, const OperationRecordEntry* previous) const override;
    math::AABB ApplyAABB(const math::AABB& box) const override;
    math::Matrix44T<float> CreateSkewModelMatrixApproximate() const;
    bool CanApproximate(const ResolvedModel& input) const;
    // The share-light flag counts: it picks the approximate or the exact skew.
    bool IsEqual(const Operation& other) const override;
    const math::Vector3T<int>& GetPosition() const { return m_position; }
    int GetLevel() const { return m_level; }
    int GetSkew() const { return m_skew; }
    bool GetShareLightPrepared() const { return m_prepared; }

private:
    shared_ptr<::tvk::graphics::Model> SkewModelExact(const ResolvedModel& input) const;

    math::Vector3T<int> m_position;
    int m_level;
    int m_skew;
    bool m_prepared;
};

// Bakes the classic lighting of the faces into the vertex colours.
class LightOperation final : public Operation {
public:
    // The direction is kept in the engine's space, y up: (x, -y, z).
    LightOperation(int ambient, int contrast, const math::Vector3T<int>& direction)
        : Operation(LIGHT), m_ambient(ambient), m_contrast(contrast), m_light(direction.x, -direction.y, direction.z) {}
    ResolvedModel Apply(const ResolvedModel& input, const OperationRecordEntry* previous) const override;
    bool IsEqual(const Operation& other) const override;
    void LightBatch(::tvk::graphics::GeometryBatch& batch, const math::Matrix44T<float>& transform) const;
    int GetAmbient() const { return m_ambient; }
    int GetContrast() const { return m_contrast; }
    const math::Vector3T<int>& GetLight() const { return m_light; }

private:
    int m_ambient;
    int m_contrast;
    math::Vector3T<int> m_light;
};

class MirrorOperation final : public BatchMapBaseOperation {
public:
    MirrorOperation() : BatchMapBaseOperation(MIRROR) {}
    void MapBatch(::tvk::graphics::GeometryBatchInstance& instance) const override;
    math::AABB ApplyAABB(const math::AABB& box) const override;
    bool IsEqual(const Operation& other) const override { return other.GetType() == MIRROR; }
};

// Consecutive recolours merge: the later pairs are applied after the first.
class RecolourOperation final : public BatchMapBaseOperation {
public:
    struct Pair {
        uint16_t from, to;
    };
    RecolourOperation(uint16_t from, uint16_t to) : BatchMapBaseOperation(RECOLOUR), m_from(from), m_to(to) {}
    void MapBatch(::tvk::graphics::GeometryBatchInstance& instance) const override;
    bool CanAppend() const override { return true; }
    void Append(Operation&& other) override;
    // Same pairs, appended ones included: they change the output too.
    bool IsEqual(const Operation& other) const override;
    uint16_t GetFrom() const { return m_from; }
    uint16_t GetTo() const { return m_to; }
    const std::vector<Pair>& GetMoreColours() const { return m_moreColours; }

private:
    uint16_t m_from, m_to;
    std::vector<Pair> m_moreColours;
};

class RetextureOperation final : public BatchMapBaseOperation {
public:
    RetextureOperation(uint16_t from, uint16_t to) : BatchMapBaseOperation(RETEXTURE), m_from(from), m_to(to) {}
    void MapBatch(::tvk::graphics::GeometryBatchInstance& instance) const override;
    bool IsEqual(const Operation& other) const override;
    uint16_t GetFrom() const { return m_from; }
    uint16_t GetTo() const { return m_to; }

private:
    uint16_t m_from, m_to;
};

// The first edit of every version-7 model: its geometry.
class SetModelOperation final : public Operation {
public:
    explicit SetModelOperation(const shared_ptr<::tvk::graphics::Model>& model);
    // Whatever came before is replaced: the model, unposed, untransformed.
    ResolvedModel Apply(const ResolvedModel&, const OperationRecordEntry*) const override {
        return ResolvedModel(m_model, nullptr, math::Matrix44T<float>());
    }
    // The model's own box replaces the input box.
    math::AABB ApplyAABB(const math::AABB&) const override { return m_model->GetAABB(); }
    bool IsEqual(const Operation& other) const override;
    const shared_ptr<::tvk::graphics::Model>& GetModel() const { return m_model; }

private:
    shared_ptr<::tvk::graphics::Model> m_model;
};

class ShareLightOperation final : public Operation {
public:
    ShareLightOperation(const shared_ptr<ShareLightCache>& vertexSource, std::vector<ShareLightRequest> requests);
    // The input is not read: the vertex source holds the model as it was.
    ResolvedModel Apply(const ResolvedModel& input, const OperationRecordEntry* previous) const override;
    bool IsEqual(const Operation& other) const override;
    const shared_ptr<ShareLightCache>& GetVertexSource() const { return m_vertexSource; }
    const std::vector<ShareLightRequest>& GetRequests() const { return m_requests; }

private:
    shared_ptr<ShareLightCache> m_vertexSource;
    std::vector<ShareLightRequest> m_requests;
};

// Tints every batch instance; the geometry stays shared with the input.
class TintOperation final : public GeometryEditBaseOperation {
public:
    TintOperation(int8_t hue, int8_t saturation, int8_t lightness, uint8_t weight);
    // (hue / 63, saturation / 7, lightness / 127, w): w's bits hold the weight
    // and, in bits 8 to 10, whether each of the three is 0 or more.
    static math::Vector4T<float> PackColourWeight(int8_t hue, int8_t saturation, int8_t lightness, uint8_t weight);
    ResolvedModel ApplyFresh(const ResolvedModel& input, const OperationRecordEntry* previous) const override;
    bool IsEqual(const Operation& other) const override;
    const math::Vector4T<float>& GetTint() const { return m_tint; }

private:
    math::Vector4T<float> m_tint;
};

class TransformOperation final : public Operation {
public:
    explicit TransformOperation(const math::Matrix44T<float>& m) : Operation(TRANSFORM), m_matrix(m) {}
    // The matrix acts after the input's transform; the geometry is shared.
    ResolvedModel Apply(const ResolvedModel& input, const OperationRecordEntry*) const override {
        return ResolvedModel(input.GetModel(), input.GetAnimationState(), input.GetLocalTransform() * m_matrix);
    }
    math::AABB ApplyAABB(const math::AABB& box) const override;
    bool IsEqual(const Operation& other) const override;
    const math::Matrix44T<float>& GetMatrix() const { return m_matrix; }

private:
    math::Matrix44T<float> m_matrix;
};

}  // namespace tvk::quellmark::dash3d
