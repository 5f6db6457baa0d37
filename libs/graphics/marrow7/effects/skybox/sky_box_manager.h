#pragma once
// The sky boxes by identifier (-1 the world's own sky, 0 and up those of
// viewport maps), each rendered once per Render into its own "SkyBoxMap"
// texture. Boxes of viewport maps not registered again for ten seconds
// expire; boxes with negative identifiers live until destroyed.
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/marrow7/effects/skybox/sky_box.h"
#include "graphics/marrow7/renderer/renderer.h"
#include "graphics/marrow7/renderer/view_targets_pass.h"
#include "graphics/view/view_transforms.h"
#include "math/frustum/frustum.h"

namespace tvk::render {
class Texture;
struct Viewport;
}  // namespace tvk::render

namespace tvk::graphics {

struct SkyBoxEntry {
    SkyBoxEntry(int id, shared_ptr<SkyBox> box);
    int m_id;
    shared_ptr<SkyBox> m_skyBox;
    // System time of the last registration, ms.
    uint64_t m_lastUsed;
};

class SkyBoxManager {
public:
    static constexpr uint64_t EXPIRY_MS = 10000;

    explicit SkyBoxManager(MW7Core& core);
    SkyBoxManager(const SkyBoxManager&) = delete;
    SkyBoxManager& operator=(const SkyBoxManager&) = delete;

    // The box of that identifier (made on first use), its last use now.
    shared_ptr<SkyBox> RegisterSkyBox(int id);
    void DestroySkyBox(const shared_ptr<SkyBox>& box);
    // The box's texture; none while sky box -1 is being drawn (so the
    // forward pass never samples the target it draws into).
    render::Texture* GetSkyBoxTexture(int id) const;
    void SetViewTransforms(const ViewTransforms& transforms);
    const ViewTransforms& GetViewTransforms() const { return m_viewTransforms; }
    // Draws every box into its target at the viewport's size.
    void Render(unsigned frame, int viewIndex, EffectManager& effects, const render::Viewport& viewport,
                const void* visibilityTest);
    void MainLogic();
    void MainLogic(uint64_t systemTimeMs);
    void UnregisterRenderTargets();
    void Destroy() { UnregisterRenderTargets(); }
    void DestroyRenderingResources() { UnregisterRenderTargets(); }
    bool CreateRenderingResources() { return true; }
    std::vector<SkyBoxEntry>& GetSkyBoxes() { return m_skyBoxes; }
    bool IsRenderingDefaultSkyBox() const { return m_renderingDefaultSkyBox; }

private:
    MW7Core& m_core;
    ViewTransforms m_viewTransforms;
    math::Frustum m_frustum;
    Renderer m_renderer;
    // The forward pass its views draw through.
    ViewTargetsPass m_forwardPass{RenderPassType::FORWARD_LIGHTING};
    std::vector<SkyBoxEntry> m_skyBoxes;
    bool m_renderingDefaultSkyBox = false;
};

}  // namespace tvk::graphics
