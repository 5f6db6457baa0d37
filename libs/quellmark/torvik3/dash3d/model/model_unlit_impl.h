#pragma once
// The classic unlit model: vertices, faces with packed HSL colours, optional
// per-face render types, priorities, transparency, textures and texture
// mappings, animation labels and skin data. Decoded from the four stored
// layouts (a record that does not hold together is refused: the model stays
// empty), combined from parts with vertices merged by position, copied with
// chosen arrays shared, edited in place, and lit into ModelLitImpl.
#include <cstdint>
#include <vector>

#include "quellmark/torvik3/dash3d/model/model_arrays.h"
#include "quellmark/torvik3/dash3d/model/model_unlit.h"

namespace tvk::quellmark::dash3d {

class AnimFrame;
class AnimFrameSet;
struct LabelAnimTarget;

class ModelUnlitImpl : public ModelUnlit {
public:
    ModelUnlitImpl() = default;
    ModelUnlitImpl(const uint8_t* data, uint64_t length, int32_t id);
    ModelUnlitImpl(int32_t maxPoints, int32_t maxFaces, int32_t maxT);
    explicit ModelUnlitImpl(const std::vector<shared_ptr<ModelUnlit>>& parts);
    ModelUnlitImpl(const ModelUnlit& src, bool shareVertices, bool shareColours, bool shareTextures, bool shareAlpha);

    shared_ptr<ModelLit> GetTempModel(int) override { return shared_ptr<ModelLit>(); }
    bool IsLit() const override { return false; }
    bool IsUnlit() const override { return true; }
    bool IsClientLocAnim() const override { return false; }
    bool IsForHeptar() const override { return false; }

    void CalculateNormals() override;
    shared_ptr<ModelLit> Light(int ambient, int contrast, int lightX, int lightY, int lightZ) override;
    void PrepareForShareLight(int16_t ambient, int16_t contrast) override;
    shared_ptr<ModelUnlit> CopyForShareLight() override;
    shared_ptr<ModelUnlit> HillSkewCopy(int level, int x, int y, int z, int skewLimit) override;
    void Rotate90() override;
    void Rotate180() override;
    void Rotate270() override;
    void RotateYAxis(int angle) override;
    void RotateXAxis(int angle) override;
    void Translate(int dx, int dy, int dz) override;
    void Recolour(int16_t from, int16_t to) override;
    void Retexture(int16_t from, int16_t to) override;
    void Mirror() override;
    void Resize(int sx, int sy, int sz) override;
    void ResizePrecise(int sx, int sy, int sz, int divisor) override;
    // Scales the model into a sphere of the radius; returns the model's own
    // radius before scaling (0 leaves a model at the origin unchanged).
    int ResizeToSphere(int radius);
    void HillSkew(int level, int x, int y, int z, int skewLimit);

    int AddPoint(int x, int y, int z);
    int AddPoint(const ModelUnlitImpl& src, int index);
    int AddFace(int p1, int p2, int p3, int8_t renderType, int8_t texCoord, int16_t colour, int16_t texture);
    int8_t AddAxisTemplate(int16_t p, int16_t m, int16_t n);

    void CalcBoundingCube();
    void CalculateBoundingCuboid();
    void CalculateTextureSet();
    void GeometryChanged();
    void PrepareAnim();
    // Applies one frame's transforms over the labelled vertices and faces.
    void ApplyFrame(const AnimFrame& frame);
    // Frame -1 (or any id the set lacks) leaves the model as it is.
    void Animate(const AnimFrameSet& set, int frame);
    // frameA moves the transforms outside `interleave` (ascending, ended by a
    // value above every index), frameB those inside; without a list or a
    // frame B this is Animate(a, frameA).
    void SplitAnimate(const AnimFrameSet& a, int frameA, const AnimFrameSet& b, int frameB, const int* interleave);
    void Animate2(int type, const std::vector<int>& labels, int x, int y, int z);
    void DiscardAnimLabels();

    static shared_ptr<ModelUnlit> Load(torvik3::Cask& archive, int group, int file);
    static void ShareLight(ModelUnlitImpl& a, ModelUnlitImpl& b, int dx, int dy, int dz, bool hideFaces);
    // Sizes the shared-lighting marks; they grow further to the largest model
    // that shares light.
    static void Init();

    int32_t m_numPoints = 0;
    Array<int32_t> m_pointX, m_pointY, m_pointZ;
    int32_t m_numFaces = 0;
    Array<int32_t> m_point1, m_point2, m_point3;
    SharedModelArray<int8_t> m_faceRenderType;
    SharedModelArray<int8_t> m_facePriority;
    SharedModelArray<int8_t> m_faceAlpha;
    SharedModelArray<int8_t> m_faceTexCoord;
    SharedModelArray<int16_t> m_faceColour;
    SharedModelArray<int16_t> m_faceTexture;
    SharedModelArray<int16_t> m_textureSet;
    SharedModelArray<uint32_t> m_depthBiases;
    uint8_t m_priority = 0;
    int32_t m_numT = 0;
    Array<int8_t> m_tType;
    Array<int16_t> m_t1, m_t2, m_t3;
    SharedModelArray<FaceNormal> m_faceNormals;
    SharedModelArray<PointNormal> m_pointNormals;
    shared_ptr<LabelGroups> m_vertexLabelGroups, m_faceLabelGroups;
    SharedModelArray<int32_t> m_vertexLabels;
    SharedModelArray<int32_t> m_faceLabels;
    shared_ptr<LabelGroups> m_skinBones, m_skinWeights;
    shared_ptr<LightSource> m_lightSource;
    SharedModelArray<PointNormal> m_sharedPointNormals;
    bool m_boundsValid = false;
    int32_t m_maxY = 0, m_minX = 0, m_maxX = 0, m_maxZ = 0, m_minZ = 0;

    static std::vector<int32_t> m_shareMap, m_shareMap2;
    // The origin of rotations and scalings; holds between the transforms of one frame.
    static int32_t m_oX, m_oY, m_oZ;
    static int32_t m_shareTic;

private:
    LabelAnimTarget AnimTarget();
    // Decoders of the four layouts; false when the record does not hold
    // together (the constructor then leaves the model empty).
    bool LoadOb3(const uint8_t* data, uint64_t length, bool engine200);
    bool LoadOb2(const uint8_t* data, uint64_t length, bool engine200);
    void AllocateCommon(int32_t V, int32_t F, int32_t T, int priority, bool hasVertexLabels, bool hasAlpha,
                        bool hasFaceLabels, bool hasSkin);
    bool CheckIndices() const;
    void MakeEmpty();
};

}  // namespace tvk::quellmark::dash3d
