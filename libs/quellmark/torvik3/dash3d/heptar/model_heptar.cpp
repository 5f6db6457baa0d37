/*
 * Builds the edit lists behind the unlit and lit models. Load turns a classic model into an engine
 * model and starts a list with it; later edits append through ModelHeptarCommon, which folds
 * pending shared light in first, so the list keeps call order. Light copies that common part into
 * a lit model, which goes on with animation, tint and append edits on its own list. Reading
 * through GetOperationBuffer also folds the light in, while ShareLight peeks at the list as it
 * stands.
 */
#include "model_heptar.h"

#include <cmath>

#include "core/assert.h"
#include "logger/logger.h"
#include "math/matrix/matrix33.h"
#include "bytepacking/packet_view.h"
#include "model_export.h"
#include "pose_state_heptar.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"

namespace tvk::quellmark::dash3d {

namespace {

// 2048 units to the turn; the x turn's factor is a slightly different float.
constexpr float kYUnitToRadians = 0.0030679617f;
constexpr float kXUnitToRadians = 0.0030679647f;

// The downcast is unchecked, so callers must have seen IsForHeptar() return true first.
const ModelHeptarUnlit& HeptarUnlit(const ModelUnlit& m) { return static_cast<const ModelHeptarUnlit&>(m); }

}  // namespace

// ---- common ----

ModelHeptarCommon::ModelHeptarCommon(shared_ptr<::tvk::graphics::Model> model, bool isDynamic) : m_isDynamic(isDynamic) {
    // The model goes in as the first operation, so every later edit has an input to work on.
    m_operations.AddOperation(tvk::make_shared<SetModelOperation>(model));
}

// Although const, this may lengthen the list, since both buffers are mutable. The reference is to
// the live list: copy it to keep a state.
const OperationBuffer& ModelHeptarCommon::GetOperationBuffer() const {
    m_shareLightBuffer.Flush(m_operations);
    return m_operations;
}

// An angle of 512 gives 512 * 0.00306796 = 1.5708 radians, a quarter turn. Only an exact 0 is
// skipped; 2048 still records a full turn.
void ModelHeptarCommon::RotateYAxis(int angle) {
    if (angle == 0) return;
    AddOperation<TransformOperation>(math::Matrix44T<float>(math::Matrix33RotationY(float(angle) * kYUnitToRadians),
                                                            math::Vector3T<float>(0.0f, 0.0f, 0.0f)));
}

void ModelHeptarCommon::RotateXAxis(int angle) {
    if (angle == 0) return;
    // The engine's y points up, so the classic turn about x runs the other way.
    AddOperation<TransformOperation>(math::Matrix44T<float>(math::Matrix33RotationX(-float(angle) * kXUnitToRadians),
                                                            math::Vector3T<float>(0.0f, 0.0f, 0.0f)));
}

// The classic y grows downward, so its sign flips here: Translate(0, 10, 0) records a move of -10
// in y.
void ModelHeptarCommon::Translate(int x, int y, int z) {
    if (x == 0 && y == 0 && z == 0) return;
    math::Matrix44T<float> m;
    m.SetPos({float(x), float(-y), float(z)});
    AddOperation<TransformOperation>(m);
}

void ModelHeptarCommon::ResizePrecise(int x, int y, int z, int divisor) {
    if (divisor == 0) {  // no scale is meant by it; recording one would put infinities in the model
        LOG_DEBUG("ResizePrecise with divisor 0 ignored");
        return;
    }
    math::Matrix44T<float> m;
    // Each value becomes a float before the division, so 64 over 128 gives 0.5 and not an integer
    // 0.
    m.SetToDiagonal(float(x) / float(divisor), float(y) / float(divisor), float(z) / float(divisor));
    AddOperation<TransformOperation>(m);
}

void ModelHeptarCommon::HillSkew(int level, int x, int y, int z, int skew) {
    // IsPrepared() is read as an argument, before AddOperation flushes the pending light, so the
    // skew records the state from before that flush.
    AddOperation<HillSkewOperation>(math::Vector3T<int>(x, y, z), level, skew, m_shareLightBuffer.IsPrepared());
}

// ---- unlit ----

bool (*ModelHeptarUnlit::s_bakedVertexLightingQuery)() = nullptr;

ModelHeptarUnlit::ModelHeptarUnlit(shared_ptr<::tvk::graphics::Model> model, bool isDynamic)
    : m_common(std::move(model), isDynamic) {}

// The steps depend on each other: normals are calculated before the export that quantises them,
// and the label centres are set before the engine model is wrapped. exportFlag reaches the
// exporter as isWall.
shared_ptr<ModelHeptarUnlit> ModelHeptarUnlit::Load(torvik3::Cask& archive, int group, int file, bool exportFlag) {
    const shared_ptr<ModelUnlit> loaded = ModelUnlitImpl::Load(archive, group, file);
    if (!loaded) return {};
    ModelUnlitImpl& classic = static_cast<ModelUnlitImpl&>(*loaded);
    classic.CalculateNormals();
    const heptar::DashExportResult exported = heptar::ModelDash3dToMW7Exporter::Export(classic, exportFlag);
    shared_ptr<::tvk::graphics::Model> engine = tvk::make_shared<::tvk::graphics::Model>();
    engine->SetExternalID(classic.m_modelId, false);
    if (!engine->LoadDataFromModelRawMW7(PacketView(exported.m_model->data(), exported.m_model->size()))) {
        LOG_DEBUG("ModelHeptarUnlit: model %d of group %d did not load as an engine model", file, group);
        return {};
    }
    engine->SetLabelCentres(*exported.m_labelCentres);
    shared_ptr<ModelHeptarUnlit> model = tvk::make_shared<ModelHeptarUnlit>(engine, false);
    model->m_modelId = classic.m_modelId;
    // The repair is recorded right after the model itself, so it comes before any edit a caller
    // adds. With baked lighting it is left out.
    if (exported.m_needsNormalFix && !BakedVertexLighting()) model->m_common.AddOperation<FixNormalsOperation>();
    return model;
}

// Until a query is installed this is false, and Light then records no LightOperation.
bool ModelHeptarUnlit::BakedVertexLighting() {
    return s_bakedVertexLightingQuery != nullptr && s_bakedVertexLightingQuery();
}

void ModelHeptarUnlit::SetBakedVertexLightingQuery(bool (*query)()) { s_bakedVertexLightingQuery = query; }

shared_ptr<ModelLit> ModelHeptarUnlit::Light(int ambient, int contrast, int lightX, int lightY, int lightZ) {
    // The lit model gets its own copy of the edits, so this unlit model can be lit again with
    // other values.
    shared_ptr<ModelHeptarLit> lit = tvk::make_shared<ModelHeptarLit>(m_common);
    lit->m_modelId = m_modelId;
    // Otherwise the engine lights the model itself.
    if (BakedVertexLighting())
        lit->GetCommon().AddOperation<LightOperation>(ambient, contrast, math::Vector3T<int>(lightX, lightY, lightZ));
    return lit;
}

void ModelHeptarUnlit::PrepareForShareLight(int16_t ambient, int16_t contrast) {
    m_ambient = ambient;
    m_contrast = contrast;
    m_common.GetShareLightBuffer().Prepare();
}

shared_ptr<ModelUnlit> ModelHeptarUnlit::CopyForShareLight() {
    shared_ptr<ModelHeptarUnlit> copy = Copy(*this);
    // The copy constructor must carry the pending light state along; a copy that lost it would
    // miss the sharing that follows.
    TVK_ASSERT_MSG(m_common.GetShareLightBuffer().IsPrepared() == copy->m_common.GetShareLightBuffer().IsPrepared(),
                   "m_shareLightBuffer.IsPrepared() == ret->m_shareLightBuffer.IsPrepared()");
    return copy;
}

shared_ptr<ModelUnlit> ModelHeptarUnlit::HillSkewCopy(int level, int x, int y, int z, int skew) {
    shared_ptr<ModelHeptarUnlit> copy = Copy();
    copy->HillSkew(level, x, y, z, skew);
    return copy;
}

void ModelHeptarUnlit::Recolour(int16_t from, int16_t to) {
    // Values above 32767 arrive as negative int16_t; the cast restores them, for instance -256 to
    // 65280.
    m_common.AddOperation<RecolourOperation>(uint16_t(from), uint16_t(to));
}

void ModelHeptarUnlit::Retexture(int16_t from, int16_t to) {
    m_common.AddOperation<RetextureOperation>(uint16_t(from), uint16_t(to));
}

// Null entries are skipped, so {null, A, B, C} yields a copy of A with one combine holding the
// lists of B and C. With no usable entry the result is empty; with just one, the combine holds an
// empty list.
shared_ptr<ModelUnlit> ModelHeptarUnlit::Combine(const std::vector<shared_ptr<ModelUnlit>>& models) {
    shared_ptr<ModelHeptarUnlit> result;
    std::vector<OperationBuffer> others;
    for (const shared_ptr<ModelUnlit>& m : models) {
        if (!m) continue;
        TVK_ASSERT_MSG(m->IsForHeptar(), "spUnlit->IsForHeptar()");
        if (!m->IsForHeptar()) continue;
        if (!result) {
            result = Copy(*m);
        } else {
            // GetOperationBuffer, unlike PeekOperations, folds the other model's pending light in
            // before its list is copied.
            others.push_back(HeptarUnlit(*m).m_common.GetOperationBuffer());
        }
    }
    if (result) result->m_common.AddOperation<CombineOperation>(std::move(others));
    return result;
}

shared_ptr<ModelHeptarUnlit> ModelHeptarUnlit::Copy(const ModelUnlit& m) {
    TVK_ASSERT_MSG(m.IsForHeptar(), "the model was not built for the GPU renderer");
    if (!m.IsForHeptar()) return {};
    return tvk::make_shared<ModelHeptarUnlit>(HeptarUnlit(m));
}

// The offset is b's place relative to a, so b's request gets it negated, and y flips for the
// engine in both. For (128, -8, 0), a's request holds (128, 8, 0) and b's holds (-128, -8, 0).
void ModelHeptarUnlit::ShareLight(ModelHeptarUnlit& a, ModelHeptarUnlit& b, int x, int y, int z, bool flag) {
    ShareLightBuffer& sa = a.m_common.GetShareLightBuffer();
    ShareLightBuffer& sb = b.m_common.GetShareLightBuffer();
    // Peeking matters here: GetOperationBuffer would flush the requests still being gathered.
    const shared_ptr<ShareLightCache> cacheA = sa.GetCache(a.m_common.PeekOperations());
    const shared_ptr<ShareLightCache> cacheB = sb.GetCache(b.m_common.PeekOperations());
    sa.AddRequest(a.m_common.PeekOperations(), {cacheB, math::Vector3T<int>(x, -y, z), flag});
    sb.AddRequest(b.m_common.PeekOperations(), {cacheA, math::Vector3T<int>(-x, y, -z), flag});
}

// ---- lit ----

void ModelHeptarLit::CalcBoundingCylinder() {
    const math::AABB box = m_common.GetOperationBuffer().ResolveAABB();
    if (!box.IsValid()) {
        m_radius = 0;
        m_height = 0;
        return;
    }
    const float w = box.GetWidth(), l = box.GetLength();
    // Half the diagonal of the box's footprint: 6 by 8 gives 5. The small addend keeps a result
    // such as 4.9999 from being truncated to 4.
    m_radius = int(0.5f * std::sqrt(w * w + l * l) + 0.0009765625f);
    m_height = int(box.GetMax().y + 0.0009765625f);
}

// Worked out anew on each call, so the radius follows edits recorded since the last one.
int ModelHeptarLit::GetRadiusCylinder() {
    CalcBoundingCylinder();
    return m_radius;
}

// Both arguments are ignored; the edits that follow land on the copy and leave this model as it
// was.
shared_ptr<ModelLit> ModelHeptarLit::CopyForAnim(bool, int) {
    shared_ptr<ModelHeptarLit> copy = Copy();
    copy->m_common.SetDynamic(true);
    return copy;
}

void ModelHeptarLit::Animate(const shared_ptr<AnimFrameSet>& set, int frame) {
    if (!set) return;
    m_common.AddOperation<DashAnimateOperation>(set, frame);
}

void ModelHeptarLit::Animate(const shared_ptr<QuellmarkAnimKeyFrameSet>& set, int frame) {
    if (!set) return;
    m_common.AddOperation<AnimateOperation>(shared_ptr<PoseStateHeptar>(tvk::make_shared<MayaPoseStateHeptar>(set, frame)));
}

void ModelHeptarLit::MaskAnimate(const shared_ptr<AnimFrameSet>& set, int frame, const Array<int>& labelMask,
                                 bool inside) {
    if (!set) return;
    m_common.AddOperation<DashAnimateOperation>(set, frame, labelMask, inside);
}

void ModelHeptarLit::MaskAnimate(const shared_ptr<graphics::animation::AnimBase>&,
                                 const shared_ptr<QuellmarkAnimKeyFrameSet>& set, int frame,
                                 const Array<bool>& jointMask, bool maskValue, bool pose) {
    // The base goes unused, and without pose or a set nothing is recorded. The mask is put in a
    // shared array because the operation is resolved after this call returns.
    if (!pose || !set) return;
    m_common.AddOperation<AnimateOperation>(shared_ptr<PoseStateHeptar>(
        tvk::make_shared<MayaPoseStateHeptar>(set, frame, tvk::make_shared<Array<bool>>(jointMask), maskValue)));
}

void ModelHeptarLit::SplitAnimate(const shared_ptr<AnimFrameSet>& a, int frameA, const shared_ptr<AnimFrameSet>& b,
                                  int frameB, const int* interleave) {
    // Without an interleave list only a plays, and b is ignored.
    if (interleave == nullptr) {
        Animate(a, frameA);
        return;
    }
    // Transform indices stay below 256: the list is copied through its first
    // value above that, its end marker, and no further.
    std::vector<int> values;
    // A list of 3, 7, 9999999 is copied as all three values, marker included. The size test stops
    // the loop after 257 values at the latest.
    for (const int* p = interleave; values.size() <= 256; ++p) {
        values.push_back(*p);
        if (*p > 255) break;
    }
    const Array<int> mask(values.begin(), values.end());
    // Both halves use the same mask with opposite inside flags, a first and then b. A null set
    // drops only its own half.
    MaskAnimate(a, frameA, mask, false);
    MaskAnimate(b, frameB, mask, true);
}

void ModelHeptarLit::Tint(int8_t hue, int8_t saturation, int8_t lightness, uint8_t amount) {
    m_common.AddOperation<TintOperation>(hue, saturation, lightness, amount);
}

shared_ptr<ModelLit> ModelHeptarLit::HillSkewCopy(int level, int x, int y, int z, int skew) {
    shared_ptr<ModelHeptarLit> copy = Copy();
    copy->HillSkew(level, x, y, z, skew);
    return copy;
}

void ModelHeptarLit::AppendModel(const ModelLit* model) {
    TVK_ASSERT_MSG(model != nullptr && model->IsForHeptar(), "model->IsForHeptar()");
    if (model == nullptr || !model->IsForHeptar()) return;
    const ModelHeptarLit& b = *static_cast<const ModelHeptarLit*>(model);
    // The other model's list is copied with its pending light folded in, so edits made to that
    // model later do not show up here.
    m_common.AddOperation<CombineOperation>(std::vector<OperationBuffer>{b.m_common.GetOperationBuffer()});
}

}  // namespace tvk::quellmark::dash3d
