#pragma once
// The version-7 models: unlit and lit models that record every edit (in call
// order, copy on write) instead of applying it. The engine resolves the
// records later; the bounding box comes from the edits' box rules.
#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/marrow7/model/model.h"
#include "operation_buffer.h"
#include "operations.h"
#include "quellmark/torvik3/dash3d/model/model_lit.h"
#include "quellmark/torvik3/dash3d/model/model_unlit.h"
#include "share_light_buffer.h"

namespace tvk::quellmark::dash3d {

// The part both model kinds share: the edits, the pending shared lighting and
// whether the model was built at run time (tile highlights, animation copies).
class ModelHeptarCommon {
public:
    ModelHeptarCommon(shared_ptr<::tvk::graphics::Model> model, bool isDynamic);

    // Pending shared lighting is folded in first, so it sits before every later edit.
    template <class Op, class... Args>
    void AddOperation(Args&&... args) {
        m_shareLightBuffer.Flush(m_operations);
        m_operations.AddOperation(tvk::make_shared<Op>(std::forward<Args>(args)...));
    }
    const OperationBuffer& GetOperationBuffer() const;
    ShareLightBuffer& GetShareLightBuffer() { return m_shareLightBuffer; }
    const ShareLightBuffer& GetShareLightBuffer() const { return m_shareLightBuffer; }
    // The edits without folding (the share-light cache snapshots them as they are).
    const OperationBuffer& PeekOperations() const { return m_operations; }
    bool IsDynamic() const { return m_isDynamic; }
    void SetDynamic(bool dynamic) { m_isDynamic = dynamic; }

    // Transforms in the engine's space (y up); a turn or move of 0 records nothing.
    void RotateYAxis(int angle);
    void RotateXAxis(int angle);
    void Translate(int x, int y, int z);
    void ResizePrecise(int x, int y, int z, int divisor);
    void Resize(int x, int y, int z) { ResizePrecise(x, y, z, 128); }
    void HillSkew(int level, int x, int y, int z, int skew);

private:
    mutable OperationBuffer m_operations;
    mutable ShareLightBuffer m_shareLightBuffer;
    bool m_isDynamic;
};

class ModelHeptarLit;

class ModelHeptarUnlit final : public ModelUnlit {
public:
    ModelHeptarUnlit(shared_ptr<::tvk::graphics::Model> model, bool isDynamic);
    ModelHeptarUnlit(const ModelHeptarUnlit&) = default;

    shared_ptr<ModelLit> GetTempModel(int) override { return shared_ptr<ModelLit>(); }
    bool IsLit() const override { return false; }
    bool IsUnlit() const override { return true; }
    bool IsClientLocAnim() const override { return false; }
    bool IsForHeptar() const override { return true; }
    void CalculateNormals() override {}
    shared_ptr<ModelLit> Light(int ambient, int contrast, int lightX, int lightY, int lightZ) override;
    void PrepareForShareLight(int16_t ambient, int16_t contrast) override;
    shared_ptr<ModelUnlit> CopyForShareLight() override;
    shared_ptr<ModelUnlit> HillSkewCopy(int level, int x, int y, int z, int skew) override;
    void Rotate90() override { m_common.RotateYAxis(512); }
    void Rotate180() override { m_common.RotateYAxis(1024); }
    void Rotate270() override { m_common.RotateYAxis(1536); }
    void RotateYAxis(int angle) override { m_common.RotateYAxis(angle); }
    void RotateXAxis(int angle) override { m_common.RotateXAxis(angle); }
    void Translate(int x, int y, int z) override { m_common.Translate(x, y, z); }
    void Recolour(int16_t from, int16_t to) override;
    void Retexture(int16_t from, int16_t to) override;
    void Mirror() override { m_common.AddOperation<MirrorOperation>(); }
    void Resize(int x, int y, int z) override { m_common.Resize(x, y, z); }
    void ResizePrecise(int x, int y, int z, int divisor) override { m_common.ResizePrecise(x, y, z, divisor); }
    void HillSkew(int level, int x, int y, int z, int skew) { m_common.HillSkew(level, x, y, z, skew); }

