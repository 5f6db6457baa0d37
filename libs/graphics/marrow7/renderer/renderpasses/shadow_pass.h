#pragma once
// The base of the cascade and point-light shadow-map passes: a scene pass
// of the type it is given, its occlusion test off at construction.
#include "graphics/marrow7/renderer/renderpasses/scene_render_pass.h"

namespace tvk::graphics {

class ShadowPass : public SceneRenderPass {
public:
    ShadowPass(RenderPassType type, render::RenderTargetsManager* renderTargetsManager, ThreadPool* threadPool)
        : SceneRenderPass(type, renderTargetsManager, threadPool) {}

    std::string GetOcclusionRTName() const override { return "ShadowPass"; }
};

}  // namespace tvk::graphics
