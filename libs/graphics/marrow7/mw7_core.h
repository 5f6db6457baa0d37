#pragma once
// The version-7 engine's one core object: it owns the engine's managers,
// keeps the main viewport size and the 2-D clipping rectangle, and is the
// handle the rest of the engine is given. Created, initialised and driven
// once per frame on the render thread. This far it owns the shader, effect,
// material, texture (with its texture and sprite atlas managers) and GUI
// managers and the two shader slot managers; render targets, passes,
// batch renderers and post-processing join it later.
#include <cstdint>

#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/materials/shader_slot_manager.h"
#include "graphics/marrow7/materials/shaders/shader_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "hal/render/device/render_device_callback.h"
#include "math/geometry/rect.h"

namespace tvk {
class CaskArchiveSettings;
class CaskResourceProvider;
class IConfigProvider;
class SystemSettings;
}  // namespace tvk

namespace tvk::render {
class RenderContext;
}

namespace tvk::graphics {

class MaterialRawProvider;
class TextureDataProvider;

// The archives the engine reads.
struct MW7GraphicsArchiveBundle {
    const CaskArchiveSettings& m_texturesCompressedDXT;
    const CaskArchiveSettings& m_texturesCompressedETC;
    const CaskArchiveSettings& m_texturesMippedPNG;
    const CaskArchiveSettings& m_sprites;
    const CaskArchiveSettings& m_materials;
    const CaskArchiveSettings& m_billboardConfig;
    const CaskArchiveSettings& m_particleConfig;
    const CaskArchiveSettings& m_vfx;
};

// Edges in interface units; all -1 while no clipping is active.
struct ClippingRectangle {
    int32_t m_left = -1;
    int32_t m_top = -1;
    int32_t m_right = -1;
    int32_t m_bottom = -1;
};

class MW7Core : public render::RenderDeviceCallback, public render::RenderDeviceOnEndFrame {
public:
    static constexpr unsigned long SHADER_CACHE_CAPACITY = 200;
    static inline bool m_rasteriserDiscard = false;

    // The render device must exist; the providers outlive the core.
    MW7Core(CaskResourceProvider& resourceProvider, MW7GraphicsArchiveBundle& archives,
            MaterialRawProvider& materialRawProvider, TextureDataProvider& textureDataProvider,
            IConfigProvider* configProvider, unsigned particleArgA, unsigned particleArgB, unsigned msaaSamples,
            unsigned gBufferColourTargets);
    ~MW7Core() override;
    MW7Core(const MW7Core&) = delete;
    MW7Core& operator=(const MW7Core&) = delete;

    bool Initialise(const SystemSettings* settings);
    void Shutdown();

    // Per frame, in this order, then the device's end of frame.
    void MainLogic();
    void BeginFrame();
    void EndFrame() {}
    void OnEndFrame() override;
    void OnWindowResize(const math::Rect<unsigned int>& windowRect) override;

    // False when the size is the one in use.
    bool SetViewportRTSize(uint32_t width, uint32_t height);
    bool CreateRenderingResources();
    void DestroyRenderingResources();

    // Without `replace` a new rectangle only narrows the active one.
    void SetClippingRectangle(int32_t x, int32_t y, int32_t width, int32_t height, bool replace);
    void SetClippingRectToViewport();
    // Edges count as inside; always true while no clipping is active.
    bool ClippingTest(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;
    // The rectangle with the render context's bottom-left origin.
    math::Rect<int> GetScissorRectFromClippingRect() const;
    const ClippingRectangle& GetClippingRectangle() const { return m_clippingRectangle; }

    static render::RenderContext& GetRenderContext();
    static uint32_t GetBackBufferWidth();
    static uint32_t GetBackBufferHeight();
    // The interface is the back buffer until interface scaling arrives.
    uint32_t GetInterfaceWidth() const { return GetBackBufferWidth(); }
    uint32_t GetInterfaceHeight() const { return GetBackBufferHeight(); }
    uint32_t GetViewportWidth() const { return m_viewportRTWidth; }
    uint32_t GetViewportHeight() const { return m_viewportRTHeight; }
    int32_t& GetMSAASampleCount() { return m_msaaSamples; }
    CaskResourceProvider& GetResourceProvider() { return m_resourceProvider; }
    const MW7GraphicsArchiveBundle& GetArchives() const { return m_archives; }

    ShaderManager& GetShaderManager() { return m_shaderManager; }
    MaterialManager& GetMaterialManager() { return m_materialManager; }
    TextureManager& GetTextureManager() { return m_textureManager; }
    GUIManager& GetGUIManager() { return m_guiManager; }
    EffectManager& GetEffectManager() { return m_effectManager; }
    ShaderResourceSlotManager& GetPSTextureSlotManager() { return m_psTextureSlotManager; }
    ShaderResourceSlotManager& GetUniformBufferSlotManager() { return m_uniformBufferSlotManager; }

private:
    CaskResourceProvider& m_resourceProvider;
    MW7GraphicsArchiveBundle m_archives;
    uint32_t m_viewportRTWidth = 0;
    uint32_t m_viewportRTHeight = 0;
    ClippingRectangle m_clippingRectangle;
    int32_t m_clippingWidth = -1;
    int32_t m_clippingHeight = -1;
    int32_t m_msaaSamples;
    int32_t m_gBufferColourTargets;
    ShaderManager m_shaderManager{SHADER_CACHE_CAPACITY};
    MaterialManager m_materialManager;
    TextureManager m_textureManager;
    GUIManager m_guiManager;
    ShaderResourceSlotManager m_psTextureSlotManager;
    ShaderResourceSlotManager m_uniformBufferSlotManager;
    EffectManager m_effectManager;
    bool m_beginFrameCalled = false;
    bool m_shutDown = false;
};

}  // namespace tvk::graphics