    // File `file` of group `group`, exported to the engine's record and loaded
    // as an engine model; empty while the archive does not have the file, or
    // when the engine refuses the record. exportFlag: a wall-shaped location.
    static shared_ptr<ModelHeptarUnlit> Load(torvik3::Cask& archive, int group, int file, bool exportFlag);
    // The first model copied, the others' edits recorded on it as one combine.
    static shared_ptr<ModelUnlit> Combine(const std::vector<shared_ptr<ModelUnlit>>& models);
    static shared_ptr<ModelHeptarUnlit> Copy(const ModelUnlit& m);
    shared_ptr<ModelHeptarUnlit> Copy() const { return tvk::make_shared<ModelHeptarUnlit>(*this); }
    static void ShareLight(ModelHeptarUnlit& a, ModelHeptarUnlit& b, int x, int y, int z, bool flag);
    // Whether the engine wants the classic vertex lighting baked in (its
    // effect list holds unlit shading). The renderer installs the query.
    static bool BakedVertexLighting();
    static void SetBakedVertexLightingQuery(bool (*query)());

    ModelHeptarCommon& GetCommon() { return m_common; }
    const ModelHeptarCommon& GetCommon() const { return m_common; }

private:
    ModelHeptarCommon m_common;
    static bool (*s_bakedVertexLightingQuery)();
};

class ModelHeptarLit final : public ModelLit {
public:
    explicit ModelHeptarLit(const ModelHeptarCommon& common) : m_common(common) {}
    ModelHeptarLit(const ModelHeptarLit&) = default;

    shared_ptr<ModelLit> GetTempModel(int) override { return Copy(); }
    bool IsLit() const override { return true; }
    bool IsUnlit() const override { return false; }
    bool IsClientLocAnim() const override { return false; }
    bool IsForHeptar() const override { return true; }

    void CalcBoundingCylinder() override;
    int GetRadiusCylinder() override;
    // A private copy: this path has no shared scratch models.
    shared_ptr<ModelLit> CopyForAnim(bool shareTransparency, int tempSlot) override;
    void Animate(const shared_ptr<AnimFrameSet>& set, int frame) override;
    void Animate(const shared_ptr<QuellmarkAnimKeyFrameSet>& set, int frame) override;
    void SplitAnimate(const shared_ptr<AnimFrameSet>& a, int frameA, const shared_ptr<AnimFrameSet>& b, int frameB,
                      const int* interleave) override;
    void MaskAnimate(const shared_ptr<graphics::animation::AnimBase>& base,
                     const shared_ptr<QuellmarkAnimKeyFrameSet>& set, int frame, const Array<bool>& jointMask,
                     bool maskValue, bool pose) override;
    void MaskAnimate(const shared_ptr<AnimFrameSet>& set, int frame, const Array<int>& labelMask,
                     bool inside) override;
    void Rotate90() override { m_common.RotateYAxis(512); }
    void Rotate180() override { m_common.RotateYAxis(1024); }
    void Rotate270() override { m_common.RotateYAxis(1536); }
    void RotateYAxis(int angle) { m_common.RotateYAxis(angle); }
    void RotateXAxis(int angle) override { m_common.RotateXAxis(angle); }
    void Translate(int x, int y, int z) override { m_common.Translate(x, y, z); }
    void Resize(int x, int y, int z) override { m_common.Resize(x, y, z); }
    void ResizePrecise(int x, int y, int z, int divisor) { m_common.ResizePrecise(x, y, z, divisor); }
    void Tint(int8_t hue, int8_t saturation, int8_t lightness, uint8_t amount) override;
    shared_ptr<ModelLit> HillSkewCopy(int level, int x, int y, int z, int skew) override;
    void HillSkew(int level, int x, int y, int z, int skew) override { m_common.HillSkew(level, x, y, z, skew); }
    // Appends straight onto this model: callers hand it a copy.
    void PrepareForAppend(shared_ptr<ModelLit>&, const ModelAppendList&) override {}
    void AppendModel(const ModelLit* model) override;

    shared_ptr<ModelHeptarLit> Copy() const { return tvk::make_shared<ModelHeptarLit>(*this); }
    ModelHeptarCommon& GetCommon() { return m_common; }
    const ModelHeptarCommon& GetCommon() const { return m_common; }
    int GetRadius() const { return m_radius; }

private:
    ModelHeptarCommon m_common;
    int m_radius = 0;
};

}  // namespace tvk::quellmark::dash3d
