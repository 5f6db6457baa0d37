#pragma once
// The skeletal and label animation of one drawn instance: the bone, label
// and billboard-label arrays its shaders read, filled from the instance's
// animation state provider once a tick, on the thread pool when
// asynchronous updates are on (the arrays are then read only after
// DeferredUpdateAnimation or EndUpdateAnimation has waited for the work).
#include <cstdint>
#include <limits>
#include <map>

#include "graphics/marrow7/animation/animation_state_provider.h"
#include "graphics/marrow7/animation/label_data.h"
#include "graphics/marrow7/animation/vertex_transform_data.h"
#include "math/matrix/matrix44.h"
#include "tvl/containers/array.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class ThreadPool;
}

namespace tvk::render {
class RenderContext;
}

namespace tvk::graphics {

class Shader;

class VertexAnimation : public VertexTransformData {
public:
    using IdMap = std::map<uint16_t, uint16_t>;
    // Blended skinning over the four joints of a vertex, or its first joint only.
    static inline bool m_useSmoothSkinning = true;

    VertexAnimation() = default;
    VertexAnimation(const VertexAnimation&) = default;
    VertexAnimation(VertexAnimation&&) noexcept = default;
    VertexAnimation& operator=(const VertexAnimation&) = default;
    VertexAnimation& operator=(VertexAnimation&&) noexcept = default;

    // Room for bones, labels and billboard labels (4 and 8 floats each).
    void SetMaxSize(size_t bones, size_t labels, size_t billboardLabels) {
        VertexTransformData::SetMaxSize(bones, 4 * labels, 8 * billboardLabels);
    }

    void SetAnimationStateProvider(const shared_ptr<AnimationStateProvider>& provider) { m_provider = provider; }
    void ClearAnimationStateProvider() { m_provider.reset(); }
    const shared_ptr<AnimationStateProvider>& GetAnimationStateProvider() const { return m_provider; }

    // Once per tick: nothing for the tick of the last update or without a
    // provider. The labels and world matrix must outlive an asynchronous update.
    void UpdateAnimation(ThreadPool& pool, uint32_t tick, const IdMap& boneMap, const IdMap& jointMap,
                         const IdMap* labelMap, const IdMap* billboardLabelMap, const Array<LabelData>& labels,
                         const math::Matrix44T<float>& world);
    // Completes a pending asynchronous update: waits, then fills the arrays.
    void DeferredUpdateAnimation(const IdMap& boneMap, const IdMap& jointMap, const IdMap* labelMap,
                                 const IdMap* billboardLabelMap);
    void EndUpdateAnimation();
    // The arrays (or, without a provider, the identities) to the shader.
    void SetShaderConstants(render::RenderContext& context, Shader& shader) const;
    bool DetermineHasTransparentLabels(const IdMap& labelMap) const;

    bool GetAnimatesTransparency() const {
        return m_provider != nullptr && m_provider->GetAnimatesTransparency() && m_hasTransparentLabels;
    }
    uint32_t GetLastUpdateTick() const { return m_lastUpdateTick; }
    uint32_t GetPendingTick() const { return m_pendingTick; }

private:
    void FillFromProvider(const IdMap& boneMap, const IdMap& jointMap, const IdMap* labelMap,
                          const IdMap* billboardLabelMap, const math::Matrix44T<float>& world);

    shared_ptr<AnimationStateProvider> m_provider;
    uint32_t m_lastUpdateTick = uint32_t(std::numeric_limits<int32_t>::max());
    uint32_t m_pendingTick = 0;
    bool m_hasTransparentLabels = false;
};

// The animation of a batch that has none: no provider, no transforms. (The
// animation manager sits below this library, so the constant lives here.)
inline const VertexAnimation IDENTITY_VERTEX_ANIMATION{};

}  // namespace tvk::graphics
