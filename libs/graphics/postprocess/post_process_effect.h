#pragma once
// The base of every post-process effect of the chain: an identifier the
// controller finds it by, a priority that orders the chain (highest first)
// and an enabled flag. An effect draws the whole viewport it is given into
// the destination from its input and never reads the destination.
#include <cstdint>

#include "hal/render/context/render_context_state_cache.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class RenderContext;
class RenderTargets;
class Texture;
}  // namespace tvk::render

namespace tvk::graphics {
class ViewRenderTargets;
}

namespace tvk::postprocess {

class PostProcessManager;

enum PostProcessEffectRequirements : uint8_t {
    DOWNSAMPLED_COLOUR = 1,
    DEPTH = 2,
    DOWNSAMPLED_DEPTH_MIN = 4,
    DOWNSAMPLED_DEPTH_MAX = 8,
    AVG_LUMINANCE = 16,
};

class PostProcessEffect {
public:
    PostProcessEffect(int32_t id, int32_t priority) : m_id(id), m_priority(priority) {}
    virtual ~PostProcessEffect() = default;
    PostProcessEffect(const PostProcessEffect&) = delete;
    PostProcessEffect& operator=(const PostProcessEffect&) = delete;

    virtual void Render(render::RenderContext& context, const render::RenderTargets* destination,
                        const render::Texture* source, const render::Texture* depth, const render::Viewport& viewport,
                        graphics::ViewRenderTargets* viewTargets, PostProcessManager& manager) = 0;
    virtual void RenderDebug(const render::Viewport& /*viewport*/) {}
    virtual bool IsReady() const { return m_enabled; }
    virtual bool Init() { return false; }
    virtual void Destroy() {}
    virtual uint8_t GetRequirements() const { return 0; }

    bool GetEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    int32_t GetID() const { return m_id; }
    int32_t GetPriority() const { return m_priority; }

    static const shared_ptr<PostProcessEffect> NullPostProcessEffect;

private:
    bool m_enabled = false;
    int32_t m_id;
    int32_t m_priority;
};

}  // namespace tvk::postprocess
