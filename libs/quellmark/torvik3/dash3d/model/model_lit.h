#pragma once
// The drawable model interface: bounds, picking, in-place transforms, tint,
// hill skew, the scratch copies that animation works on and merging of
// several lit models into one. The classic implementation is ModelLitImpl.
#include <cstddef>
#include <cstdint>

#include "math/vector/vector3.h"
#include "quellmark/torvik3/dash3d/model/model_source.h"

#include "tvl/containers/array.h"

namespace tvk::quellmark::graphics::animation {
class AnimBase;
class QuellmarkAnimKeyFrameSet;
}  // namespace tvk::quellmark::graphics::animation

namespace tvk::quellmark::dash3d {

class AnimFrameSet;
class ModelAppendList;
using graphics::animation::QuellmarkAnimKeyFrameSet;

class ModelLit : public ModelSource {
public:
    struct AABB {
        AABB() = default;
        AABB(const math::Vector3T<int>& centre, const math::Vector3T<int>& halfExtents)
            : m_centre(centre), m_halfExtents(halfExtents) {}
        math::Vector3T<int> m_centre;
        math::Vector3T<int> m_halfExtents;
    };

    virtual bool IsForHeptar() const = 0;
    virtual void CalcBoundingCylinder() = 0;
    virtual int GetRadiusCylinder() = 0;
    virtual shared_ptr<ModelLit> CopyForAnim(bool shareTransparency, int tempSlot) = 0;
    // Animation works on scratch copies; frame -1 means no frame everywhere.
    virtual void Animate(const shared_ptr<AnimFrameSet>& set, int frame) = 0;
    virtual void Animate(const shared_ptr<QuellmarkAnimKeyFrameSet>& set, int frame) = 0;
    virtual void SplitAnimate(const shared_ptr<AnimFrameSet>& a, int frameA, const shared_ptr<AnimFrameSet>& b,
                              int frameB, const int* interleave) = 0;
    virtual void MaskAnimate(const shared_ptr<graphics::animation::AnimBase>& base,
                             const shared_ptr<QuellmarkAnimKeyFrameSet>& set, int frame, const Array<bool>& jointMask,
                             bool maskValue, bool pose) = 0;
    virtual void MaskAnimate(const shared_ptr<AnimFrameSet>& set, int frame, const Array<int>& labelMask,
                             bool inside) = 0;
    virtual void Rotate90() = 0;
    virtual void Rotate180() = 0;
    virtual void Rotate270() = 0;
    virtual void RotateXAxis(int angle) = 0;
    virtual void Translate(int x, int y, int z) = 0;
    virtual void Resize(int x, int y, int z) = 0;
    virtual void Tint(int8_t hue, int8_t saturation, int8_t lightness, uint8_t amount) = 0;
    virtual shared_ptr<ModelLit> HillSkewCopy(int level, int x, int y, int z, int skew) = 0;
    virtual void HillSkew(int level, int x, int y, int z, int skew) = 0;
    virtual void PrepareForAppend(shared_ptr<ModelLit>& out, const ModelAppendList& list) = 0;
    virtual void AppendModel(const ModelLit* model) = 0;

    bool m_isObjModel = false;
};

// The models to merge into one: Count of them, GetBaseModel(i) for sizing and
// GetTempModel(i) for the contents (possibly an animated copy).
class ModelAppendList {
public:
    virtual ~ModelAppendList() = default;
    virtual size_t Count() const = 0;
    virtual const ModelLit* GetBaseModel(size_t index) const = 0;
    virtual const ModelLit* GetTempModel(size_t index) const = 0;
};

class SingleAppendList final : public ModelAppendList {
public:
    explicit SingleAppendList(const ModelLit& model) : m_model(&model) {}
    size_t Count() const override { return 1; }
    const ModelLit* GetBaseModel(size_t index) const override;
    const ModelLit* GetTempModel(size_t index) const override { return GetBaseModel(index); }

private:
    const ModelLit* m_model;
};

// Merges a list into a model once: a cached model is copied first, a scratch
// copy grows in place.
class ModelAppender {
public:
    ModelAppender(const shared_ptr<ModelLit>& model, const ModelAppendList& list) : m_list(&list), m_model(model) {}
    shared_ptr<ModelLit> Resolve();

private:
    void AppendModels();

    const ModelAppendList* m_list;
    shared_ptr<ModelLit> m_model;
    bool m_resolved = false;
};

}  // namespace tvk::quellmark::dash3d
