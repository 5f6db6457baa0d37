#pragma once
// Switches the spherical capture on and off: while it is on, the view is
// drawn into a cube map that the equirectangular effect unrolls into a
// panorama, occlusion culling is off, the sun's cascades reach further and
// the effects that cannot follow six faces are held off.
#include <memory>

#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "hal/render/device/render_device_callback.h"
#include "hal/render/targets/render_targets.h"
#include "tvl/shared_ptr.h"

namespace tvk::postprocess {
class EquirectangularEffect;
}
namespace tvk::tweak {
class Container;
}

namespace tvk::graphics {

class DirLightCsmManager;
class MW7Core;

class EquirectangularRenderer final : public render::RenderDeviceCallback {
public:
    static constexpr float CAPTURE_CASCADE_FAR_CLIP = 25000.0f;
    static constexpr float DEFAULT_CASCADE_FAR_CLIP = 17500.0f;

    explicit EquirectangularRenderer(MW7Core* mw7Core);
    ~EquirectangularRenderer() override;

    void SetEnabled(bool on, EffectManager& effects);
    bool IsEnabled() const { return m_enabled; }
    // Only while enabled.
    bool CreateRenderingResources();
    void DestroyRenderingResources();
    // Half the larger side of the back buffer.
    void CalculateCubeMapRes();
    static int CubeMapResFor(unsigned backBufferWidth, unsigned backBufferHeight);
    int GetCubeMapResolution() const { return m_cubeMapResolution; }
    const shared_ptr<render::RenderTargets>& GetCubeMapRT() const { return m_cubeMapRT; }
    void OnDeviceLost() override {}
    void OnWindowResize(const math::Rect<unsigned>& rect) override;
    void RegisterTweakVars(tweak::Container& container, EffectManager& effects);
    // The sun's cascades whose far clip the capture moves (none: left alone).
    void SetSunlightCsmManager(DirLightCsmManager* csm) { m_csm = csm; }
    bool GetFaceVisible(int face) const { return m_faceVisible[face]; }

private:
    MW7Core* m_mw7Core;
    shared_ptr<postprocess::EquirectangularEffect> m_effect;
    shared_ptr<render::RenderTargets> m_cubeMapRT;
    bool m_enabled = false;
    int m_cubeMapResolution = 1024;
    bool m_faceVisible[6] = {true, true, true, true, true, true};
    std::unique_ptr<EffectStateSaveRestore> m_saveRestore;
    DirLightCsmManager* m_csm = nullptr;
};

}  // namespace tvk::graphics
