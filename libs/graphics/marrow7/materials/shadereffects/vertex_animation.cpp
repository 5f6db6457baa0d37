/*
 * Moves one instance's animation from its provider into the bone, label and billboard arrays, then
 * from those arrays into shader constants. UpdateAnimation either fills the arrays at once or
 * starts tasks and records a pending tick, which DeferredUpdateAnimation later completes; both end
 * in FillFromProvider. SetShaderConstants uploads the filled arrays, or identity data of matching
 * size when there is no provider, so the update must be complete before the draw's constants are
 * set.
 */
#include "graphics/marrow7/materials/shadereffects/vertex_animation.h"

#include <algorithm>
#include <array>

#include "graphics/marrow7/animation/animation_manager.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shader_variables.h"
#include "hal/render/shaders/shader_program.h"

namespace tvk::graphics {

// UploadBones writes twelve floats a bone, so a padded or larger matrix type must fail to compile
// here.
static_assert(sizeof(math::Matrix43T<float>) == 12 * sizeof(float), "three 4-float rows a bone");

void VertexAnimation::UpdateAnimation(ThreadPool& pool, uint32_t tick, const IdMap& boneMap, const IdMap& jointMap,
                                      const IdMap* labelMap, const IdMap* billboardLabelMap,
                                      const Array<LabelData>& labels, const math::Matrix44T<float>& world) {
    // Without a provider the tick is not recorded, so one attached later in the same tick can
    // still update.
    if (tick == m_lastUpdateTick || m_provider == nullptr) return;
    m_lastUpdateTick = tick;
    if (AnimationStateProvider::m_useAsyncAnimUpdate) {
        // A non-zero pending tick tells DeferredUpdateAnimation there is work to collect. The
        // arrays keep their previous contents until then.
        m_pendingTick = tick;
        m_provider->BeginAsyncTasks(pool, tick, labels, world);
        return;
    }
    ClearTransformData();
    m_pendingTick = 0;
    m_provider->UpdateFromCurrentTime(labels, world);
    FillFromProvider(boneMap, jointMap, labelMap, billboardLabelMap, world);
}

void VertexAnimation::DeferredUpdateAnimation(const IdMap& boneMap, const IdMap& jointMap, const IdMap* labelMap,
                                              const IdMap* billboardLabelMap) {
    if (m_pendingTick == 0 || m_provider == nullptr) return;
    // The wait must come before the fill, which reads the state the tasks produce.
    m_provider->WaitForAsyncTasks();
    ClearTransformData();
    FillFromProvider(boneMap, jointMap, labelMap, billboardLabelMap, math::Matrix44T<float>::IDENTITY);
    m_pendingTick = 0;
}

void VertexAnimation::FillFromProvider(const IdMap& boneMap, const IdMap& jointMap, const IdMap* labelMap,
                                       const IdMap* billboardLabelMap, const math::Matrix44T<float>& world) {
    m_provider->GetBoneTransforms(GetBoneTransforms(), boneMap, jointMap, world);
    if (labelMap != nullptr) {
        m_provider->GetLabelData(GetLabelDeltas(), *labelMap, AnimationLabelType::COLOUR_DELTA);
        // Must follow GetLabelData, because it scans the deltas just written. Without a label map
        // the flag is reset, so a true from an earlier update does not linger.
        m_hasTransparentLabels = DetermineHasTransparentLabels(*labelMap);
    } else {
        m_hasTransparentLabels = false;
    }
    if (billboardLabelMap != nullptr)
        m_provider->GetLabelData(GetBillboardLabelTransforms(), *billboardLabelMap,
                                 AnimationLabelType::BILLBOARD_TRANSFORM);
}

// Only waits: the arrays are not filled and the pending tick stays set, so a later
// DeferredUpdateAnimation can still collect the result.
void VertexAnimation::EndUpdateAnimation() {
    if (m_provider != nullptr) m_provider->WaitForAsyncTasks();
}

bool VertexAnimation::DetermineHasTransparentLabels(const IdMap& labelMap) const {
    const WrapArray<float>& deltas = GetLabelDeltas();
    for (const auto& [id, index] : labelMap) {
        // The fourth float of the label's group of four: index 2 reads float 2 * 4 + 3 = 11.
        // Indices beyond the array are skipped, and a non-zero delta of either sign counts.
        const size_t w = size_t(index) * 4 + 3;
        if (w < deltas.size() && deltas[w] != 0.0f) return true;
    }
    return false;
}

namespace {

// The shaders read a bone as three four-float rows, each row one output
// coordinate over (x, y, z, 1); a bone here is four rows of three, applied
// to a row vector: row i of the shaders' form is column i of ours.
void UploadBones(render::ShaderProgram& program, const math::Matrix43T<float>* bones, size_t count) {
    constexpr size_t MOST = AnimationManager::IDENTITY_BONE_COUNT;
    // Bones past the capacity of the stack array below are dropped rather than written beyond its
    // end.
    count = std::min(count, MOST);
    // Four floats a constant, each on 16 bytes (a local std::array is
    // aligned to 4 by its type, whatever one compiler gives it).
    alignas(16) std::array<float, MOST * 12> rows;
    // Transposes each bone: a last row m[3] of (5, 6, 7) ends up in out[3], out[7] and out[11],
    // the fourth float of each shader row. Bone 2 starts at float 24.
    for (size_t b = 0; b < count; ++b) {
        float* out = &rows[b * 12];
        for (unsigned i = 0; i < 3; ++i) {
            out[i * 4 + 0] = bones[b].m[0][i];
            out[i * 4 + 1] = bones[b].m[1][i];
            out[i * 4 + 2] = bones[b].m[2][i];
            out[i * 4 + 3] = bones[b].m[3][i];
        }
    }
    // The count is in four-float constants, so 10 bones send 30. The rest of the array is
    // uninitialised and is not sent.
    program.SetShaderConstFloat4Array((*SV_U_BONE_TRANSFORMS).m_name, unsigned(count * 3), rows.data());
}

}  // namespace

void VertexAnimation::SetShaderConstants(render::RenderContext&, Shader& shader) const {
    render::ShaderProgram& program = shader.GetProgram();
    const WrapArray<math::Matrix43T<float>>& bones = GetBoneTransforms();
    const WrapArray<float>& labels = GetLabelDeltas();
    const WrapArray<float>& billboards = GetBillboardLabelTransforms();
    if (m_provider != nullptr) {
        if (bones.size() != 0) UploadBones(program, bones.begin(), bones.size());
        if (labels.size() != 0)
            program.SetShaderConstFloat4Array((*SV_U_LABEL_DELTAS).m_name, unsigned(labels.size() / 4), labels.begin());
        // A billboard label's eight floats take two constants: 3 labels are 24 floats, sent as 6.
        if (billboards.size() != 0)
            program.SetShaderConstFloat4Array((*SV_U_BILLBOARD_LABEL_TRANSFORMS).m_name,
                                              unsigned(billboards.size() / 4), billboards.begin());
        program.SetShaderConstFloat1((*SV_U_SMOOTH_SKINNING).m_name, m_useSmoothSkinning ? 1.0f : 0.0f);
        return;
    }
    // Unanimated: the identities, as many as the instance's arrays hold.
    const size_t boneCount = std::min<size_t>(bones.size(), AnimationManager::IDENTITY_BONE_COUNT);
    // Sized by this instance's own bone array but read from the shared identity table, hence the
    // limit to that table's length.
    if (boneCount != 0) UploadBones(program, AnimationManager::IDENTITY_STATE_BONES.data(), boneCount);
    const size_t labelFloats = std::min<size_t>(labels.size(), AnimationManager::IDENTITY_LABEL_FLOATS);
    // Fewer than four floats make no whole constant, so the upload is skipped.
    if (labelFloats >= 4)
        program.SetShaderConstFloat4Array((*SV_U_LABEL_DELTAS).m_name, unsigned(labelFloats / 4),
                                          AnimationManager::IDENTITY_STATE_LABELS.data());
    const size_t billboardFloats = std::min<size_t>(billboards.size(), AnimationManager::IDENTITY_BILLBOARD_LABEL_FLOATS);
    if (billboardFloats >= 4)
        program.SetShaderConstFloat4Array((*SV_U_BILLBOARD_LABEL_TRANSFORMS).m_name, unsigned(billboardFloats / 4),
                                          AnimationManager::IDENTITY_STATE_BILLBOARD_LABELS.data());
    // The static smooth-skinning switch is ignored here; without a provider the uniform is always
    // 0.
    program.SetShaderConstFloat1((*SV_U_SMOOTH_SKINNING).m_name, 0.0f);
}

}  // namespace tvk::graphics
