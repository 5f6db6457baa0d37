#pragma once
// The classic lit model: geometry with up to three lit colours per face
// (m_colour3 -1 flat, -2 hidden), compacted texture mappings, shared per-face
// and label arrays, cached bounds and per-yaw picking boxes. Two process-wide
// scratch models carry animated copies; m_renderId keys the model on the GPU
// path. Logic thread only.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "math/matrix/matrix44.h"
#include "quellmark/torvik3/dash3d/model/model_arrays.h"
#include "quellmark/torvik3/dash3d/model/model_lit.h"

namespace tvk::quellmark::graphics::animation {
class Skeleton;
}

namespace tvk::quellmark::dash3d {

struct LabelAnimTarget;

class ModelLitImpl : public ModelLit {
public:
    static shared_ptr<ModelLitImpl> Create();
    static int AllocModelId();

    shared_ptr<ModelLit> GetTempModel(int) override { return m_self.lock(); }
    bool IsLit() const override { return true; }
    bool IsUnlit() const override { return false; }
    bool IsClientLocAnim() const override { return false; }
    bool IsForHeptar() const override { return false; }

    void CalcBoundingCylinder() override;
    int GetRadiusCylinder() override;
    void CalcBoundingSphere();
    int GetRadiusSphere();
    const AABB& CalcAABB(int yaw);
    AABB GetMousePickingAabb(int yaw) const;
    void ResetBoundingCalculations();

    shared_ptr<ModelLit> CopyForAnim(bool shareTransparency, int tempSlot) override;
    void Animate(const shared_ptr<AnimFrameSet>& set, int frame) override;
    void Animate(const shared_ptr<QuellmarkAnimKeyFrameSet>& set, int frame) override;
    void SplitAnimate(const shared_ptr<AnimFrameSet>& a, int frameA, const shared_ptr<AnimFrameSet>& b, int frameB,
                      const int* interleave) override;
    // Leaves the bounds to the caller: it works on a fresh scratch copy.
    void MaskAnimate(const shared_ptr<graphics::animation::AnimBase>& base,
                     const shared_ptr<QuellmarkAnimKeyFrameSet>& set, int frame, const Array<bool>& jointMask,
                     bool maskValue, bool pose) override;
    void MaskAnimate(const shared_ptr<AnimFrameSet>& set, int frame, const Array<int>& labelMask,
                     bool inside) override;
    void Animate2(int type, const std::vector<int>& labels, int x, int y, int z);
    // Face transparency of labelled faces from the set's transparency curves:
    // transparency + value * 255, rounded half away from zero, kept in 0..255.
    void AnimateKeyFramedTransparency(const QuellmarkAnimKeyFrameSet& set, int frame);
    void Rotate90() override;
    void Rotate180() override;
    void Rotate270() override;
    void RotateXAxis(int angle) override;
    void Translate(int x, int y, int z) override;
    void Resize(int x, int y, int z) override;
    void Tint(int8_t hue, int8_t saturation, int8_t lightness, uint8_t amount) override;
    shared_ptr<ModelLit> HillSkewCopy(int level, int x, int y, int z, int skew) override;
    void HillSkew(int level, int x, int y, int z, int skew) override;
    void PrepareForAppend(shared_ptr<ModelLit>& out, const ModelAppendList& list) override;
    void AppendModel(const ModelLit* model) override;
    void TransformPoint(int vertex, const math::Matrix44T<float>& m);
    void DiscardAnimLabels();
    // Skins every vertex by the weighted sum of its joints' skinning matrices
    // (a vertex whose joints are all missing goes to the origin).
    void PoseSmooth(graphics::animation::Skeleton& skeleton, int bind);
    // Each vertex follows the first joint of its list alone.
    void PoseRigid(graphics::animation::Skeleton& skeleton, int bind);
    void Pose(graphics::animation::Skeleton& skeleton, int bind) { PoseSmooth(skeleton, bind); }

    int m_numPoints = 0;
    Array<int> m_pointX, m_pointY, m_pointZ;
    int m_numFaces = 0;
    Array<int> m_point1, m_point2, m_point3;
    Array<int> m_colour1, m_colour2, m_colour3;
    SharedModelArray<int8_t> m_facePriority;
    SharedModelArray<int8_t> m_faceAlpha;
    SharedModelArray<int8_t> m_faceTexCoord;
    SharedModelArray<int16_t> m_faceTexture;
    int8_t m_priority = 0;
    int m_numT = 0;
    Array<int> m_t1, m_t2, m_t3;
    shared_ptr<LabelGroups> m_vertexLabelGroups, m_faceLabelGroups;
    SharedModelArray<int32_t> m_vertexLabels, m_faceLabels;
    shared_ptr<LabelGroups> m_skinBones, m_skinWeights;
    int m_renderId = 0;
    bool m_needsUpload = true;
    bool m_isTemporary = false;
    // Render cycle of the last scene draw on the GPU path; -1: not cached.
    int m_lastUsedCycle = -1;
    int m_boundsState = 0;
    int m_maxY = 0;
    int m_radius = 0;
    int m_boundDepthRange = 0;
    int m_boundReach = 0;
    std::unordered_map<int, AABB> m_aabbCache;
    int8_t m_tintHue = 0, m_tintSaturation = 0, m_tintLightness = 0;
    uint8_t m_tintAmount = 0;
    uint16_t m_tintFaceCount = 0;
    weak_ptr<ModelLitImpl> m_self;

    static shared_ptr<ModelLitImpl> m_tempModel, m_tempModel2;
    static Array<int8_t> m_tempFTran, m_tempFTran2;
    static int m_nextModelId;
    // The origin of rotations and scalings; holds between the transforms of one frame.
    static int32_t m_oX, m_oY, m_oZ;

private:
    LabelAnimTarget AnimTarget();
    void PrepareThisForAppend(const ModelAppendList& list);
    void AllocateFaceBuffersForModel(const ModelLitImpl& b);
};

}  // namespace tvk::quellmark::dash3d
